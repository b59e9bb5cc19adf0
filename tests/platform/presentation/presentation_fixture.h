/*
 * Shared ground for the presentation tests: the base fixture installs the system, loads the named
 * resources and registers the recorder, and a derived fixture or test then loads its own scene.
 * That order matters because scenes refer to clips, mixers and component types by name. Tests look
 * at results in three ways: through the components, through the calls the recorder kept, and
 * through the lines the observer logged.
 */
#pragma once

// A test world with the presentation layer, a small set of resources and a
// recorder component whose named methods scene data can bind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/world.h"
#include "presentation/presentation_system.h"
#include "presentation/resource_library.h"
#include "testing/harness.h"

namespace presentation_test {

// Notes every bound call it receives, in order.
class Recorder : public engine::Component {
public:
    // Grows until a test clears it, so a test with several phases has to empty it in between.
    std::vector<std::string> calls;

    // The strings given here are the names that scene data puts under "method"; a changed string
    // breaks the scenes that use it, whatever the C++ function is called.
    static void describe(engine::TypeBuilder<Recorder>& type) {
        type.method("Mark", &Recorder::Mark)
            .method("MarkText", &Recorder::MarkText)
            .method("MarkFloat", &Recorder::MarkFloat)
            .method("MarkBool", &Recorder::MarkBool)
            .method("MarkInt", &Recorder::MarkInt);
    }
    void Mark() { calls.push_back("mark"); }
    void MarkText(const std::string& text) { calls.push_back("text:" + text); }
    // std::to_string writes six decimals, so 0.5 is noted as "float:0.500000".
    void MarkFloat(float value) { calls.push_back("float:" + std::to_string(value)); }
    void MarkBool(bool value) { calls.push_back(value ? "bool:true" : "bool:false"); }
    void MarkInt(int value) { calls.push_back("int:" + std::to_string(value)); }
};

// The lengths and wrap modes are part of the tests' arithmetic. "Walk", for instance, lasts 1 s
// and loops, so 1.5 s of play leaves it at 0.5, and a different length would break expectations in
// several files. Clips without a "wrap" end when their length is reached. The state "Look" has a
// length of its own and no clip.
inline const char* kResources = R"({
  "animationClips": {
    "Fade": {"length": 1.0}, "FadeIn": {"length": 0.5}, "FadeOut": {"length": 2.0},
    "Walk": {"length": 1.0, "wrap": "Loop"}, "Idle": {"length": 2.0, "wrap": "Loop"},
    "Swing": {"length": 1.0, "wrap": "PingPong"}, "Open": {"length": 1.0, "wrap": "Hold"}
  },
  "audioClips": {"Click": {"length": 0.25}, "Music": {"length": 10}, "Door": {"length": 1.0}},
  "textures": {"Sheet": {"width": 256, "height": 128}, "Emoji": {"width": 64, "height": 64}},
  "sprites": {"Bar": {"texture": "Sheet", "size": [200, 20]}, "Dot": {"size": [8, 8]}},
  "materials": {"Stone": {"colors": {"_EmissionColor": [1, 0.5, 0, 1]}, "floats": {"_EmissionStrength": 0},
                          "textures": {"_MainTex": "Sheet"}}},
  "curves": {"Ramp": {"keys": [{"time": 0, "value": 0, "out": 1}, {"time": 1, "value": 1, "in": 1}]}},
  "mixers": {"Main": {"parameters": {"MusicVolume": 0, "SFXVolume": -10}}},
  "animators": {"Chaser": {
    "parameters": [{"name": "Magnitude", "type": "Float"}, {"name": "Patrol", "type": "Bool"},
                   {"name": "HitID", "type": "Int", "default": 2}, {"name": "HitPlayer", "type": "Trigger"}],
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"},
               {"name": "Hit", "clip": "Fade"}, {"name": "Look", "length": 2, "loop": true}],
    "defaultState": "Idle",
    "transitions": [
      {"from": "Any", "to": "Hit", "conditions": [{"parameter": "HitPlayer"}]},
      {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Magnitude", "op": "Greater", "value": 0.1}]},
      {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Magnitude", "op": "Less", "value": 0.1}]},
      {"from": "Hit", "to": "Idle", "exitTime": 1}]}}
})";

class PresentationTest : public ::testing::Test {
protected:
    // Runs before the constructor of a derived fixture, so scenes loaded there already find the
    // resources and the Recorder type.
    PresentationTest() : system(engine::installPresentation(h.world())) {
        system.resources().loadText(kResources, "test-resources.json");
        h.world().types().add<Recorder>("Recorder");
    }

    // Lines the observer wrote to the log.
    std::vector<std::string> seen() const {
        std::vector<std::string> lines;
        // The const_cast lets this const method reach the log through the harness. rfind with
        // position 0 tests the start of the line only, and since no prefix is the beginning of
        // another, a line is added at most once.
        for (const auto& line : const_cast<engine::testing::Harness&>(h).log().lines())
            for (const char* prefix : {"panel ", "text: ", "clip: ", "sound: ", "timeline: "})
                if (line.level == engine::LogLevel::Debug && line.text.rfind(prefix, 0) == 0) lines.push_back(line.text);
        return lines;
    }
    // The message of a scene that fails to load.
    std::string loadError(const std::string& scene) {
        // Catches every standard exception, so the text of any such failure reaches the caller's
        // comparison.
        try {
            h.load(scene);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(it loaded)";
    }
    // Looks the component up in the current scene, which must hold an entity at that path with a
    // Recorder.
    Recorder& recorder(std::string_view path = "Rec") { return h.component<Recorder>(path); }

    // Must stay declared before the system: members are initialised in order of declaration, and
    // the system is created from this harness's world.
    engine::testing::Harness h;
    engine::PresentationSystem& system;
};

}  // namespace presentation_test
