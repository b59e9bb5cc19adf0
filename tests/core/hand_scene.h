#pragma once

// A small scene for the player's hand: the player object with its inventory
// (two hand positions below the view, the second with a clip player), the view
// with the interaction layer and the main camera, the popup and icons, the
// item records, and a switched-off house controller that owns the mission
// buttons and forwards popups. Tests add their own targets in front of the
// view, which looks along +Z from (x, 1, 0); `aimAt(x)` moves the player.
// The touch button "Interact" is pressed through its on-screen button.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/button_controll.h"
#include "core/game_controll.h"
#include "core/interact.h"
#include "core/inventory.h"
#include "engine/world.h"
#include "house_statics.h"
#include "physics/physics.h"
#include "presentation/image.h"
#include "presentation/presentation_system.h"
#include "presentation/text.h"
#include "runner/game_types.h"
#include "testing/harness.h"
#include "testing/scene_json.h"

namespace hand_scene {

using nlohmann::json;

inline constexpr int kHeldLayer = 9;
inline constexpr int kWorldLayer = 0;
inline constexpr int kOtherLayer = 4;

inline const char* kResources = R"({
  "animationClips": {
    "KeyTurn": {"length": 1}, "PopupShow": {"length": 2},
    "OpenA": {"length": 0.5}, "OpenB": {"length": 0.5}, "CloseA": {"length": 0.5}, "CloseB": {"length": 0.5},
    "TryOpen": {"length": 0.5}, "LockFall": {"length": 0.5}
  },
  "audioClips": {"Pick": {"length": 0.3}, "Open": {"length": 0.3}, "Close": {"length": 0.3},
                 "Try": {"length": 0.3}, "Unlock": {"length": 0.3}}
})";

using engine::testing::vec;
inline constexpr engine::testing::EntityBuilder entity{.idFromName = true};

// A box in front of the view at `x`, `z` ahead, tagged "Interact" unless `extra` says otherwise.
inline json target(const std::string& name, float x, json components, json extra = json::object(), float z = 1.5f) {
    components.push_back({{"type", "BoxCollider"}, {"size", json::array({0.5, 0.5, 0.5})}});
    json base = {{"tag", "Interact"}};
    if (!extra.is_null()) base.update(extra);
    return entity(name, {x, 1, z}, std::move(components), std::move(base));
}

inline json kinematicBody() { return {{"type", "RigidBody"}, {"isKinematic", true}}; }

inline json item(int itemID) { return {{"type", "Item"}, {"itemID", itemID}, {"itemName", "Thing"}, {"pickupSound", "Pick"}}; }

// An item lying in front of the view at `x`.
inline json itemTarget(const std::string& name, float x, int itemID) {
    return target(name, x, json::array({item(itemID), kinematicBody()}));
}

inline json record(const std::string& name, int id, int handPosID) {
    return {{"name", name}, {"id", id}, {"handPosID", handPosID}};
}

// Ids 1 to 9 are held at hand 0, but for id 5, held at hand 1.
inline json defaultRecords() {
    json records = json::array();
    for (int id = 1; id <= 9; ++id) records.push_back(record("Item" + std::to_string(id), id, id == 5 ? 1 : 0));
    return records;
}

struct SceneOptions {
    json interactFields = json::object();
    json inventoryFields = json::object();
    json records = defaultRecords();
    bool mainCamera = true;
};

inline std::vector<json> sceneEntities(const SceneOptions& o) {
    json interact = {{"type", "Interact"}, {"rayDistance", 2}, {"interactLayers", json::array({kWorldLayer})},
                     {"interactTag", "Interact"}, {"inventory", "Player"}, {"interactButton", "UseIcon"},
                     {"interactButton2", "PickIcon"}, {"interactButton3", "DartIcon"}, {"interactTarget", "Crosshair"},
                     {"popupTextBg", "PopupBackground"}, {"popupText", "PopupText"},
                     {"popupMsgs", json::array({"It is locked.", "unused", "Nothing here.", "Just dust."})}};
    interact.update(o.interactFields);
    json inventory = {{"type", "Inventory"}, {"handsPos", json::array({"Hand0", "Hand1"})}, {"database", "Database"},
                      {"itemCameraLayerID", kHeldLayer}, {"itemLayerID", kWorldLayer}, {"DropButton", "DropIcon"}};
    inventory.update(o.inventoryFields);
    json house = {{"type", "GameControll"}, {"enabled", false}, {"inventory", "Player"}, {"playerInteract", "View"},
                  {"carEnterBtn", "CarButton"}, {"heliEnterBtn", "HeliButton"}, {"gunButton2", "GunButton"},
                  {"musicButton", "MusicButton"}};
    const json hands = json::array(
        {entity("Hand0", {0.3f, -0.2f, 0.5f}),
         entity("Hand1", {-0.3f, -0.2f, 0.5f},
                json::array({{{"type", "ClipPlayer"}, {"clips", json::array({"KeyTurn"})}, {"playOnEnable", false}}}),
                {{"rotation", vec({0, 90, 0})}})});
    json viewComponents = json::array({interact});
    if (o.mainCamera) viewComponents.push_back({{"type", "Camera"}});
    const json view = entity("View", {0, 1, 0}, viewComponents,
                             {{"tag", o.mainCamera ? "MainCamera" : "Untagged"}, {"children", hands}});
    const json image = json::array({{{"type", "Image"}}});
    return {
        entity("House", {0, -50, 0}, json::array({house})),
        entity("Database", {0, -50, 0}, json::array({{{"type", "ItemsDatabase"}, {"Items", o.records}}})),
        entity("Player", {0, 0, 0}, json::array({inventory}), {{"tag", "Player"}, {"children", json::array({view})}}),
        entity("InteractButton", {0, -50, 0}, json::array({{{"type", "ButtonControll"}, {"Name", "Interact"}}})),
        entity("PopupBackground", {0, -50, 0},
               json::array({{{"type", "ClipPlayer"}, {"clips", json::array({"PopupShow"})}, {"defaultClip", "PopupShow"}}})),
        entity("PopupText", {0, -50, 0}, json::array({{{"type", "Text"}}})),
        entity("UseIcon", {0, -50, 0}, image),
        entity("PickIcon", {0, -50, 0}, image),
        entity("DartIcon", {0, -50, 0}, image),
        entity("DropIcon", {0, -50, 0}, image),
        entity("Crosshair", {0, -50, 0}, image),
        entity("CarButton", {0, -50, 0}),
        entity("HeliButton", {0, -50, 0}),
        entity("GunButton", {0, -50, 0}),
        entity("MusicButton", {0, -50, 0}),
    };
}

class HandScene : public ::testing::Test {
protected:
    HandScene() {
        engine::installPhysics(h.world());
        engine::installPresentation(h.world()).resources().loadText(kResources, "hand-scene-resources.json");
        runner::installGameTypes(h.world());
    }
    void SetUp() override { resetHouseStatics(); }
    void TearDown() override { resetHouseStatics(); }

    // A fresh log and the scene with `more` entities; then one frame, so the
    // first-frame steps have run.
    void load(const std::vector<json>& more = {}, const SceneOptions& options = {}) {
        h.log().clear();
        std::vector<json> all = sceneEntities(options);
        all.insert(all.end(), more.begin(), more.end());
        h.load(json{{"entities", all}}.dump());
        h.step();
    }

    // An entity by name, wherever it hangs (a taken item moves below a hand).
    engine::Entity& named(const std::string& name) {
        engine::Entity* found = h.world().findByName(name);
        if (!found) throw std::runtime_error("no entity named '" + name + "'");
        return *found;
    }
    Interact& interact() { return h.component<Interact>("Player/View"); }
    Inventory& inventory() { return h.component<Inventory>("Player"); }
    GameControll& house() { return h.component<GameControll>("House"); }
    engine::Transform& hand(int index) { return h.entity("Player/View/Hand" + std::to_string(index)).transform(); }
    const std::string& popup() { return h.component<engine::Text>("PopupText").text(); }
    bool active(const std::string& path) { return h.entity(path).activeSelf(); }
    engine::Color crosshair() { return h.component<engine::Image>("Crosshair").color; }

    // Turns the view onto the box at `x`; the next frame's ray sees it.
    void aimAt(float x) { h.entity("Player").transform().setPosition({x, 0, 0}); }
    // One frame in which the on-screen "Interact" button goes down and up.
    void press() {
        ButtonControll& button = h.component<ButtonControll>("InteractButton");
        button.SetDownState();
        button.SetUpState();
        h.step();
    }

    engine::testing::Harness h;
};

}  // namespace hand_scene
