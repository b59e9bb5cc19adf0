/*
 * Turns JSON resource texts into the named tables of a ResourceLibrary. The folder, file and text
 * loaders end in loadDocuments, which takes one ResourceLoad through three steps: parse checks
 * sections and names and queues the entries, build makes objects from the queue, and commit copies
 * the finished pointers into the library. Build resolves references by name against the load's own
 * new tables as well as the library, so entries may refer to other files of the same load. Faults
 * in the data are thrown from the first two steps, with a Where telling the position, so the
 * library is still untouched then. The add overloads take no part in this: they write straight
 * into the tables and replace what was there.
 */
#include "resource_library.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace engine {

namespace {

using nlohmann::json;

// Where in a resource file the reader is.
struct Where {
    std::string file;
    // Empty while the fault concerns the file or a section rather than one entry.
    std::string entry;  // "animation clip 'Fade'"
    // Dotted path inside the entry, such as parameters[0].name; empty for the entry as a whole.
    std::string field;

    // Joins the parts that are set. File ui.json, entry animation clip 'Fade' and field length
    // with the text "missing" give: ui.json: animation clip 'Fade', field 'length': missing. Being
    // noreturn, it lets callers use the checked value on the next line without an else branch.
    [[noreturn]] void fail(const std::string& what) const {
        std::string text = file;
        if (!entry.empty()) text += ": " + entry;
        if (!field.empty()) text += (entry.empty() ? ": field '" : ", field '") + field + "'";
        throw ResourceDataError(text + ": " + what);
    }
    // Returns a deeper position and leaves this one as it is, so one Where can serve many fields.
    // From field parameters[0], at("name") gives parameters[0].name; from an empty field it gives
    // just name, without a leading dot.
    Where at(std::string name) const {
        Where copy = *this;
        copy.field = field.empty() ? std::move(name) : field + "." + name;
        return copy;
    }
};

// Reads a value through the scene field readers and reports their faults at `where`.
template <class T>
T readWithCodec(const json& j, const Where& where) {
    // The context stays at its defaults because a resource file has no scene entity or component
    // to name; the position comes from the Where instead.
    LoadContext ctx;
    T value{};
    try {
        FieldCodec<T>::read(j, value, ctx);
    } catch (const SceneDataError& e) {
        std::string what = e.what();
        // The scene prefix would mislead in a message about a resource file, so it is cut off when
        // the text begins with it. Text without the prefix is passed on whole.
        const std::string prefix = "scene data: ";
        if (what.rfind(prefix, 0) == 0) what = what.substr(prefix.size());
        where.fail(what);
    }
    return value;
}

// Run this before reading any field of an object: it rejects values that are not objects, and it
// turns a misspelt optional key into an error where it would otherwise silently fall back to the
// default.
void allowKeys(const json& object, const Where& where, std::initializer_list<const char*> keys) {
    if (!object.is_object()) where.fail("expected an object, got " + jsonTypeName(object));
    for (const auto& [key, value] : object.items())
        if (std::find_if(keys.begin(), keys.end(), [&name = key](const char* k) { return name == k; }) == keys.end())
            where.at(key).fail("unknown key");
}

// Gives the fallback when the key is absent. A key that is present but holds a value the float
// reader refuses is still an error, not a fallback.
float readNumber(const json& object, const char* key, const Where& where, float fallback) {
    // The object is const, and operator[] on a const json must not be asked for a key that is
    // missing, so the presence test has to come first here and in the readers below.
    if (!object.contains(key)) return fallback;
    return readWithCodec<float>(object[key], where.at(key));
}

float requireNumber(const json& object, const char* key, const Where& where) {
    if (!object.contains(key)) where.at(key).fail("missing");
    return readWithCodec<float>(object[key], where.at(key));
}

std::string requireText(const json& object, const char* key, const Where& where) {
    if (!object.contains(key)) where.at(key).fail("missing");
    return readWithCodec<std::string>(object[key], where.at(key));
}

// The section names parse accepts. A new section also needs a place in kindOf, alreadyKnown, the
// order list in build, a branch in buildOne and a table in commit; left out of the list in build,
// its entries would be queued and then dropped without an error.
const char* kSections[] = {"animationClips", "audioClips", "textures", "sprites",
                           "materials", "curves", "mixers", "animators"};

// Singular form for messages. The last return stands for "animators" without a test, which holds
// because parse rejects unknown sections before calling this.
std::string kindOf(const std::string& section) {
    if (section == "animationClips") return "animation clip";
    if (section == "audioClips") return "audio clip";
    if (section == "textures") return "texture";
    if (section == "sprites") return "sprite";
    if (section == "materials") return "material";
    if (section == "curves") return "curve";
    if (section == "mixers") return "mixer";
    return "animator";
}

}  // namespace

// One load of one or more files: everything is built into new tables first and
// joins the library only when every file has been read without a fault.
class ResourceLoad {
public:
    // Keeps a reference, so the library must outlive the load. It is read for names during parse
    // and build, and changed only through the argument of commit.
    explicit ResourceLoad(const ResourceLibrary& library) : library_(library) {}

    // Checks the outer shape of one file and queues its entries without looking inside them.
    // References cannot be resolved yet, since the entry they name may stand in a file that has
    // not been parsed.
    void parse(const std::string& file, const std::string& text) {
        json doc;
        try {
            doc = json::parse(text);
        } catch (const json::exception& e) {
            // Rethrown as a resource error, so callers meet the same error type for broken syntax
            // as for wrong content.
            Where{file, {}, {}}.fail(std::string("malformed JSON: ") + e.what());
        }
        const Where top{file, {}, {}};
        if (!doc.is_object()) top.fail("a resource file holds an object of sections");
        for (const auto& [section, entries] : doc.items()) {
            if (std::find_if(std::begin(kSections), std::end(kSections), [&name = section](const char* s) { return name == s; }) ==
                std::end(kSections))
                top.at(section).fail("unknown section (sections: animationClips, audioClips, textures, sprites, materials, curves, mixers, animators)");
            if (!entries.is_object()) top.at(section).fail("expected an object from names to entries, got " + jsonTypeName(entries));
            for (const auto& [name, entry] : entries.items()) {
                const Where where{file, kindOf(section) + " '" + name + "'", {}};
                if (name.empty()) where.fail("a name must not be empty");
                // The section is part of the key, so a texture and a material may both be called
                // Stone, while two textures of that name clash even across files.
                const std::string key = section + "/" + name;
                if (auto seen = origin_.find(key); seen != origin_.end())
                    where.fail("the name is also defined in " + seen->second);
                // Loading refuses to replace an entry, unlike add. Loading a file with entries a
                // second time into the same library therefore fails here.
                if (alreadyKnown(section, name)) where.fail("the name is already defined by an earlier load");
                origin_[key] = file;
                // The entry is copied, because doc is gone when parse returns and build runs
                // later.
                pending_.push_back({section, name, entry, where});
            }
        }
    }

    // Goes through the whole queue once per section, in dependency order and not in the order of
    // the files: textures come before the sprites and materials that name them, animation clips
    // before the animators whose states play them. Moving a section ahead of one it refers to
    // would make valid references fail as unknown names.
    void build() {
        for (const char* section : {"textures", "animationClips", "audioClips", "curves", "mixers", "sprites", "materials", "animators"})
            for (const auto& item : pending_)
                if (item.section == section) buildOne(item);
    }

    // Copies pointers, not resources, so the references made during build, such as a sprite's
    // texture, point at the same objects the library hands out. No existing entry is overwritten,
    // since parse has already refused names the library holds. Must run after build, when nothing
    // in the data can fail any more.
    void commit(ResourceLibrary& library) {
        for (auto& [k, v] : clips_) library.clips_[k] = v;
        for (auto& [k, v] : sounds_) library.sounds_[k] = v;
        for (auto& [k, v] : textures_) library.textures_[k] = v;
        for (auto& [k, v] : sprites_) library.sprites_[k] = v;
        for (auto& [k, v] : materials_) library.materials_[k] = v;
        for (auto& [k, v] : curves_) library.curves_[k] = v;
        for (auto& [k, v] : mixers_) library.mixers_[k] = v;
        for (auto& [k, v] : animators_) library.animators_[k] = v;
    }

private:
    // An entry waiting for build, with the position to report if it turns out faulty.
    struct Pending {
        std::string section;
        std::string name;
        json data;
        Where where;
    };

    // Asks the library's table for this section. As in kindOf, the last line takes every remaining
    // section to be animators.
    bool alreadyKnown(const std::string& section, const std::string& name) const {
        if (section == "animationClips") return library_.animationClip(name) != nullptr;
        if (section == "audioClips") return library_.audioClip(name) != nullptr;
        if (section == "textures") return library_.texture(name) != nullptr;
        if (section == "sprites") return library_.sprite(name) != nullptr;
        if (section == "materials") return library_.material(name) != nullptr;
        if (section == "curves") return library_.curve(name) != nullptr;
        if (section == "mixers") return library_.mixer(name) != nullptr;
        return library_.animator(name) != nullptr;
    }

    // Finds a resource by name in the tables of this load first, then in the library. The first
    // step is needed because nothing built here reaches the library before commit. Gives null when
    // neither has it; the callers turn that into an error at their own field.
    template <class T, class Lib>
    std::shared_ptr<T> lookup(const std::map<std::string, std::shared_ptr<T>, std::less<>>& fresh, Lib fromLibrary,
                              const std::string& name) const {
        if (auto it = fresh.find(name); it != fresh.end()) return it->second;
        return fromLibrary(name);
    }

    // Textures must be built already. The result is never null: an unknown name fails. Callers
    // that allow null for "no texture" test for it before calling.
    TextureRef textureNamed(const json& j, const Where& where) const {
        const auto name = readWithCodec<std::string>(j, where);
        auto found = lookup(textures_, [&](const std::string& n) { return library_.texture(n); }, name);
        if (!found) where.fail("no texture named '" + name + "'");
        return found;
    }

    AnimationClipRef clipNamed(const json& j, const Where& where) const {
        const auto name = readWithCodec<std::string>(j, where);
        auto found = lookup(clips_, [&](const std::string& n) { return library_.animationClip(n); }, name);
        if (!found) where.fail("no animation clip named '" + name + "'");
        return found;
    }

    // Builds one entry and files it in the table of its section. Fields are checked here and not
    // in parse, so a fault in any entry shows up only after every file has been parsed.
    void buildOne(const Pending& item) {
        const json& d = item.data;
        const Where& w = item.where;
        if (item.section == "animationClips") {
            allowKeys(d, w, {"length", "wrap"});
            AnimationClip clip{item.name, requireNumber(d, "length", w), ClipWrap::Once};
            if (d.contains("wrap")) clip.wrap = readWithCodec<ClipWrap>(d["wrap"], w.at("wrap"));
            if (clip.length < 0) w.at("length").fail("a length cannot be negative");
            // A length of 0 is accepted for Once and Hold, which do not repeat. With Loop or
            // PingPong the same length is refused.
            if (clip.length == 0 && clip.wrap != ClipWrap::Once && clip.wrap != ClipWrap::Hold)
                w.at("length").fail("a repeating clip needs a length above 0");
            clips_[item.name] = std::make_shared<const AnimationClip>(clip);
        } else if (item.section == "audioClips") {
            allowKeys(d, w, {"length"});
            AudioClip clip{item.name, requireNumber(d, "length", w)};
            // Written as "not above 0" so that 0 and negative lengths are both refused, along with
            // a value that does not compare at all.
            if (!(clip.length > 0)) w.at("length").fail("a sound needs a length above 0");
            sounds_[item.name] = std::make_shared<const AudioClip>(clip);
        } else if (item.section == "textures") {
            allowKeys(d, w, {"width", "height"});
            // Width and height are optional and stay 0 when not given; a sprite that takes its
            // size from such a texture then gets 0 as well.
            Texture t{item.name, 0, 0};
            if (d.contains("width")) t.width = readWithCodec<int>(d["width"], w.at("width"));
            if (d.contains("height")) t.height = readWithCodec<int>(d["height"], w.at("height"));
            if (t.width < 0 || t.height < 0) w.fail("a size cannot be negative");
            textures_[item.name] = std::make_shared<const Texture>(t);
        } else if (item.section == "sprites") {
            buildSprite(item);
        } else if (item.section == "materials") {
            buildMaterial(item);
        } else if (item.section == "curves") {
            buildCurve(item);
        } else if (item.section == "mixers") {
            allowKeys(d, w, {"parameters"});
            // Stored as a mutable object, unlike clips or textures: whoever looks up this name
            // shares the one mixer and sees changes made to it.
            auto mixer = std::make_shared<AudioMixer>(item.name);
            if (d.contains("parameters")) {
                const json& params = d["parameters"];
                if (!params.is_object()) w.at("parameters").fail("expected an object from names to values");
                for (const auto& [name, value] : params.items()) mixer->expose(name, readWithCodec<float>(value, w.at("parameters").at(name)));
            }
            mixers_[item.name] = mixer;
        } else {
            buildAnimator(item);
        }
    }

    void buildSprite(const Pending& item) {
        const json& d = item.data;
        const Where& w = item.where;
        allowKeys(d, w, {"texture", "size", "pivot"});
        Sprite sprite;
        sprite.name = item.name;
        // An absent texture and an explicit null both leave the sprite without one.
        if (d.contains("texture") && !d["texture"].is_null()) sprite.texture = textureNamed(d["texture"], w.at("texture"));
        if (d.contains("size")) sprite.size = readWithCodec<Vec2>(d["size"], w.at("size"));
        else if (sprite.texture) sprite.size = Vec2(sprite.texture->width, sprite.texture->height);
        if (d.contains("pivot")) sprite.pivot = readWithCodec<Vec2>(d["pivot"], w.at("pivot"));
        if (sprite.size.x < 0 || sprite.size.y < 0) w.at("size").fail("a size cannot be negative");
        sprites_[item.name] = std::make_shared<const Sprite>(sprite);
    }

    void buildMaterial(const Pending& item) {
        const json& d = item.data;
        const Where& w = item.where;
        allowKeys(d, w, {"colors", "floats", "textures"});
        auto material = std::make_shared<Material>(item.name);
        // Walks one optional table of properties. It passes apply the position of the single
        // property, so a bad colour is reported as colors._EmissionColor and not just as colors.
        auto each = [&](const char* key, auto&& apply) {
            if (!d.contains(key)) return;
            const json& table = d[key];
            if (!table.is_object()) w.at(key).fail("expected an object from property names to values");
            for (const auto& [name, value] : table.items()) apply(name, value, w.at(key).at(name));
        };
        each("colors", [&](const std::string& n, const json& v, const Where& at) { material->setColor(n, readWithCodec<Color>(v, at)); });
        each("floats", [&](const std::string& n, const json& v, const Where& at) { material->setFloat(n, readWithCodec<float>(v, at)); });
        each("textures", [&](const std::string& n, const json& v, const Where& at) {
            // A null value is handed to the material as an empty texture under that property name,
            // while a text must name a known texture.
            material->setTexture(n, v.is_null() ? nullptr : textureNamed(v, at));
        });
        // The table holds materials as mutable, so everyone who looks up this name shares one
        // object.
        materials_[item.name] = material;
    }

    void buildCurve(const Pending& item) {
        const json& d = item.data;
        const Where& w = item.where;
        allowKeys(d, w, {"keys", "preWrap", "postWrap"});
        // Stays empty when "keys" is absent; the empty list goes through the same check as any
        // other.
        std::vector<CurveKey> keys;
        if (d.contains("keys")) {
            const json& list = d["keys"];
            if (!list.is_array()) w.at("keys").fail("expected an array of keys");
            for (std::size_t i = 0; i < list.size(); ++i) {
                // Each key gets its own position, so a missing time in the second key is reported
                // at keys[1].time.
                const Where at = w.at("keys[" + std::to_string(i) + "]");
                allowKeys(list[i], at, {"time", "value", "in", "out"});
                keys.push_back({requireNumber(list[i], "time", at), requireNumber(list[i], "value", at),
                                readNumber(list[i], "in", at, 0), readNumber(list[i], "out", at, 0)});
            }
        }
        // Must come before the curve is built, because the list is moved into it below. The check
        // returns a text describing the problem, empty when there is none.
        if (const std::string problem = Curve::keyProblem(keys); !problem.empty()) w.at("keys").fail(problem);
        CurveWrap before = CurveWrap::Clamp, after = CurveWrap::Clamp;
        if (d.contains("preWrap")) before = readWithCodec<CurveWrap>(d["preWrap"], w.at("preWrap"));
        if (d.contains("postWrap")) after = readWithCodec<CurveWrap>(d["postWrap"], w.at("postWrap"));
        Curve curve(std::move(keys), before, after);
        curve.setName(item.name);
        curves_[item.name] = std::make_shared<const Curve>(std::move(curve));
    }

    // The order of steps matters: the default state and the transitions are given by name and
    // stored as indexes, so the states and parameters they point to have to be in the controller
    // first.
    void buildAnimator(const Pending& item) {
        const json& d = item.data;
        const Where& w = item.where;
        allowKeys(d, w, {"parameters", "states", "defaultState", "transitions"});
        AnimatorController controller;
        controller.name = item.name;
        readParameters(d, w, controller);
        readStates(d, w, controller);
        // Optional; without it the controller keeps the default state it was created with.
        if (d.contains("defaultState")) {
            const auto name = readWithCodec<std::string>(d["defaultState"], w.at("defaultState"));
            const auto index = controller.findState(name);
            if (!index) w.at("defaultState").fail("no state named '" + name + "'");
            controller.defaultState = *index;
        }
        readTransitions(d, w, controller);
        animators_[item.name] = std::make_shared<const AnimatorController>(std::move(controller));
    }

    // Fills the list in file order. Conditions refer to parameters by index, so later steps must
    // not reorder or remove them.
    void readParameters(const json& d, const Where& w, AnimatorController& controller) const {
        if (!d.contains("parameters")) return;
        const json& list = d["parameters"];
        if (!list.is_array()) w.at("parameters").fail("expected an array of parameters");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Where at = w.at("parameters[" + std::to_string(i) + "]");
            allowKeys(list[i], at, {"name", "type", "default"});
            AnimatorParameterSpec spec;
            spec.name = requireText(list[i], "name", at);
            if (!list[i].contains("type")) at.at("type").fail("missing (Float, Int, Bool or Trigger)");
            spec.type = readWithCodec<AnimatorParameterType>(list[i]["type"], at.at("type"));
            if (list[i].contains("default")) {
                const json& v = list[i]["default"];
                // Defaults of every type are stored as a float, but read as the declared type
                // first, so the file has to match it. A Bool given as true becomes 1.0, an Int
                // given as 3 becomes 3.0.
                if (spec.type == AnimatorParameterType::Bool || spec.type == AnimatorParameterType::Trigger)
                    spec.defaultValue = readWithCodec<bool>(v, at.at("default")) ? 1.0f : 0.0f;
                else if (spec.type == AnimatorParameterType::Int)
                    spec.defaultValue = static_cast<float>(readWithCodec<int>(v, at.at("default")));
                else
                    spec.defaultValue = readWithCodec<float>(v, at.at("default"));
            }
            // Tested before the push, so the search sees only the earlier parameters and not the
            // one being added.
            if (controller.findParameter(spec.name)) at.at("name").fail("the parameter '" + spec.name + "' is listed twice");
            controller.parameters.push_back(spec);
        }
    }

    // Unlike parameters and transitions, states are required, and an empty array is refused too.
    void readStates(const json& d, const Where& w, AnimatorController& controller) const {
        if (!d.contains("states")) w.at("states").fail("an animator needs at least one state");
        const json& list = d["states"];
        if (!list.is_array() || list.empty()) w.at("states").fail("expected an array of at least one state");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Where at = w.at("states[" + std::to_string(i) + "]");
            allowKeys(list[i], at, {"name", "clip", "length", "loop", "speed"});
            AnimatorStateSpec state;
            state.name = requireText(list[i], "name", at);
            if (list[i].contains("clip")) {
                state.clip = clipNamed(list[i]["clip"], at.at("clip"));
                // The clip supplies starting values, which "length" and "loop" of the state may
                // then override. A state with a Loop clip of 1.5 and "length": 2 loops over 2. The
                // state takes copies of the values, so they are its own from here on.
                state.length = state.clip->length;
                state.loop = state.clip->wrap == ClipWrap::Loop || state.clip->wrap == ClipWrap::PingPong;
            }
            // The present length is passed as the fallback, so a state that names no length keeps
            // the one from its clip.
            state.length = readNumber(list[i], "length", at, state.length);
            if (list[i].contains("loop")) state.loop = readWithCodec<bool>(list[i]["loop"], at.at("loop"));
            state.speed = readNumber(list[i], "speed", at, 1);
            if (state.length < 0) at.at("length").fail("a length cannot be negative");
            // Tested on the merged values, since the loop flag may come from the clip and the
            // length from the state, or the other way round. For example "loop": true on a clip of
            // length 0 is refused here although the clip itself was accepted.
            if (state.loop && state.length <= 0) at.at("length").fail("a looping state needs a length above 0");
            if (controller.findState(state.name)) at.at("name").fail("the state '" + state.name + "' is listed twice");
            controller.states.push_back(state);
        }
    }

    // Needs the finished list of states. Both ends are resolved to indexes, and a name that
    // matches no state fails the load.
    void readTransitions(const json& d, const Where& w, AnimatorController& controller) const {
        if (!d.contains("transitions")) return;
        const json& list = d["transitions"];
        if (!list.is_array()) w.at("transitions").fail("expected an array of transitions");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Where at = w.at("transitions[" + std::to_string(i) + "]");
            allowKeys(list[i], at, {"from", "to", "conditions", "exitTime"});
            AnimatorTransition transition;
            const std::string from = requireText(list[i], "from", at);
            // "Any" is tested before the search for a state and leaves the source at its initial
            // value. The word is accepted only for "from"; a target always has to be a real state.
            if (from != "Any") {
                const auto index = controller.findState(from);
                if (!index) at.at("from").fail("no state named '" + from + "' (or \"Any\")");
                transition.from = *index;
            }
            const std::string to = requireText(list[i], "to", at);
            const auto target = controller.findState(to);
            if (!target) at.at("to").fail("no state named '" + to + "'");
            transition.to = *target;
            if (list[i].contains("exitTime")) transition.exitTime = readWithCodec<float>(list[i]["exitTime"], at.at("exitTime"));
            if (list[i].contains("conditions")) readConditions(list[i]["conditions"], at.at("conditions"), controller, transition);
            // Something has to trigger the transition. An empty conditions array counts as no
            // conditions, so it passes only together with an exit time.
            if (transition.conditions.empty() && !transition.exitTime)
                at.fail("a transition needs conditions or an exit time");
            controller.transitions.push_back(std::move(transition));
        }
    }

    // Adds the conditions to the transition and checks that each test suits the type of its
    // parameter, which is why the parameters must have been read before.
    void readConditions(const json& list, const Where& w, const AnimatorController& controller, AnimatorTransition& transition) const {
        if (!list.is_array()) w.fail("expected an array of conditions");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Where at = w.at("[" + std::to_string(i) + "]");
            allowKeys(list[i], at, {"parameter", "op", "value"});
            const std::string name = requireText(list[i], "parameter", at);
            const auto index = controller.findParameter(name);
            if (!index) at.at("parameter").fail("no parameter named '" + name + "'");
            // With neither op nor value given, the condition is If with threshold 0. That is the
            // short form for flags: {"parameter": "HitPlayer"} is enough for a trigger.
            AnimatorCondition condition{*index, ConditionOp::If, 0};
            if (list[i].contains("op")) condition.op = readWithCodec<ConditionOp>(list[i]["op"], at.at("op"));
            condition.threshold = readNumber(list[i], "value", at, 0);
            const AnimatorParameterType type = controller.parameters[*index].type;
            const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            const bool flagOp = condition.op == ConditionOp::If || condition.op == ConditionOp::IfNot;
            // Flags go with If and IfNot, numbers with the comparisons; a mix fails either way. A
            // number needs its op written out: {"parameter": "Magnitude", "value": 0.1} keeps the
            // default If and is refused here.
            if (flag != flagOp)
                at.at("op").fail(flag ? "bools and triggers are tested with If or IfNot"
                                      : "numbers are tested with Greater, Less, Equals or NotEqual");
            // Exact equality is left to Int parameters; a Float has to use Greater or Less.
            if (type == AnimatorParameterType::Float && (condition.op == ConditionOp::Equals || condition.op == ConditionOp::NotEqual))
                at.at("op").fail("a float parameter is tested with Greater or Less");
            if (type == AnimatorParameterType::Trigger && condition.op == ConditionOp::IfNot)
                at.at("op").fail("a trigger is tested with If");
            transition.conditions.push_back(condition);
        }
    }

    const ResourceLibrary& library_;
    // Entries in the order they were parsed, which is also the order within a section during
    // build.
    std::vector<Pending> pending_;
    // Maps section/name to the file that defined it in this load, both to find duplicates and to
    // name the other file in the message.
    std::map<std::string, std::string> origin_;
    // The tables of this load mirror those of the library, with the same const and mutable element
    // types, so commit can copy the pointers across unchanged.
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> sounds_;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures_;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<const Curve>, std::less<>> curves_;
    std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>> mixers_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> animators_;
};

// All files given here succeed or fail together. Parsing every file before the one build is what
// allows a sprite in one file to use a texture from a later one.
void ResourceLibrary::loadDocuments(const std::vector<std::pair<std::string, std::string>>& files) {
    ResourceLoad load(*this);
    for (const auto& [file, text] : files) load.parse(file, text);
    load.build();
    load.commit(*this);
    // Reached only after commit, so a failed load does not add its files to the list that
    // sources() reports.
    for (const auto& [file, text] : files) files_.push_back(file);
}

// fileForErrors need not be a real file: it is the label used in messages, and after a successful
// load it is listed by sources().
void ResourceLibrary::loadText(const std::string& text, const std::string& fileForErrors) { loadDocuments({{fileForErrors, text}}); }

namespace {
// Binary mode hands the bytes to the parser as they are stored, without newline conversion.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ResourceDataError(path.string() + ": cannot read the resource file");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

void ResourceLibrary::loadFile(const std::filesystem::path& file) { loadDocuments({{file.string(), readFile(file)}}); }

// Looks at the folder itself, not at its subfolders, and takes only names ending in exactly .json.
// A folder without such files loads nothing and is not an error.
void ResourceLibrary::loadFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // The overload with an error code does not throw, so a path that cannot be examined ends in
    // the same resource error as one that is missing.
    if (!std::filesystem::is_directory(folder, error))
        throw ResourceDataError(folder.string() + ": the resource folder does not exist");
    std::vector<std::filesystem::path> paths;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        if (item.is_regular_file() && item.path().extension() == ".json") paths.push_back(item.path());
    // The iterator promises no order. Sorting keeps the result of a faulty load the same from run
    // to run, such as which of two files is named as the first to define a duplicate.
    std::sort(paths.begin(), paths.end());
    std::vector<std::pair<std::string, std::string>> files;
    // Every file is read before any is parsed, so an unreadable one stops the load at once.
    for (const auto& path : paths) files.emplace_back(path.string(), readFile(path));
    loadDocuments(files);
}

// Each entry is filed under the name it had before it was moved into the
// table (the right-hand side of an assignment is worked out first).
namespace {
// Shared by the add overloads that take a resource by value. It stores a new const object and
// replaces the pointer filed under that name; references handed out earlier keep the old object
// alive and do not see the new one.
template <class Table, class T>
void file(Table& table, T item) {
    std::string name;
    // Some resource types offer name() as a method and others have a plain field; the choice is
    // made at compile time for each type.
    if constexpr (requires { item.name(); })
        name = item.name();
    else
        name = item.name;
    table[std::move(name)] = std::make_shared<const T>(std::move(item));
}
}  // namespace

void ResourceLibrary::add(AnimationClip clip) { file(clips_, std::move(clip)); }
void ResourceLibrary::add(AudioClip clip) { file(sounds_, std::move(clip)); }
void ResourceLibrary::add(Texture texture) { file(textures_, std::move(texture)); }
void ResourceLibrary::add(Sprite sprite) { file(sprites_, std::move(sprite)); }
// Files the caller's own object and makes no copy, so later changes through the caller's pointer
// show in the library. A null pointer is ignored.
void ResourceLibrary::add(std::shared_ptr<Material> material) {
    if (!material) return;
    // The name is copied out first, because the pointer it is read through is moved away on the
    // next line.
    std::string name = material->name();
    materials_[std::move(name)] = std::move(material);
}
void ResourceLibrary::add(Curve curve) { file(curves_, std::move(curve)); }
// Works as for materials: the object stays shared with the caller, and null is ignored.
void ResourceLibrary::add(std::shared_ptr<AudioMixer> mixer) {
    if (!mixer) return;
    std::string name = mixer->name();
    mixers_[std::move(name)] = std::move(mixer);
}
void ResourceLibrary::add(AnimatorController controller) { file(animators_, std::move(controller)); }

// Lists what was loaded, in load order. Entries added in code leave no trace here, so a library
// filled only through add reports no resource files.
std::string ResourceLibrary::sources() const {
    std::string text;
    for (const auto& file : files_) text += (text.empty() ? "" : ", ") + file;
    return text.empty() ? "no resource files" : text;
}

}  // namespace engine
