/*
 * Turns the JSON of a scene file into one plain document before entities are built: an include
 * entry gives way to the entities of the piece it names, and a variant to its base with the
 * changes applied. Files nest by recursion, and a chain of open files reveals cycles. DataOrigins
 * notes which file a piece's root or a changed value came from, keyed by the address of the
 * entity's JSON object, so the document may be moved but not copied before the builder looks the
 * notes up. Inherited layers are filled in last.
 */
#include "engine/internal/scene_pieces.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/build_list.h"
#include "engine/field_codec.h"
#include "engine/json_limits.h"
#include "engine/scene_data_error.h"
#include "engine/type_registry.h"
#include "engine/whole_file.h"

namespace engine {

using nlohmann::json;

namespace {

// Name, id, components and children are left out, so no change can alter the paths by which later
// changes find their entities.
constexpr std::array<std::string_view, 6> kEntityKeysAChangeSets{"tag", "layer", "active", "position", "rotation", "scale"};

class Expander {
public:
    Expander(const std::filesystem::path& folder, const BuildList& layers, const TypeRegistry& types, DataOrigins& origins)
        : folder_(folder), layers_(layers), types_(types), origins_(origins) {}

    void run(json& doc, const SceneTextShape& shape, const std::string& file) {
        chain_.push_back(file);
        expandScene(doc, shape, file);
        if (!doc.is_object()) return;  // the builder reports it
        // Layers are passed down only after expansion, since an include can put roots under a
        // parent and a variant can change that parent's layer.
        if (auto list = doc.find("entities"); list != doc.end() && list->is_array() && layers_.passesAnyLayer())
            finish(*list, nullptr);
    }

private:
    void expandScene(json& doc, const SceneTextShape& shape, const std::string& file) {
        if (!doc.is_object()) return;
        if (doc.contains("variantOf")) return expandVariant(doc, file);
        if (!needsWalk(shape, 1)) return;
        if (auto list = doc.find("entities"); list != doc.end() && list->is_array()) expandList(*list, file, "entities", 1);
    }

    // Whether the entity lists of a file whose roots stand at level `level`
    // may hold a piece to splice or entities beyond kMaxEntityDepth: an
    // entity of level L lies 2 (L - level) + 3 levels deep in the file's JSON,
    // its list of children one deeper.
    static bool needsWalk(const SceneTextShape& shape, std::size_t level) {
        // Testing the level first also keeps the unsigned subtraction below from wrapping around.
        if (shape.includes || level > kMaxEntityDepth) return true;
        // With level equal to kMaxEntityDepth the bound is 4: file object 1, entities array 2,
        // entity 3, its children list 4. Nested component data can reach it too and merely costs a
        // needless walk.
        return shape.depth >= 2 * (kMaxEntityDepth - level) + 4;
    }

    // ------------------------------------------------------------ pieces

    // `depth` is the level of the entities of `list` (roots are level 1).
    void expandList(json& list, const std::string& file, const std::string& owner, std::size_t depth) {
        if (depth > kMaxEntityDepth && !list.empty()) DataLocation{file, owner, {}, {}}.fail(entityDepthProblem());
        const bool splices = std::any_of(list.begin(), list.end(), [](const json& item) { return isInclude(item); });
        // Pieces come expanded: only the entities written in this list have children to expand.
        std::vector<bool> fromPiece;
        if (splices) {
            json out = json::array();
            for (std::size_t i = 0; i < list.size(); ++i) {
                json& item = list[i];
                const bool include = isInclude(item);
                if (include) splicePiece(item, DataLocation{file, owner + "[" + std::to_string(i) + "]", {}, "include"}, depth, out);
                else out.push_back(std::move(item));
                // resize gives the flag to new slots only. An own entity, a piece of three roots
                // and another own entity give false, true, true, true, false; an empty piece adds
                // nothing.
                fromPiece.resize(out.size(), include);
            }
            list = std::move(out);
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            json& item = list[i];
            // fromPiece stays empty without splices, so that flag must be tested before indexing.
            // Walking a piece's entities again would blame their faults on the including file.
            if (!item.is_object() || (splices && fromPiece[i])) continue;
            auto children = item.find("children");
            if (children == item.end() || !children->is_array()) continue;
            auto name = item.find("name");
            if (name == item.end() || !name->is_string()) continue;  // the builder reports it
            expandList(*children, file, childrenOf(owner, name->get_ref<const std::string&>()), depth + 1);
        }
    }

    // `owner` names a list: "entities", or "Path/Of/Parent/children".
    static std::string childrenOf(const std::string& owner, const std::string& name) {
        // From "entities", the name "House" gives "House/children"; from there "Room" drops the
        // trailing "children", keeps "House/" and gives "House/Room/children".
        constexpr std::string_view kChildren = "children";
        const std::string parentPath = owner == "entities" ? "" : owner.substr(0, owner.size() - kChildren.size());
        return parentPath + name + "/children";
    }

    static bool isInclude(const json& item) { return item.is_object() && item.contains("include"); }

    void splicePiece(const json& entry, const DataLocation& where, std::size_t depth, json& out) {
        for (const auto& [key, value] : entry.items())
            if (key != "include") where.withField(key).fail("an include stands alone; write the entity in the piece");
        const std::string pieceFile = enter(entry["include"], where);
        SceneTextShape shape;
        json piece = readFile(pieceFile, where, shape);
        const DataLocation inPiece{pieceFile, {}, {}, {}};
        for (const auto& [key, value] : piece.items())
            if (key != "entities") inPiece.withField(key).fail("a piece holds only \"entities\"");
        auto list = piece.find("entities");
        if (list == piece.end() || !list->is_array()) inPiece.withField("entities").fail("a piece needs an array of entities");
        // The level counts on from the including list, so a piece that fits at the top of a scene
        // may be too deep further down.
        if (needsWalk(shape, depth)) expandList(*list, pieceFile, "entities", depth);
        // Leaving the chain here lets the same piece be included again beside this one; only
        // nesting counts as a cycle.
        chain_.pop_back();
        for (json& root : *list) {
            // A root that a piece of this piece brought keeps that piece's file.
            if (root.is_object()) {
                DataOrigins::OfEntity& origin = origins_.recordOf(root);
                if (!origin.file) origin.file = &origins_.keep(pieceFile);
            }
            // Moving a JSON value hands over its heap object, so the address that recordOf used as
            // key stays valid; a copy would lose the record.
            out.push_back(std::move(root));
        }
    }

    // ------------------------------------------------------------ variants

    void expandVariant(json& doc, const std::string& file) {
        // The base is expanded completely before any change is applied, so paths can reach
        // entities that came from pieces or from a base of the base.
        const DataLocation where{file, {}, {}, {}};
        for (const auto& [key, value] : doc.items())
            if (key != "variantOf" && key != "name" && key != "changes") where.withField(key).fail("unknown key of a variant");
        const std::string baseFile = enter(doc["variantOf"], where.withField("variantOf"));
        SceneTextShape shape;
        json base = readFile(baseFile, where.withField("variantOf"), shape);
        expandScene(base, shape, baseFile);
        chain_.pop_back();
        // For C based on B based on A, the inner call sets A first; C then finds it set and leaves
        // it.
        if (!origins_.base()) origins_.setBase(baseFile);  // else the base of this base wrote the roots
        if (auto changes = doc.find("changes"); changes != doc.end()) {
            if (!changes->is_array()) where.withField("changes").fail("expected an array, got " + jsonTypeName(*changes));
            for (std::size_t i = 0; i < changes->size(); ++i)
                applyChange(base, (*changes)[i], baseFile, DataLocation{file, "changes[" + std::to_string(i) + "]", {}, {}});
        }
        // doc still owns this name and the changes, so it is overwritten only afterwards. Without
        // a name of its own the variant keeps the base's.
        if (auto name = doc.find("name"); name != doc.end()) base["name"] = *name;
        doc = std::move(base);
    }

    // where is taken by value because its entity changes on the way: first the change's place,
    // such as "changes[0]", then the path once that is resolved.
    void applyChange(json& base, const json& change, const std::string& baseFile, DataLocation where) {
        if (!change.is_object()) where.fail("expected an object, got " + jsonTypeName(change));
        for (const auto& [key, value] : change.items())
            if (key != "path" && key != "component" && key != "set") where.withField(key).fail("unknown key of a change");
        auto path = change.find("path");
        if (path == change.end() || !path->is_string()) where.withField("path").fail("a change names its entity's path, as text");
        json& entity = entityAt(base, path->get<std::string>(), baseFile, where.withField("path"));
        where.entity = path->get<std::string>();
        auto set = change.find("set");
        if (set == change.end() || !set->is_object() || set->empty()) where.withField("set").fail("a change sets at least one key");
        auto component = change.find("component");
        if (component == change.end()) return setKeys(entity, entity, *set, where, nullptr);
        if (!component->is_string()) where.withField("component").fail("expected a component type, as text");
        where.component = component->get<std::string>();
        const ComponentType* type = types_.find(where.component);
        if (!type) where.withField("component").fail("unknown component type '" + where.component + "'");
        setKeys(entity, componentOf(entity, where.component, baseFile, where), *set, where, type);
    }

    // The description of the entity whose names from a root are `path`.
    static json& entityAt(json& base, const std::string& path, const std::string& baseFile, const DataLocation& where) {
        json* list = base.is_object() && base.contains("entities") ? &base["entities"] : nullptr;
        json* found = nullptr;
        std::string walked;
        // For "House/Room" start goes 0, 6, 11 and stops past size 10. An empty path or a trailing
        // slash still gets a round and fails on the empty name, so found is set on return.
        for (std::size_t start = 0; start <= path.size();) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            walked += (walked.empty() ? "" : "/") + name;
            if (name.empty()) where.fail("'" + path + "' has an empty name in it");
            found = nullptr;
            if (list && list->is_array())
                for (json& item : *list) {
                    if (!hasName(item, name)) continue;
                    // Siblings may share a name elsewhere in the file, but not on a step of this
                    // path, where nothing would tell which one is meant.
                    if (found) where.fail("more than one entity is at '" + walked + "' in " + baseFile);
                    found = &item;
                }
            if (!found) where.fail("no entity at '" + walked + "' in " + baseFile);
            list = found->contains("children") ? &(*found)["children"] : nullptr;
            start = end + 1;
        }
        return *found;
    }

    static bool hasName(const json& item, const std::string& name) {
        if (!item.is_object()) return false;
        const auto named = item.find("name");
        return named != item.end() && named->is_string() && named->get_ref<const std::string&>() == name;
    }

    static json& componentOf(json& entity, const std::string& type, const std::string& baseFile, const DataLocation& where) {
        json* found = nullptr;
        auto components = entity.find("components");
        if (components != entity.end() && components->is_array())
            for (json& item : *components) {
                if (!item.is_object() || item.value("type", json()) != type) continue;
                if (found) where.withField("component").fail("the entity has more than one " + type + " in " + baseFile);
                found = &item;
            }
        if (!found) where.withField("component").fail("the entity has no " + type + " in " + baseFile);
        return *found;
    }

    // Sets the keys of an entity (no type) or of its component of `type`, and
    // notes on the entity that their values come from the variant's file.
    void setKeys(const json& entity, json& target, const json& set, const DataLocation& where, const ComponentType* type) {
        // The record sits on the entity even when target is one of its components; the component's
        // type name, empty for entity keys, tells the entries apart, and the builder queries
        // fileOf the same way.
        std::vector<DataOrigins::SetValue>& noted = origins_.recordOf(entity).set;
        const std::string& variantFile = origins_.keep(where.file);
        for (const auto& [key, value] : set.items()) {
            const DataLocation at = where.withField(key);
            if (type && key == "type") at.fail("a change cannot replace a component's type");
            if (type && key != "enabled" && !type->field(key)) at.fail("unknown field of " + type->name);
            if (!type && std::find(kEntityKeysAChangeSets.begin(), kEntityKeysAChangeSets.end(), key) == kEntityKeysAChangeSets.end())
                at.fail("a change sets only the tag, layer, active flag or pose of an entity, or a component's fields");
            // The value is replaced as a whole; an array or object from the base is not merged
            // with the new one.
            target[key] = value;
            const std::string& name = key;
            const auto same = [&](const DataOrigins::SetValue& v) { return v.component == where.component && v.key == name; };
            // A variant of a variant changes after its base did: the later file wins.
            if (auto it = std::find_if(noted.begin(), noted.end(), same); it != noted.end()) it->file = &variantFile;
            else noted.push_back({where.component, key, &variantFile});
        }
    }

    // ------------------------------------------------------------ files

    // The file a piece or base names, checked to lie in the scene folder and
    // to close no cycle; it joins the chain of files being expanded.
    std::string enter(const json& name, const DataLocation& where) {
        // Callers must take the file off chain_ again when they have finished with it. The name is
        // checked as written, so "rooms/../hall.json" is refused although it would end up inside
        // the folder.
        if (!name.is_string() || name.get_ref<const std::string&>().empty())
            where.fail("expected a file name relative to the scene folder");
        const std::filesystem::path relative(name.get<std::string>());
        // Joining an absolute path with the / operator would discard folder_.
        if (relative.has_root_path()) where.fail("'" + relative.string() + "' is an absolute path; files lie inside the scene folder");
        for (const auto& part : relative)
            if (part == "..") where.fail("'" + relative.string() + "' leaves the scene folder");
        if (folder_.empty()) where.fail("pieces and variants need a scene folder; this scene came as text");
        const std::string file = (folder_ / relative).string();
        // Normalising makes "scenes/./hall.json" and "scenes/hall.json" the same link of the
        // chain.
        const auto same = [&](const std::string& other) {
            return std::filesystem::path(other).lexically_normal() == std::filesystem::path(file).lexically_normal();
        };
        if (std::any_of(chain_.begin(), chain_.end(), same)) {
            std::string cycle;
            for (const auto& link : chain_) cycle += link + " -> ";
            where.fail("a cycle of included files: " + cycle + file);
        }
        chain_.push_back(file);
        return file;
    }

    // Problems opening the file are blamed on the place that names it, problems inside it on the
    // file itself. shape is filled for the caller's needsWalk.
    static json readFile(const std::string& file, const DataLocation& where, SceneTextShape& shape) {
        const WholeFile read = readWholeFile(file);
        if (read.problem == FileProblem::Folder) where.fail(file + " is a folder, not a scene file");
        if (read.problem != FileProblem::None) where.fail("cannot read " + file);
        json doc = parseSceneText(read.text, file, shape);
        if (!doc.is_object()) DataLocation{file, {}, {}, {}}.fail("the file must hold an object");
        return doc;
    }

    // ------------------------------------------------------------ last pass

    // Gives children without a layer their parent's layer where it passes on.
    void finish(json& list, const json* parentLayer) {
        for (json& item : list) {
            if (!item.is_object()) continue;
            const json* layer = nullptr;
            // An entity's own layer wins over the parent's. With a passing "UI" on a root, a child
            // without a layer gets "UI" and hands it to its own children.
            if (auto own = item.find("layer"); own != item.end()) layer = &*own;
            else if (parentLayer) layer = &(item["layer"] = *parentLayer);
            auto children = item.find("children");
            // Null stops the passing on: an entity with no layer, or one whose layer stays put,
            // gives its children nothing, not even a layer from further up.
            if (children != item.end() && children->is_array()) finish(*children, layer && passesOn(*layer) ? layer : nullptr);
        }
    }

    bool passesOn(const json& layer) const {
        if (layer.is_string()) {
            const auto number = layers_.layer(layer.get_ref<const std::string&>());
            return number && layers_.passesLayerToChildren(*number);
        }
        return layer.is_number_integer() && layers_.passesLayerToChildren(layer.get<int>());
    }

    const std::filesystem::path& folder_;
    const BuildList& layers_;
    const TypeRegistry& types_;
    DataOrigins& origins_;
    std::vector<std::string> chain_;  // the files being expanded, outermost first
};

}  // namespace

// The result may be a reference to otherwise itself, so that string must outlive every use of the
// result.
const std::string& DataOrigins::OfEntity::fileOf(std::string_view component, std::string_view key,
                                                 const std::string& otherwise) const {
    for (const SetValue& value : set)
        if (value.component == component && value.key == key) return *value.file;
    return otherwise;
}

const DataOrigins::OfEntity* DataOrigins::of(const json& description) const {
    // A scene without pieces or changes has no records and skips the lookup. get_ref throws on a
    // value that is no object, hence the second test.
    if (entities_.empty() || !description.is_object()) return nullptr;
    const auto it = entities_.find(&description.get_ref<const json::object_t&>());
    return it == entities_.end() ? nullptr : &it->second;
}

DataOrigins::OfEntity& DataOrigins::recordOf(const json& description) {
    return entities_[&description.get_ref<const json::object_t&>()];
}

// Records store the address returned here, so files_ must keep its elements in place as it grows.
// Equal names share one address, by which the builder's setFile notices that the file is
// unchanged.
const std::string& DataOrigins::keep(const std::string& file) {
    // A scene draws on a few files, each perhaps many times.
    for (const std::string& kept : files_)
        if (kept == file) return kept;
    return files_.emplace_back(file);
}

json parseSceneText(std::string_view text, const std::string& file, SceneTextShape& shape) {
    std::optional<ParsedJson> parsed;
    try {
        // The key given here comes back as hasKey and becomes the flag that lets needsWalk skip
        // files without includes.
        parsed = parseWithinDepth(text, "include");
    } catch (const json::exception& e) {
        DataLocation{file, {}, {}, {}}.fail("malformed JSON: " + jsonErrorText(e));
    }
    // No result without an exception means the nesting limit was passed; fail throws, so parsed
    // holds a value below.
    if (!parsed) DataLocation{file, {}, {}, {}}.fail(tooDeepProblem());
    shape = {parsed->depth, parsed->hasKey};
    // A member is not moved implicitly on return; without std::move the whole document would be
    // copied.
    return std::move(parsed->value);
}

std::string entityDepthProblem() {
    return "children nest deeper than " + std::to_string(kMaxEntityDepth) + " levels of entities";
}

void ScenePieces::expand(json& doc, const SceneTextShape& shape, const std::string& file, const std::filesystem::path& folder,
                         const BuildList& layers, const TypeRegistry& types, DataOrigins& origins) {
    Expander(folder, layers, types, origins).run(doc, shape, file);
}

}  // namespace engine
