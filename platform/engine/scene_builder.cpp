#include "engine/internal/scene_builder.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "engine/entity.h"
#include "engine/field_codec.h"
#include "engine/internal/scene_pieces.h"
#include "engine/world.h"

namespace engine {

using nlohmann::json;

// The data of one scene file, kept by every entity built from it.
struct SceneSource {
    static constexpr std::size_t kNotUnique = SIZE_MAX;

    std::string file;
    json doc;
    // Entity descriptions depth-first, each before its children, so that the
    // descriptions of a tree follow each other from its root on.
    std::vector<const json*> nodes;
    // The entity that the file's load built from each description.
    std::vector<std::weak_ptr<Entity>> loaded;
    std::unordered_map<std::string, std::size_t> ids;
    // What of the expanded file was written in a piece or a variant.
    DataOrigins origins;
    // By name, kNotUnique where a name is used twice; made when a reference
    // first names an entity that has no such id (most files use ids only).
    mutable std::optional<std::unordered_map<std::string_view, std::size_t>> names;

    const std::unordered_map<std::string_view, std::size_t>& byName() const {
        if (names) return *names;
        names.emplace();
        names->reserve(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const std::string& name = nodes[i]->find("name")->get_ref<const std::string&>();
            auto [named, fresh] = names->emplace(name, i);
            if (!fresh) named->second = kNotUnique;
        }
        return *names;
    }
};

class SceneBuilder::Impl final : public EntityResolver {
public:
    // A load: records a new file.
    Impl(World& world, std::string file) : world_(world) {
        auto made = std::make_shared<SceneSource>();
        made->file = std::move(file);
        writable_ = made.get();
        source_ = std::move(made);
        ctx_ = context();
    }
    // A copy: builds the tree described from `first` on again.
    Impl(World& world, std::shared_ptr<const SceneSource> source, std::size_t first)
        : world_(world), source_(std::move(source)), first_(first) {
        ctx_ = context();
    }

    std::shared_ptr<Entity> runCopy(const Entity& original) {
        const json& node = *source_->nodes.at(first_);
        auto root = buildEntity(node, nullptr, Place{nullptr, &original, 0}, rootFile(), 1);
        for (auto& work : deferred_) work();
        return root;
    }

    std::unique_ptr<Scene> run(const std::string& text, const std::string& sceneName, int buildIndex,
                               const std::filesystem::path& sceneFolder) {
        SceneTextShape shape;
        writable_->doc = parseSceneText(text, file(), shape);
        ScenePieces::expand(writable_->doc, shape, file(), sceneFolder, world_.buildList(), world_.types(), writable_->origins);
        const json& doc = writable_->doc;
        DataLocation where{rootFile(), {}, {}, {}};
        if (!doc.is_object()) where.fail("the file must hold an object with \"entities\"");
        for (const auto& [key, value] : doc.items())
            if (key != "entities" && key != "name") where.withField(key).fail("unknown key");
        auto scene = std::make_unique<Scene>(sceneName, buildIndex, false);
        if (!doc.contains("entities")) return scene;
        const json& list = doc["entities"];
        if (!list.is_array()) where.withField("entities").fail("expected an array, got " + jsonTypeName(list));
        scene->reserveRoots(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) scene->addRoot(buildEntity(list[i], nullptr, Place{nullptr, nullptr, i}, rootFile(), 1));
        for (auto& work : deferred_) work();
        return scene;
    }

private:
    // Where a description stands, spelled out only for an error (most loads
    // never need it): a root in the file's list, a child in its parent's
    // list, or the root of a copy.
    struct Place {
        const Entity* parent;
        const Entity* copyOf;
        std::size_t index;
        std::string describe() const {
            if (copyOf) return "copy of '" + copyOf->path() + "'";
            const std::string list = parent ? parent->path() + "/children" : "entities";
            return list + "[" + std::to_string(index) + "]";
        }
    };

    // `parentFile` names the file the parent's description was written in;
    // `depth` is the entity's level (a root is level 1).
    std::shared_ptr<Entity> buildEntity(const json& data, Entity* parent, const Place& place, const std::string& parentFile,
                                        std::size_t depth) {
        const DataOrigins::OfEntity* origin = source_->origins.of(data);
        const std::string& entityFile = origin && origin->file ? *origin->file : parentFile;
        if (depth > kMaxEntityDepth) DataLocation{entityFile, place.describe(), {}, {}}.fail(entityDepthProblem());
        if (!data.is_object()) DataLocation{entityFile, place.describe(), {}, {}}.fail("expected an object, got " + jsonTypeName(data));
        const auto named = data.find("name");
        if (named == data.end() || !named->is_string())
            DataLocation{entityFile, place.describe(), {}, "name"}.fail("every entity needs a text name");

        auto entity = std::make_shared<Entity>(world_, named->get_ref<const std::string&>());
        entity->parent_ = parent;
        // The one context of the build points at this entity; names are not
        // unique, so its path tells which entity.
        pointAt(*entity, entityFile);
        record(*entity, data, ctx_.location);
        const bool setHere = origin && !origin->set.empty();
        const json* components = nullptr;
        const json* children = nullptr;
        for (auto it = data.begin(); it != data.end(); ++it) {
            const std::string& key = it.key();
            if (key == "name") continue;
            if (key == "components") components = &it.value();
            else if (key == "children") children = &it.value();
            else {
                ctx_.location.field = key;
                if (setHere) setFile(origin->fileOf({}, key, entityFile));
                readEntityKey(*entity, key, it.value(), ctx_);
            }
        }
        setFile(entityFile);
        ctx_.location.field.clear();
        if (components) readComponents(*entity, *components, setHere ? origin : nullptr, entityFile);
        if (children) {
            if (!children->is_array()) {
                pointAt(*entity, entityFile);
                ctx_.location.withField("children").fail("expected an array, got " + jsonTypeName(*children));
            }
            entity->children_.reserve(children->size());
            for (std::size_t i = 0; i < children->size(); ++i)
                entity->children_.push_back(buildEntity((*children)[i], entity.get(), Place{entity.get(), nullptr, i}, entityFile, depth + 1));
        }
        return entity;
    }

    // Points the context at `entity`, written in `file`, with no component or field.
    void pointAt(const Entity& entity, const std::string& file) {
        setFile(file);
        ctx_.location.built = &entity;
        ctx_.location.component.clear();
        ctx_.location.field.clear();
    }

    // The context's file; a name is copied only when the file changes, which
    // only pieces and variants make it do.
    void setFile(const std::string& file) {
        if (&file == contextFile_) return;
        ctx_.location.file = file;
        contextFile_ = &file;
    }

    void readEntityKey(Entity& entity, const std::string& key, const json& value, const LoadContext& ctx) {
        Transform& t = entity.transform();
        if (key == "position") {
            Vec3 p;
            FieldCodec<Vec3>::read(value, p, ctx);
            t.setLocalPosition(p);
        } else if (key == "rotation") {
            Quat r;
            FieldCodec<Quat>::read(value, r, ctx);
            t.setLocalRotation(r);
        } else if (key == "scale") {
            Vec3 sc;
            FieldCodec<Vec3>::read(value, sc, ctx);
            t.setLocalScale(sc);
        } else if (key == "id") {
            std::string id;
            FieldCodec<std::string>::read(value, id, ctx);
            if (!writable_) return;  // copies carry no scene ids
            if (id.empty()) ctx.fail("an id must not be empty");
            if (!writable_->ids.emplace(id, entity.sourceIndex_).second) ctx.fail("the id '" + id + "' is used twice");
            entity.sceneId_ = std::move(id);
        } else if (key == "tag") {
            FieldCodec<std::string>::read(value, entity.tag_, ctx);
        } else if (key == "active") {
            FieldCodec<bool>::read(value, entity.activeSelf_, ctx);
        } else if (key == "layer") {
            readLayer(entity, value, ctx.location);
        } else {
            ctx.fail("unknown key");
        }
    }

    void readLayer(Entity& entity, const json& value, const DataLocation& where) const {
        if (value.is_string()) {
            const auto layer = world_.buildList().layer(value.get<std::string>());
            if (!layer) where.fail("unknown layer '" + value.get<std::string>() + "'");
            entity.layer_ = *layer;
            return;
        }
        if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 31)
            where.fail("expected a layer name or a number from 0 to 31");
        entity.layer_ = value.get<int>();
    }

    // `origin` tells which values a variant set, when it set any on this entity.
    void readComponents(Entity& entity, const json& list, const DataOrigins::OfEntity* origin, const std::string& entityFile) {
        DataLocation& where = ctx_.location;
        if (!list.is_array()) where.withField("components").fail("expected an array, got " + jsonTypeName(list));
        entity.components_.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& data = list[i];
            setFile(entityFile);
            where.field.clear();
            const auto place = [&] {
                where.component = "components[" + std::to_string(i) + "]";
                return where;
            };
            if (!data.is_object()) place().fail("expected an object, got " + jsonTypeName(data));
            const auto typed = data.find("type");
            if (typed == data.end() || !typed->is_string()) place().withField("type").fail("every component needs a text type");
            const std::string& typeName = typed->get_ref<const std::string&>();
            const ComponentType* type = world_.types().find(typeName);
            if (!type) place().withField("type").fail("unknown component type '" + typeName + "'");
            where.component = typeName;
            readComponent(entity, *type, data, origin, entityFile);
        }
    }

    void readComponent(Entity& entity, const ComponentType& type, const json& data, const DataOrigins::OfEntity* origin,
                       const std::string& entityFile) {
        std::shared_ptr<Component> component = type.create();
        component->entity_ = &entity;
        component->type_ = &type;
        component->steps_ = type.steps;
        for (const auto& [key, value] : data.items()) {
            if (key == "type") continue;
            ctx_.location.field = key;
            if (origin) setFile(origin->fileOf(type.name, key, entityFile));
            if (key == "enabled") {
                FieldCodec<bool>::read(value, component->enabled_, ctx_);
                continue;
            }
            const FieldInfo* field = type.field(key);
            if (!field) ctx_.fail("unknown field of " + type.name);
            field->read(*component, value, ctx_);
        }
        ctx_.location.field.clear();
        if (type.check) type.check(*component, ctx_);
        entity.components_.push_back(std::move(component));
    }

    LoadContext context() {
        LoadContext ctx;
        ctx.world = &world_;
        ctx.deferred = &deferred_;
        ctx.entities = this;
        return ctx;
    }

    // Links the entity to its description; a load also records the description.
    void record(Entity& entity, const json& data, const DataLocation& where) {
        const std::size_t index = first_ + built_.size();
        if (writable_) {
            writable_->nodes.push_back(&data);
            writable_->loaded.push_back(entity.weak_from_this());
        } else if (index >= source_->nodes.size() || source_->nodes[index] != &data) {
            where.fail("the copy does not follow the description of its original");
        }
        entity.source_ = source_;
        entity.sourceIndex_ = index;
        built_.push_back(&entity);
    }

    std::size_t indexOf(const std::string& id, const DataLocation& at) const {
        if (auto it = source_->ids.find(id); it != source_->ids.end()) return it->second;
        const auto& names = source_->byName();
        auto named = names.find(id);
        if (named == names.end()) at.fail("no entity with the id '" + id + "' in this file");
        if (named->second == SceneSource::kNotUnique) at.fail("the name '" + id + "' is not unique in this file; give the entity an id");
        return named->second;
    }

    // An entity of the tree being built, or (copies only) the loaded entity
    // outside it; none when that one is gone.
    Entity* resolve(const std::string& id, const DataLocation& at) const override {
        const std::size_t index = indexOf(id, at);
        if (index >= first_ && index - first_ < built_.size()) return built_[index - first_];
        const std::shared_ptr<Entity> loaded = source_->loaded[index].lock();
        if (loaded && isAlive(*loaded)) return loaded.get();
        world_.log().warning(at.describe() + ": '" + id + "' no longer exists; the copy's reference is left empty");
        return nullptr;
    }

    const std::string& file() const { return source_->file; }

    // The file the root descriptions were written in: the loaded one, or the
    // scene a variant is based on.
    const std::string& rootFile() const {
        const std::string* base = source_->origins.base();
        return base ? *base : file();
    }

    World& world_;
    std::shared_ptr<const SceneSource> source_;
    SceneSource* writable_ = nullptr;  // a load's record; none while copying
    std::size_t first_ = 0;            // the description of the first entity built
    std::vector<Entity*> built_;       // by description, from `first_` on
    std::vector<std::function<void()>> deferred_;
    // Where the build is; readers get it while they read and copy it for later work.
    LoadContext ctx_;
    const std::string* contextFile_ = nullptr;  // the name `ctx_` holds a copy of
};

std::unique_ptr<Scene> SceneBuilder::build(World& world, const std::string& text, const std::string& sceneName,
                                           int buildIndex, const std::string& fileForErrors,
                                           const std::filesystem::path& sceneFolder) {
    return Impl(world, fileForErrors).run(text, sceneName, buildIndex, sceneFolder);
}

std::shared_ptr<Entity> SceneBuilder::copy(World& world, const Entity& original) {
    if (!original.source_) return nullptr;
    return Impl(world, original.source_, original.sourceIndex_).runCopy(original);
}

const nlohmann::json* SceneBuilder::descriptionOf(const Entity& entity) {
    return entity.source_ ? entity.source_->nodes.at(entity.sourceIndex_) : nullptr;
}

}  // namespace engine
