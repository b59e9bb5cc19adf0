#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/type_registry.h"
#include "physics/layer_mask.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class DoorSiders;
class GameControll;
class Inventory;
class Lock;
class MissionPickup;
class PlayerController;

// The player's hand in the house, on the player's view object (its position
// and forward direction aim the ray). Each frame a short ray decides which
// action icon and mission button to show and colours the crosshair; a press of
// the touch button "Interact" acts on what the ray finds. It also owns the
// popup text every house popup goes through (SpecificText) and shows the
// current quest, or the tease goal, when the scene starts.
class Interact : public engine::Component {
public:
    float rayDistance = 2;
    engine::LayerMask interactLayers;
    std::string interactTag = "Interact";
    engine::Ref<Inventory> inventory;
    engine::Ref<engine::Entity> interactButton;   // the use icon
    engine::Ref<engine::Entity> interactButton2;  // the pick-up icon
    engine::Ref<engine::Entity> interactButton3;  // the dart icon
    engine::Ref<engine::Image> interactTarget;    // the crosshair
    engine::Ref<PlayerController> player;         // found at creation on the entity of `inventory`
    engine::Ref<engine::Entity> popupTextBg;      // switched off and on to restart its show clip
    engine::Ref<engine::Text> popupText;
    // Entry 0: a door that stays locked; entries 2 and up: drawer messages; entry 1 is unused.
    std::vector<std::string> popupMsgs;
    bool tease = false;

    // The quest text of each quest step 0 to 5.
    static constexpr std::array<std::string_view, 6> kQuestTexts{
        "Find the Key of Room Door!",
        "Open the Door with key!",
        "Find the Key of the Locker!",
        "Open the Locker in the Tv Launge with key",
        "Pick up the Key from the Locker!",
        "Open the main door with key and run Outside!",
    };
    static constexpr std::string_view kTeaseGoal = "Tease Dorka until he Let you Go Out! Don't let her chase you!";
    static constexpr engine::Color kCrosshairOnTarget{0, 1, 0, 1};
    static constexpr engine::Color kCrosshairIdle{1, 1, 1, 1};

    static void describe(engine::TypeBuilder<Interact>& type);

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    // Restarts the popup background and shows `text` on it.
    void SpecificText(const std::string& text);
    // The quest text of the house's quest step when it is 0 to 5; nothing otherwise.
    void QuestText();
    void QuestTextTease();
    // The interactable entity in reach along the view, or none.
    engine::Entity* RayCastCheck() const;

private:
    // The icons and mission buttons for what the ray found.
    void ShowActionsFor(const engine::Entity& target) const;
    void ShowNothingInReach() const;
    void ShowMissionButtonOf(const MissionPickup& pickup) const;
    void SetCrosshair(const engine::Color& colour) const;
    // The unlimited ray on the default ray layers: green on a balloon, white on nothing.
    void CheckBalloonInView() const;

    // A press of "Interact" on `target`, by the first rule that fits.
    void Press(engine::Entity& target);
    void PickUp(engine::Entity& target, Inventory& hand) const;
    void OpenLock(Lock& lock, Inventory& hand) const;
    void UseDoorSide(DoorSiders& side, Inventory& hand);
    void TakeThrowable(engine::Entity& target, Inventory& hand) const;
    void ShowDrawerMessage();
    void ShowLockedDoorMessage();

    void ReportMissingReferences() const;
};
