/*
 * Checks how named resources are read from JSON text, folders, scenes and code, and how curves are
 * evaluated. Faulty data must throw an error that names the file, the entry and the field, and a
 * failed load must leave nothing behind. References between resources are resolved across the
 * files of a folder, while a name defined twice is refused. Scene components then point at the
 * loaded resources by name, so a wrong name, or a world with no presentation layer, makes the
 * scene load fail.
 */
#include <unistd.h>

#include <fstream>

#include "presentation/resource_fields.h"

#include "presentation_fixture.h"

using presentation_test::PresentationTest;

namespace {

struct BadResource {
    const char* what;
    const char* text;
    const char* message;  // a part of the error
};

TEST(ResourceFiles, BadEntriesFailWithFileEntryAndField) {
    // Each row breaks one rule and gives the part of the message that identifies it. In the curve
    // row the times run 1 then 0, so key 1 is the one reported; in the state and transition rows
    // the index in the field path, such as 'states[0].clip', counts from 0.
    const BadResource cases[] = {
        {"malformed", "{", "bad.json: malformed JSON"},
        {"unknown section", R"({"sounds": {}})", "bad.json: field 'sounds': unknown section"},
        {"missing length", R"({"animationClips": {"Fade": {}}})", "bad.json: animation clip 'Fade', field 'length': missing"},
        {"negative length", R"({"animationClips": {"Fade": {"length": -1}}})", "animation clip 'Fade', field 'length': a length cannot be negative"},
        {"zero loop", R"({"animationClips": {"Spin": {"length": 0, "wrap": "Loop"}}})", "a repeating clip needs a length above 0"},
        {"bad wrap", R"({"animationClips": {"Fade": {"length": 1, "wrap": "Bounce"}}})", "field 'wrap': unknown choice 'Bounce'"},
        {"text length", R"({"audioClips": {"Click": {"length": "short"}}})", "audio clip 'Click', field 'length': expected a number"},
        {"silent sound", R"({"audioClips": {"Click": {"length": 0}}})", "a sound needs a length above 0"},
        {"unknown key", R"({"textures": {"T": {"width": 1, "depth": 2}}})", "texture 'T', field 'depth': unknown key"},
        {"missing texture", R"({"sprites": {"S": {"texture": "Nope"}}})", "sprite 'S', field 'texture': no texture named 'Nope'"},
        {"bad colour", R"({"materials": {"M": {"colors": {"_Tint": [2, 0, 0]}}}})", "material 'M', field 'colors._Tint': colour parts lie from 0 to 1"},
        {"curve order", R"({"curves": {"C": {"keys": [{"time": 1, "value": 0}, {"time": 0, "value": 1}]}}})",
         "curve 'C', field 'keys': key 1 must come later than key 0"},
        {"no states", R"({"animators": {"A": {"parameters": []}}})", "animator 'A', field 'states': an animator needs at least one state"},
        {"state clip", R"({"animators": {"A": {"states": [{"name": "S", "clip": "Nope"}]}}})", "field 'states[0].clip': no animation clip named 'Nope'"},
        {"transition target", R"({"animators": {"A": {"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "T", "exitTime": 1}]}}})",
         "field 'transitions[0].to': no state named 'T'"},
        {"trigger op", R"({"animators": {"A": {"parameters": [{"name": "P", "type": "Trigger"}], "states": [{"name": "S"}],
            "transitions": [{"from": "Any", "to": "S", "conditions": [{"parameter": "P", "op": "Greater"}]}]}}})",
         "bools and triggers are tested with If or IfNot"},
    };
    for (const auto& c : cases) {
        // A new library for each row keeps names such as "Fade" or "A" from meeting an entry of an
        // earlier row.
        engine::ResourceLibrary library;
        try {
            library.loadText(c.text, "bad.json");
            // Reached only when the load did not throw, which is itself the failure.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const engine::ResourceDataError& e) {
            // The text is searched for rather than compared whole, so a row may leave out the file
            // name or other parts it does not care about.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(ResourceFiles, AFaultKeepsNothingOfItsLoadAndNamesMayCrossFiles) {
    engine::ResourceLibrary library;
    // The texture is valid and only the sprite is at fault, which makes T the witness that a load
    // is all or nothing.
    EXPECT_THROW(library.loadText(R"({"textures": {"T": {"width": 4}}, "sprites": {"S": {"texture": "Gone"}}})", "one.json"),
                 engine::ResourceDataError);
    EXPECT_EQ(library.texture("T"), nullptr) << "the good entry of a failed load is not kept";

    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("dorka-resources-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the folder is read. The sprite's file sorts before its texture's, so a reference may
    // come ahead of the file that defines it.
    std::ofstream(folder / "a.json") << R"({"sprites": {"Hand": {"texture": "HandSheet"}}})";
    std::ofstream(folder / "b.json") << R"({"textures": {"HandSheet": {"width": 64, "height": 32}}})";
    library.loadFolder(folder);
    ASSERT_NE(library.sprite("Hand"), nullptr);
    EXPECT_EQ(library.sprite("Hand")->texture, library.texture("HandSheet")) << "a sprite may name a texture of another file";
    EXPECT_EQ(library.sprite("Hand")->size, engine::Vec2(64, 32)) << "the size defaults to the texture's";

    std::ofstream(folder / "c.json") << R"({"textures": {"HandSheet": {"width": 1}}})";
    // The first library already holds Hand and HandSheet. An empty one makes sure the clash
    // reported is the one between b.json and c.json.
    engine::ResourceLibrary fresh;
    try {
        fresh.loadFolder(folder);
        ADD_FAILURE() << "a name defined twice loaded";
    } catch (const engine::ResourceDataError& e) {
        EXPECT_NE(std::string(e.what()).find("also defined in"), std::string::npos) << e.what();
    }
    // The folder goes before the last check, which needs a path that no longer exists.
    std::filesystem::remove_all(folder);
    EXPECT_THROW(fresh.loadFolder(folder), engine::ResourceDataError) << "a missing folder is an error";
}

TEST_F(PresentationTest, AMissingResourceNameFailsTheSceneLoadNamingTheField) {
    const std::string message = loadError(R"({"entities": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "Nope"}]}]})");
    EXPECT_NE(message.find("entity 'Speaker', component 'AudioSource', field 'clip': no audio clip named 'Nope'"), std::string::npos)
        << message;
    // The failed load must not leave the entity in the world, even though only one of its fields
    // was wrong.
    EXPECT_EQ(h.world().findPath("Speaker"), nullptr);
}

TEST(ResourceFields, NamingResourcesWithoutThePresentationLayerIsALoadError) {
    engine::testing::Harness bare;
    // The component types are registered by hand, so the scene gets past its type names and fails
    // only where a resource name must be looked up.
    engine::registerPresentationTypes(bare.world().types());
    try {
        bare.load(R"({"entities": [{"name": "S", "components": [{"type": "AudioSource", "clip": "Click"}]}]})");
        ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("presentation layer is not installed"), std::string::npos) << e.what();
    }
}

struct CurveCase {
    const char* what;
    engine::Curve curve;
    float time;
    float value;
};

TEST(Curves, HermiteSegmentsAndWrapModes) {
    using engine::Curve;
    using engine::CurveKey;
    using engine::CurveWrap;
    // A key reads time, value, slope in, slope out. A segment uses the out slope of its first key
    // and the in slope of its second, so the outermost slopes have no effect on these curves
    // between their keys.
    const Curve flat({{0, 0, 0, 0}, {1, 1, 0, 0}});
    const Curve sloped({{0, 0, 0, 1}, {1, 1, 1, 0}});
    const Curve steep({{0, 0, 0, 3}, {1, 1, 0, 0}});
    const Curve step({{0, 0, 0, INFINITY}, {1, 1, 0, 0}});
    const Curve looping({{0, 0, 0, 0}, {2, 1, 0, 0}}, CurveWrap::Clamp, CurveWrap::Loop);
    const Curve bouncing({{0, 0, 0, 0}, {2, 1, 0, 0}}, CurveWrap::PingPong, CurveWrap::PingPong);
    // With u the part of the segment passed, the value share is 3u² - 2u³ and the share of the
    // first slope is u³ - 2u² + u. At u = 0.25 these are 0.15625 and 0.140625, so a start slope of
    // 3 gives 0.578125. On the curves 2 s long, time 3 becomes 1 both when looping (3 - 2) and
    // when running back (4 - 3), and -1 mirrors to 1; each is the middle, 0.5.
    const CurveCase cases[] = {
        {"flat tangents ease in and out (smoothstep)", flat, 0.25f, 0.15625f},
        {"... through the middle", flat, 0.5f, 0.5f},
        {"slopes of 1 give a straight line", sloped, 0.3f, 0.3f},
        {"a steep start overshoots early", steep, 0.25f, 0.15625f + 0.140625f * 3},
        {"an infinite slope holds the first value", step, 0.99f, 0},
        {"... and jumps at the key", step, 1, 1},
        {"before the first key clamps", flat, -3, 0},
        {"after the last key clamps", flat, 7, 1},
        {"a looping end starts over", looping, 3, 0.5f},
        {"a ping-pong end runs back", bouncing, 3, 0.5f},
        {"a ping-pong start mirrors", bouncing, -1, 0.5f},
        {"no keys read 0", Curve(), 5, 0},
        {"one key is constant", Curve({{2, 4, 0, 0}}), -1, 4},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.evaluate(c.time), c.value, 1e-5f) << c.what;
    // Two keys at one time would leave a segment of no length to divide by, so the constructor
    // refuses them.
    EXPECT_THROW(Curve({{1, 0, 0, 0}, {1, 1, 0, 0}}), std::invalid_argument) << "two keys at one time";
}

TEST_F(PresentationTest, CurvesComeFromTheResourcesOrFromTheSceneItself) {
    // A component made for this test: its one curve field takes either the name of a library curve
    // or a whole curve written in the scene.
    struct CurveHolder : engine::Component {
        engine::Curve bob;
        static void describe(engine::TypeBuilder<CurveHolder>& type) { type.field("bob", &CurveHolder::bob); }
    };
    // The type must be known before the load, since the scene refers to it by name.
    h.world().types().add<CurveHolder>("CurveHolder");
    h.load(R"({"entities": [{"name": "Named", "components": [{"type": "CurveHolder", "bob": "Ramp"}]},
        {"name": "Inline", "components": [{"type": "CurveHolder", "bob": {"keys": [{"time": 0, "value": 2}, {"time": 4, "value": 6, "in": 1}],
                                                                           "postWrap": "Loop"}}]}]})");
    EXPECT_NEAR(h.component<CurveHolder>("Named").bob.evaluate(0.5f), 0.5f, 1e-6f);
    // The last key's own time still reads its value, 6; wrapping to the start would read 2.
    EXPECT_NEAR(h.component<CurveHolder>("Inline").bob.evaluate(4), 6, 1e-6f);
    // The keys span 4 s and the end loops, so 5 becomes 5 - 4 = 1.
    EXPECT_NEAR(h.component<CurveHolder>("Inline").bob.evaluate(5), h.component<CurveHolder>("Inline").bob.evaluate(1), 1e-6f);
    EXPECT_NE(loadError(R"({"entities": [{"name": "E", "components": [{"type": "CurveHolder", "bob": {"keys": [{"value": 1}]}}]}]})")
                  .find("field 'bob.keys[0]': a key needs \"time\""),
              std::string::npos);
}

}  // namespace

namespace {

// Resources made in code are filed under their own names (a move into the
// table must not leave the key behind).
TEST(ResourceLibraryAdd, EachKindIsFoundUnderItsName) {
    engine::ResourceLibrary library;
    library.add(engine::AnimationClip{.name = "Walk", .length = 1});
    library.add(engine::AudioClip{.name = "Click", .length = 0.1f});
    library.add(engine::Texture{.name = "Wood", .width = 4, .height = 4});
    library.add(engine::Sprite{.name = "Knob"});
    // Materials and mixers are handed over as shared pointers, the other kinds by value.
    library.add(std::make_shared<engine::Material>("Paint"));
    library.add(std::make_shared<engine::AudioMixer>("Master"));
    library.add(engine::AnimatorController{.name = "Door"});
    EXPECT_TRUE(library.animationClip("Walk"));
    EXPECT_TRUE(library.audioClip("Click"));
    EXPECT_TRUE(library.texture("Wood"));
    EXPECT_TRUE(library.sprite("Knob"));
    EXPECT_TRUE(library.material("Paint"));
    EXPECT_TRUE(library.mixer("Master"));
    EXPECT_TRUE(library.animator("Door"));
    EXPECT_FALSE(library.audioClip("")) << "nothing is filed under an empty name";
}

}  // namespace
