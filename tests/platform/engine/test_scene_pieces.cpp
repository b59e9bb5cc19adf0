/*
 * Checks scenes that are put together from several files: an include entry pulls the entities of a
 * piece into a list, and a variantOf file takes another scene and applies changes to it by path.
 * One test compares such a scene with the same scene written out in one file, one follows layers
 * from parent to child, and one runs a table of faulty files and looks for file, entity and field
 * in the logged error. Tests write their JSON into the fixture's temporary folder first and then
 * load by build-list name.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "engine/world.h"
#include "probes.h"
#include "testing/harness.h"
#include "testing/scene_dump.h"

using engine::testing::Harness;

namespace {

// A scene folder whose build list names a scene file per role; each test
// writes the files it needs.
class ScenePieces : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("dorka-pieces-" + std::to_string(::getpid()) + "-" +
                                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Creates the scene folder and its subfolder in one go; write() makes no folders, and the
        // tests put their pieces into this one.
        std::filesystem::create_directories(folder / "pieces");
        // Layers count from 0 in list order, so "UI" is 1 and "Walls" is 2. Only "UI" is passed on
        // to children. Apart from first.json, the listed files do not exist until a test writes
        // them.
        write("build.json", R"({"layers": ["Default", "UI", "Walls"], "inheritedLayers": ["UI"], "scenes": [
            {"name": "First", "file": "first.json"}, {"name": "Whole", "file": "whole.json"},
            {"name": "Variant", "file": "variant.json"}, {"name": "Case", "file": "case.json"}]})");
        write("first.json", R"({"entities": [{"name": "Loader"}]})");
        h = std::make_unique<Harness>(engine::testing::HarnessOptions{.sceneFolder = folder});
        probes::registerProbes(h->world());
        // Gives the world a good scene that has to remain active whenever a later load fails.
        ASSERT_TRUE(h->world().loadSceneNow("First"));
    }
    void TearDown() override {
        h.reset();
        std::filesystem::remove_all(folder);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

    // The built scene with what the holders read back from their fields.
    std::string dumpLoaded(const std::string& scene) {
        // A failed load comes back as text instead of stopping the test, so a comparison of two
        // dumps shows the logged reason. It relies on the failure having logged at least one line.
        if (!h->world().loadSceneNow(scene)) return "not loaded: " + h->log().lines().back().text;
        // The callback adds a text of its own for a component; anything but a Holder adds an empty
        // one.
        return engine::testing::dumpScene(*h->world().activeScene(), [](const engine::Component& c) {
            const auto* holder = dynamic_cast<const probes::Holder*>(&c);
            if (!holder) return std::string();
            const engine::Entity* target = holder->target.get();
            // The target appears as a path, so the dump tells which entity a reference ended up
            // at. The changed Keeper gives 5 'changed' -> and then the path of Label.
            return std::to_string(holder->count) + " '" + holder->text + "' -> " + (target ? target->path() : "none");
        });
    }

    std::filesystem::path folder;
    std::unique_ptr<Harness> h;
};

// Keeper, then the canvas piece (which includes a badge piece among its
// children), then a door; the variant changes fields, an enabled flag, an
// active flag and a pose.
constexpr const char* kBase = R"({"name": "Base", "entities": [
    {"name": "Keeper", "id": "keeper", "components": [{"type": "Holder", "count": 1, "text": "base", "target": "label"}]},
    {"include": "pieces/canvas.json"},
    {"name": "Door", "position": [1, 2, 3], "children": [{"name": "Knob"}]}]})";
constexpr const char* kCanvas = R"({"entities": [
    {"name": "Canvas", "id": "canvas", "layer": "UI", "children": [
        {"name": "Panel", "children": [
            {"name": "Label", "id": "label", "components": [{"type": "Holder", "text": "hi", "target": "keeper"}]}]},
        {"include": "pieces/badge.json"}]}]})";
// Badge sets its own layer although it ends up under the UI canvas, and Pin sets none, which tests
// the layer rules across an include.
constexpr const char* kBadge = R"({"entities": [
    {"name": "Badge", "layer": "Walls", "components": [{"type": "Probe", "label": "badge"}], "children": [{"name": "Pin"}]}]})";
// A path is the chain of names from the root. With "component" the values go into that component,
// its enabled flag included; without it they are keys of the entity. Label comes from an included
// piece, so a change must also reach entities that the base itself only includes.
constexpr const char* kVariant = R"({"variantOf": "base.json", "name": "Changed", "changes": [
    {"path": "Keeper", "component": "Holder", "set": {"count": 5, "text": "changed"}},
    {"path": "Door/Knob", "set": {"active": false, "position": [0, 1, 0]}},
    {"path": "Canvas/Panel/Label", "component": "Holder", "set": {"enabled": false, "target": "canvas"}}]})";
// The expected result by hand: pieces in the place of their include entries, changes applied, and
// the inherited "UI" spelled out on Panel and Label. Pin stays without a layer, as "Walls" is not
// passed on.
constexpr const char* kWrittenOut = R"({"name": "Changed", "entities": [
    {"name": "Keeper", "id": "keeper", "components": [{"type": "Holder", "count": 5, "text": "changed", "target": "label"}]},
    {"name": "Canvas", "id": "canvas", "layer": "UI", "children": [
        {"name": "Panel", "layer": "UI", "children": [
            {"name": "Label", "id": "label", "layer": "UI",
             "components": [{"type": "Holder", "enabled": false, "text": "hi", "target": "canvas"}]}]},
        {"name": "Badge", "layer": "Walls", "components": [{"type": "Probe", "label": "badge"}], "children": [{"name": "Pin"}]}]},
    {"name": "Door", "position": [1, 2, 3], "children": [{"name": "Knob", "active": false, "position": [0, 1, 0]}]}]})";

TEST_F(ScenePieces, AVariantWithIncludedPiecesBuildsAsTheWrittenOutScene) {
    // base.json is not in the build list; it is reached only through variantOf.
    write("base.json", kBase);
    write("pieces/canvas.json", kCanvas);
    write("pieces/badge.json", kBadge);
    write("variant.json", kVariant);
    write("whole.json", kWrittenOut);
    const std::string whole = dumpLoaded("Whole");
    // Guards the comparison below, which would also hold if both loads failed with the same text.
    // Layer 1 is "UI".
    ASSERT_NE(whole.find("Label id=label tag=Untagged layer=1"), std::string::npos) << whole;
    EXPECT_EQ(dumpLoaded("Variant"), whole);
}

TEST_F(ScenePieces, ChildrenTakeTheirParentsLayerWhereTheBuildListPassesItOn) {
    write("whole.json", R"({"entities": [
        {"name": "Canvas", "layer": "UI", "children": [
            {"name": "Panel", "children": [{"name": "Text"}]},
            {"name": "World", "layer": "Walls", "children": [{"name": "Brick"}]},
            {"name": "Numbered", "layer": 1, "children": [{"name": "Leaf"}]}]},
        {"name": "Wall", "layer": "Walls", "children": [{"name": "Stone"}]},
        {"name": "Plain", "children": [{"name": "Child"}]}]})");
    ASSERT_TRUE(h->world().loadSceneNow("Whole"));
    // Text gets 1 through Panel, which itself only inherited it. World sets 2 for itself, but
    // Brick falls back to 0: "Walls" is not passed on, and the canvas's "UI" does not reach past
    // World. Numbered gives its layer as the number 1, which passes on just like the name.
    const std::map<std::string, int> expected = {
        {"Canvas/Panel", 1}, {"Canvas/Panel/Text", 1}, {"Canvas/World", 2}, {"Canvas/World/Brick", 0},
        {"Canvas/Numbered/Leaf", 1}, {"Wall/Stone", 0}, {"Plain/Child", 0}};
    for (const auto& [path, layer] : expected) EXPECT_EQ(h->entity(path).layer(), layer) << path;

    // A copy is built from the description, which carries the layer it took.
    engine::Entity* copy = h->world().copyEntity(h->entity("Canvas/Panel/Text"), {0, 0, 0}, engine::Quat{1, 0, 0, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->layer(), 1);
}

// An entity with `levels` levels of children, the deepest holding `innermost`.
std::string nestedEntities(std::size_t levels, const std::string& innermost) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) text += R"({"name": "L", "children": [)";
    text += innermost;
    for (std::size_t i = 0; i < levels; ++i) text += "]}";
    return text;
}

TEST_F(ScenePieces, BadPiecesAndVariantsFailNamingFileEntityAndField) {
    // These three files are shared by the cases; a case lists only the files it adds.
    write("base.json", kBase);
    write("pieces/canvas.json", kCanvas);
    write("pieces/badge.json", kBadge);
    // The files of one faulty scene, keyed by their path in the folder, and the fragments that
    // must all occur in the same error line.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<const char*> logged;
    };
    // The error has to name the file that holds the fault, not the one that was loaded: a bad
    // count in a piece is reported for pieces/p.json although case.json includes it. With stacked
    // variants it is the file that last set the value, so a bad text set in mid.json is blamed on
    // mid.json even when case.json changes another field of the same component. The nesting case
    // puts 50 levels inside 60; each file keeps to the limit of 100, but the assembled tree of 110
    // does not.
    const std::vector<Case> cases = {
        {"missing piece", {{"case.json", R"({"entities": [{"include": "pieces/none.json"}]})"}},
         {"case.json: entity 'entities[0]', field 'include'", "cannot read", "pieces/none.json"}},
        {"malformed piece", {{"case.json", R"({"entities": [{"include": "pieces/p.json"}]})"}, {"pieces/p.json", "{\"entities\": ["}},
         {"pieces/p.json: malformed JSON"}},
        {"piece that is no list of entities", {{"case.json", R"({"entities": [{"include": "pieces/p.json"}]})"}, {"pieces/p.json", R"({"entity": []})"}},
         {"pieces/p.json, field 'entity'"}},
        {"bad field in a piece",
         {{"case.json", R"({"entities": [{"include": "pieces/p.json"}]})"},
          {"pieces/p.json", R"({"entities": [{"name": "P", "components": [{"type": "Holder", "count": "x"}]}]})"}},
         {"pieces/p.json: entity 'P', component 'Holder', field 'count'"}},
        {"bad child in a piece",
         {{"case.json", R"({"entities": [{"include": "pieces/p.json"}]})"},
          {"pieces/p.json", R"({"entities": [{"name": "P", "children": [{"name": "Q", "layer": "Nope"}]}]})"}},
         {"pieces/p.json: entity 'P/Q', field 'layer'"}},
        {"bad entity after a piece",
         {{"case.json", R"({"entities": [{"include": "pieces/badge.json"}, {"name": "After", "colour": 1}]})"}},
         {"case.json: entity 'After', field 'colour'"}},
        {"include with more keys", {{"case.json", R"({"entities": [{"include": "pieces/badge.json", "name": "B"}]})"}},
         {"case.json: entity 'entities[0]', field 'name'", "stands alone"}},
        {"include leaving the folder", {{"case.json", R"({"entities": [{"include": "pieces/../../first.json"}]})"}},
         {"case.json: entity 'entities[0]', field 'include'", "leaves the scene folder"}},
        {"absolute include", {{"case.json", R"({"entities": [{"include": "/etc/hostname"}]})"}},
         {"case.json: entity 'entities[0]', field 'include'", "absolute path"}},
        {"cycle of included files",
         {{"case.json", R"({"entities": [{"include": "pieces/a.json"}]})"},
          {"pieces/a.json", R"({"entities": [{"name": "A", "children": [{"include": "pieces/b.json"}]}]})"},
          {"pieces/b.json", R"({"entities": [{"include": "pieces/a.json"}]})"}},
         {"pieces/b.json: entity 'entities[0]', field 'include'", "cycle of included files", "a.json -> ", "b.json -> "}},
        {"variant of itself", {{"case.json", R"({"variantOf": "case.json"})"}}, {"case.json, field 'variantOf'", "cycle of included files"}},
        {"variant of a missing scene", {{"case.json", R"({"variantOf": "gone.json"})"}}, {"case.json, field 'variantOf'", "cannot read"}},
        {"bad field in the base of a variant",
         {{"case.json", R"({"variantOf": "pieces/base.json"})"},
          {"pieces/base.json", R"({"entities": [{"name": "K", "components": [{"type": "Holder", "count": "x"}]}]})"}},
         {"pieces/base.json: entity 'K', component 'Holder', field 'count'"}},
        {"unknown key of a variant", {{"case.json", R"({"variantOf": "base.json", "entities": []})"}}, {"case.json, field 'entities'"}},
        {"change of a missing entity", {{"case.json", R"({"variantOf": "base.json", "changes": [{"path": "Door/Handle", "set": {"active": false}}]})"}},
         {"case.json: entity 'changes[0]', field 'path'", "no entity at 'Door/Handle'"}},
        {"change of an unknown field",
         {{"case.json", R"({"variantOf": "base.json", "changes": [{"path": "Keeper", "component": "Holder", "set": {"nope": 1}}]})"}},
         {"case.json: entity 'Keeper', component 'Holder', field 'nope'", "unknown field of Holder"}},
        {"change of a component the entity lacks",
         {{"case.json", R"({"variantOf": "base.json", "changes": [{"path": "Keeper", "component": "Probe", "set": {"label": "x"}}]})"}},
         {"case.json: entity 'Keeper', component 'Probe', field 'component'", "no Probe"}},
        {"change setting a bad value",
         {{"case.json", R"({"variantOf": "base.json", "changes": [{"path": "Keeper", "component": "Holder", "set": {"count": "many"}}]})"}},
         {"case.json: entity 'Keeper', component 'Holder', field 'count'", "whole number"}},
        {"piece that nests the tree past the limit",
         {{"case.json", R"({"entities": [)" + nestedEntities(60, R"({"include": "pieces/deep.json"})") + "]}"},
          {"pieces/deep.json", R"({"entities": [)" + nestedEntities(50, "") + "]}"}},
         {"pieces/deep.json: entity 'L/L/L/", "children nest deeper than 100 levels of entities"}},
        {"piece that is a folder", {{"case.json", R"({"entities": [{"include": "pieces"}]})"}},
         {"case.json: entity 'entities[0]', field 'include'", "pieces is a folder, not a scene file"}},
        {"change setting a bad entity key",
         {{"case.json", R"({"variantOf": "base.json", "changes": [{"path": "Door", "set": {"layer": "Nope"}}]})"}},
         {"case.json: entity 'Door', field 'layer'", "unknown layer"}},
        {"bad child in the base of a variant",
         {{"case.json", R"({"variantOf": "pieces/base.json"})"},
          {"pieces/base.json", R"({"entities": [{"name": "K", "children": [{"name": "C", "layer": "Nope"}]}]})"}},
         {"pieces/base.json: entity 'K/C', field 'layer'"}},
        {"bad field of a piece in the base of a variant",
         {{"case.json", R"({"variantOf": "pieces/base.json"})"},
          {"pieces/base.json", R"({"entities": [{"name": "K"}, {"include": "pieces/p.json"}]})"},
          {"pieces/p.json", R"({"entities": [{"name": "P", "components": [{"type": "Holder", "count": "x"}]}]})"}},
         {"pieces/p.json: entity 'P', component 'Holder', field 'count'"}},
        {"bad field of a piece a piece includes",
         {{"case.json", R"({"entities": [{"include": "pieces/p.json"}]})"},
          {"pieces/p.json", R"({"entities": [{"include": "pieces/q.json"}]})"},
          {"pieces/q.json", R"({"entities": [{"name": "Q", "components": [{"type": "Holder", "count": "x"}]}]})"}},
         {"pieces/q.json: entity 'Q', component 'Holder', field 'count'"}},
        {"bad field in the base of a variant's base",
         {{"case.json", R"({"variantOf": "mid.json"})"}, {"mid.json", R"({"variantOf": "pieces/base.json"})"},
          {"pieces/base.json", R"({"entities": [{"name": "K", "components": [{"type": "Holder", "count": "x"}]}]})"}},
         {"pieces/base.json: entity 'K', component 'Holder', field 'count'"}},
        {"bad value a variant's base set",
         {{"case.json", R"({"variantOf": "mid.json", "changes": [{"path": "Keeper", "component": "Holder", "set": {"count": 7}}]})"},
          {"mid.json", R"({"variantOf": "base.json", "changes": [{"path": "Keeper", "component": "Holder", "set": {"text": 3}}]})"}},
         {"mid.json: entity 'Keeper', component 'Holder', field 'text'"}},
        {"bad value set again over a variant's base",
         {{"case.json", R"({"variantOf": "mid.json", "changes": [{"path": "Keeper", "component": "Holder", "set": {"count": "many"}}]})"},
          {"mid.json", R"({"variantOf": "base.json", "changes": [{"path": "Keeper", "component": "Holder", "set": {"count": 2}}]})"}},
         {"case.json: entity 'Keeper', component 'Holder', field 'count'"}},
        {"change of an entity key it may not set",
         {{"case.json", R"({"variantOf": "base.json", "changes": [{"path": "Door", "set": {"name": "Gate"}}]})"}},
         {"case.json: entity 'Door', field 'name'"}},
    };
    for (const auto& c : cases) {
        for (const auto& [name, text] : c.files) write(name, text);
        h->log().clear();
        EXPECT_FALSE(h->world().loadSceneNow("Case")) << c.what;
        // The failed load must leave the running scene in place, with its entity still to be
        // found.
        EXPECT_EQ(h->world().activeScene()->name(), "First") << c.what;
        EXPECT_NE(h->world().findPath("Loader"), nullptr) << c.what;
        // Reading the last line of an empty log would be undefined behaviour. The empty text
        // instead makes the fragment checks below fail under the name of the case.
        const std::string error = h->log().lines().empty() ? "" : h->log().lines().back().text;
        for (const char* fragment : c.logged) EXPECT_NE(error.find(fragment), std::string::npos) << c.what << ": " << error;
        // Keeps one case's files from being picked up by the next. The shared files stay, since no
        // case lists them under their paths.
        for (const auto& [name, text] : c.files) std::filesystem::remove(folder / name);
    }
}

}  // namespace
