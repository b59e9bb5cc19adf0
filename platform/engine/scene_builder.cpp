#include "scene_builder.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/entity.h"
#include "engine/field_codec.h"
#include "engine/world.h"

namespace engine {

namespace {

using nlohmann::json;

const std::set<std::string> kEntityKeys{"name",  "id",       "tag",      "layer",   "active",
                                        "position", "rotation", "scale", "components", "children"};

}  // namespace

class SceneBuilder::Impl {
public:
    Impl(World& world, std::string file) : world_(world), file_(std::move(file)) {}

    std::unique_ptr<Scene> run(const std::string& text, const std::string& sceneName, int buildIndex) {
        const json doc = parse(text);
        DataLocation where{file_, {}, {}, {}};
        if (!doc.is_object()) where.fail("the file must hold an object with \"entities\"");
        for (const auto& [key, value] : doc.items())
            if (key != "entities" && key != "name") where.withField(key).fail("unknown key");
        auto scene = std::make_unique<Scene>(sceneName, buildIndex, false);
        if (!doc.contains("entities")) return scene;
        const json& list = doc["entities"];
        if (!list.is_array()) where.withField("entities").fail("expected an array, got " + jsonTypeName(list));
        for (std::size_t i = 0; i < list.size(); ++i) scene->addRoot(buildEntity(list[i], nullptr, "entities[" + std::to_string(i) + "]"));
        for (auto& work : deferred_) work();
        return scene;
    }

private:
    json parse(const std::string& text) const {
        try {
            return json::parse(text);
        } catch (const json::exception& e) {
            DataLocation{file_, {}, {}, {}}.fail(std::string("malformed JSON: ") + e.what());
        }
    }

    std::shared_ptr<Entity> buildEntity(const json& data, Entity* parent, const std::string& position) {
        DataLocation where{file_, position, {}, {}};
        if (!data.is_object()) where.fail("expected an object, got " + jsonTypeName(data));
        if (!data.contains("name") || !data["name"].is_string()) where.withField("name").fail("every entity needs a text name");
        const std::string name = data["name"].get<std::string>();
        where.entity = name;
        for (const auto& [key, value] : data.items())
            if (!kEntityKeys.count(key)) where.withField(key).fail("unknown key");

        auto entity = std::make_shared<Entity>(world_, name);
        entity->parent_ = parent;
        readIdentity(*entity, data, where);
        readPose(*entity, data, where);
        if (data.contains("components")) readComponents(*entity, data["components"], where);
        if (data.contains("children")) {
            const json& children = data["children"];
            if (!children.is_array()) where.withField("children").fail("expected an array, got " + jsonTypeName(children));
            for (std::size_t i = 0; i < children.size(); ++i)
                entity->children_.push_back(buildEntity(children[i], entity.get(), name + "/children[" + std::to_string(i) + "]"));
        }
        return entity;
    }

    void readIdentity(Entity& entity, const json& data, const DataLocation& where) {
        LoadContext ctx = context(where);
        if (data.contains("id")) {
            ctx.location.field = "id";
            FieldCodec<std::string>::read(data["id"], entity.sceneId_, ctx);
            if (entity.sceneId_.empty()) ctx.fail("an id must not be empty");
            if (!ids_.emplace(entity.sceneId_, &entity).second) ctx.fail("the id '" + entity.sceneId_ + "' is used twice");
        }
        names_[entity.name()].push_back(&entity);
        if (data.contains("tag")) {
            ctx.location.field = "tag";
            FieldCodec<std::string>::read(data["tag"], entity.tag_, ctx);
        }
        if (data.contains("active")) {
            ctx.location.field = "active";
            FieldCodec<bool>::read(data["active"], entity.activeSelf_, ctx);
        }
        if (data.contains("layer")) readLayer(entity, data["layer"], where.withField("layer"));
    }

    void readLayer(Entity& entity, const json& value, const DataLocation& where) const {
        if (value.is_string()) {
            const auto layer = world_.buildList().layer(value.get<std::string>());
            if (!layer) where.fail("unknown layer '" + value.get<std::string>() + "'");
            entity.layer_ = *layer;
            return;
        }
        if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 31)
            where.fail("expected a layer name or a number from 0 to 31");
        entity.layer_ = value.get<int>();
    }

    void readPose(Entity& entity, const json& data, const DataLocation& where) {
        LoadContext ctx = context(where);
        Transform& t = entity.transform();
        if (data.contains("position")) {
            ctx.location.field = "position";
            Vec3 p;
            FieldCodec<Vec3>::read(data["position"], p, ctx);
            t.setLocalPosition(p);
        }
        if (data.contains("rotation")) {
            ctx.location.field = "rotation";
            Quat r;
            FieldCodec<Quat>::read(data["rotation"], r, ctx);
            t.setLocalRotation(r);
        }
        if (data.contains("scale")) {
            ctx.location.field = "scale";
            Vec3 s;
            FieldCodec<Vec3>::read(data["scale"], s, ctx);
            t.setLocalScale(s);
        }
    }

    void readComponents(Entity& entity, const json& list, DataLocation where) {
        if (!list.is_array()) where.withField("components").fail("expected an array, got " + jsonTypeName(list));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& data = list[i];
            where.component = "components[" + std::to_string(i) + "]";
            where.field.clear();
            if (!data.is_object()) where.fail("expected an object, got " + jsonTypeName(data));
            if (!data.contains("type") || !data["type"].is_string()) where.withField("type").fail("every component needs a text type");
            const std::string typeName = data["type"].get<std::string>();
            const ComponentType* type = world_.types().find(typeName);
            if (!type) where.withField("type").fail("unknown component type '" + typeName + "'");
            where.component = typeName;
            readComponent(entity, *type, data, where);
        }
    }

    void readComponent(Entity& entity, const ComponentType& type, const json& data, const DataLocation& where) {
        std::shared_ptr<Component> component = type.create();
        component->entity_ = &entity;
        component->type_ = &type;
        component->steps_ = type.steps;
        for (const auto& [key, value] : data.items()) {
            if (key == "type") continue;
            LoadContext ctx = context(where.withField(key));
            if (key == "enabled") {
                FieldCodec<bool>::read(value, component->enabled_, ctx);
                continue;
            }
            const FieldInfo* field = type.field(key);
            if (!field) ctx.fail("unknown field of " + type.name);
            field->read(*component, value, ctx);
        }
        entity.components_.push_back(std::move(component));
    }

    LoadContext context(const DataLocation& where) {
        LoadContext ctx;
        ctx.location = where;
        ctx.world = &world_;
        ctx.deferred = &deferred_;
        ctx.resolveEntity = [this](const std::string& id, const DataLocation& at) { return resolve(id, at); };
        return ctx;
    }

    Entity* resolve(const std::string& id, const DataLocation& at) const {
        if (auto it = ids_.find(id); it != ids_.end()) return it->second;
        auto named = names_.find(id);
        if (named == names_.end()) at.fail("no entity with the id '" + id + "' in this file");
        if (named->second.size() > 1) at.fail("the name '" + id + "' is not unique in this file; give the entity an id");
        return named->second.front();
    }

    World& world_;
    std::string file_;
    std::map<std::string, Entity*> ids_;
    std::map<std::string, std::vector<Entity*>> names_;
    std::vector<std::function<void()>> deferred_;
};

std::unique_ptr<Scene> SceneBuilder::build(World& world, const std::string& text, const std::string& sceneName,
                                           int buildIndex, const std::string& fileForErrors) {
    return Impl(world, fileForErrors).run(text, sceneName, buildIndex);
}

}  // namespace engine
