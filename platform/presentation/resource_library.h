#pragma once

// The named resources that scene data refers to: animation clips, sounds,
// textures, sprites, materials, curves, mixers and animator state machines.
// They are read from JSON resource files (every *.json of the resource
// folder, normally scenes/resources/), each an object with any of these
// sections, every section an object from names to entries:
//
//   {"animationClips": {"Fade": {"length": 1.5, "wrap": "Once"}},       wrap: Once, Loop, PingPong, Hold
//    "audioClips":     {"DoorOpen": {"length": 1.2}},                    seconds at pitch 1
//    "textures":       {"Emoji1": {"width": 128, "height": 128}},
//    "sprites":        {"Hand": {"texture": "HandSheet", "size": [64, 64], "pivot": [0.5, 0.5]}},
//    "materials":      {"Stone": {"colors":   {"_EmissionColor": [1, 0.5, 0, 1]},
//                                 "floats":   {"_EmissionStrength": 0},
//                                 "textures": {"_MainTex": "StoneTex"}}},
//    "curves":         {"Bob": {"keys": [{"time": 0, "value": 0, "in": 0, "out": 1}, {"time": 1, "value": 0.5}],
//                               "preWrap": "Clamp", "postWrap": "Loop"}},      in/out: slopes, default 0
//    "mixers":         {"Main": {"parameters": {"MusicVolume": 0, "SFXVolume": 0}}},
//    "animators":      {"Chaser": {
//                         "parameters": [{"name": "Magnitude", "type": "Float", "default": 0},
//                                        {"name": "HitPlayer", "type": "Trigger"}],
//                         "states": [{"name": "Idle", "clip": "ChaserIdle"},
//                                    {"name": "Wait", "length": 2, "loop": true, "speed": 1}],
//                         "defaultState": "Idle",
//                         "transitions": [{"from": "Any", "to": "Hit", "conditions": [{"parameter": "HitPlayer"}]},
//                                         {"from": "Idle", "to": "Walk",
//                                          "conditions": [{"parameter": "Magnitude", "op": "Greater", "value": 0.1}]},
//                                         {"from": "Hit", "to": "Idle", "exitTime": 1}]}}}
//
// Names are unique per section across all files. Entries may refer to entries
// of other sections and other files (a sprite's texture, a state's clip). Any
// fault fails the whole load with a ResourceDataError naming the file, the
// entry and the field, and nothing of that load is kept.

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/animation_clip.h"
#include "presentation/animator_controller.h"
#include "presentation/audio_clip.h"
#include "presentation/audio_mixer.h"
#include "presentation/curve.h"
#include "presentation/material.h"
#include "presentation/sprite.h"
#include "presentation/texture.h"

namespace engine {

class ResourceDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ResourceLibrary {
public:
    // Reads every *.json in the folder (in name order) as one load. A folder
    // that does not exist is an error.
    void loadFolder(const std::filesystem::path& folder);
    void loadFile(const std::filesystem::path& file);
    void loadText(const std::string& text, const std::string& fileForErrors);

    // Entries made in code (tests, run-time content); a name already taken is replaced.
    void add(AnimationClip clip);
    void add(AudioClip clip);
    void add(Texture texture);
    void add(Sprite sprite);
    void add(std::shared_ptr<Material> material);
    void add(Curve curve);
    void add(std::shared_ptr<AudioMixer> mixer);
    void add(AnimatorController controller);

    // Empty when there is no such entry.
    AnimationClipRef animationClip(std::string_view name) const { return find(clips_, name); }
    AudioClipRef audioClip(std::string_view name) const { return find(sounds_, name); }
    TextureRef texture(std::string_view name) const { return find(textures_, name); }
    SpriteRef sprite(std::string_view name) const { return find(sprites_, name); }
    MaterialRef material(std::string_view name) const { return find(materials_, name); }
    std::shared_ptr<const Curve> curve(std::string_view name) const { return find(curves_, name); }
    AudioMixerRef mixer(std::string_view name) const { return find(mixers_, name); }
    AnimatorControllerRef animator(std::string_view name) const { return find(animators_, name); }

    // Where the entries came from, for error messages: "scenes/resources/ui.json, ...".
    std::string sources() const;

private:
    template <class T>
    using Table = std::map<std::string, std::shared_ptr<T>, std::less<>>;
    template <class T>
    static std::shared_ptr<T> find(const Table<T>& table, std::string_view name) {
        const auto it = table.find(name);
        return it == table.end() ? nullptr : it->second;
    }

    friend class ResourceLoad;
    void loadDocuments(const std::vector<std::pair<std::string, std::string>>& files);

    Table<const AnimationClip> clips_;
    Table<const AudioClip> sounds_;
    Table<const Texture> textures_;
    Table<const Sprite> sprites_;
    Table<Material> materials_;
    Table<const Curve> curves_;
    Table<AudioMixer> mixers_;
    Table<const AnimatorController> animators_;
    std::vector<std::string> files_;
};

}  // namespace engine
