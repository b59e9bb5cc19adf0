// The house controller's mission launch, the car mission and the carried
// throwables.
//
// Whether a start costs an ad depends on the stored tutorial step of the
// mission list. Two kinds of ad stand in front of a mission: a plain
// interstitial, shown while the mission starts at once, and an interstitial
// with a reward callback, after whose close the mission starts.

#include <cstddef>
#include <string>

#include "core/analytics_events.h"
#include "core/constants.h"
#include "core/game_controll.h"
#include "core/interact.h"
#include "core/player_controller.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "missions/mission_selector.h"
#include "monetisation/ads_manager.h"
#include "monetisation/reward_user_delegate.h"
#include "physics/rigid_body.h"
#include "presentation/presentation_system.h"

namespace {

// Used as an impulse along the camera's forward direction, so the speed gained is 15 divided by
// the body's mass: a 0.5 mass dart leaves at 30 units per second.
constexpr float kDartThrowImpulse = 15;
constexpr int kCarReward = 100;
// Seconds between the congratulation popup and CarExit. CarMissionCompleted also relies on this
// wait, since a further finish is ignored while the exit is pending.
constexpr double kCarExitDelay = 1.5;


// The body of a held throwable; an object without one is reported once per
// call site and handled without physics.
engine::RigidBody* bodyOf(engine::Entity& item) {
    engine::RigidBody* body = item.component<engine::RigidBody>();
    if (!body) item.world().log().error("'" + item.path() + "' is carried as a throwable but has no RigidBody");
    return body;
}

// Frees a held object where it is: a free body again, no longer a child of the hold point.
void release(engine::Entity& item) {
    if (engine::RigidBody* body = bodyOf(item)) body->setKinematic(false);
    // The `true` keeps the world pose, so the object stays where it was held instead of jumping
    // when its parent goes.
    item.setParent(nullptr, true);
}

// Holds `item` at the hold point, still and kinematic.
void hold(engine::Entity& item, engine::Transform* holdPoint) {
    // The body turns kinematic before the hold point is checked, so without a hold point the item
    // freezes in place and keeps its current parent.
    if (engine::RigidBody* body = bodyOf(item)) body->setKinematic(true);
    if (!holdPoint) return;
    item.setParent(&holdPoint->entity(), false);
    item.transform().setLocalPosition({0, 0, 0});
    // The quaternion is written w first, so this is the identity: the item lines up exactly with
    // the hold point.
    item.transform().setLocalRotation({1, 0, 0, 0});
}

}  // namespace

void GameControll::describeMissions(engine::TypeBuilder<GameControll>& type) {
    type.field("missionSelector", &GameControll::missionSelector);
    // The strings are the names the methods are called by. "CarExit" is also spelled out in
    // CarMissionCompleted for the delayed call, so both must change together.
    type.method("OnGunActivate", &GameControll::OnGunActivate)
        .method("OnPress_SmallBall", &GameControll::OnPress_SmallBall)
        .method("OnPress_DartMission", &GameControll::OnPress_DartMission)
        .method("ColorBook", &GameControll::ColorBook)
        .method("OnPress_PianoMode", &GameControll::OnPress_PianoMode)
        .method("OnPress_HeliMode", &GameControll::OnPress_HeliMode)
        .method("CarEnter", &GameControll::CarEnter)
        .method("GunActivated", &GameControll::GunActivated)
        .method("SmallBallMission", &GameControll::SmallBallMission)
        .method("DartMission", &GameControll::DartMission)
        .method("ColorScene", &GameControll::ColorScene)
        .method("PianoMode", &GameControll::PianoMode)
        .method("HeliMode", &GameControll::HeliMode)
        .method("OnGunDeactivate", &GameControll::OnGunDeactivate)
        .method("CarExit", &GameControll::CarExit)
        .method("CarMissionCompleted", &GameControll::CarMissionCompleted)
        .method("AddItem", &GameControll::AddItem)
        .method("DropItem", &GameControll::DropItem)
        .method("AddItemBall", &GameControll::AddItemBall)
        .method("DropItemBall", &GameControll::DropItemBall);
}

// ---- launch ----------------------------------------------------------------------

int GameControll::TutorialStep() const {
    return Constants::Getprefs(world().settings(), Constants::CurrentTutorialNum);
}

void GameControll::LaunchAfterInterstitial(void (GameControll::*start)()) {
    // When this test fails the mission does not start at all, unlike the ShowInter launches. It
    // also guards the next line, because it is true only if the ad manager was found.
    if (!RewardedAdsAllowed()) return;
    mediation->ShowInterstitial(RewardUserDelegate::bind(*this, start));
}

// Steps 0 to 2 start the gun at once. From step 3 the start waits for the interstitial to close,
// so without a network the press does nothing.
void GameControll::OnGunActivate() {
    if (TutorialStep() < 3)
        GunActivated();
    else
        LaunchAfterInterstitial(&GameControll::GunActivated);
}

void GameControll::OnPress_SmallBall() {
    // Step 3 still starts without an ad; step 4 is the first to call ShowInter. The mission starts
    // in the same call either way.
    if (TutorialStep() > 3) ShowInter();
    SmallBallMission();
}

void GameControll::OnPress_DartMission() {
    if (TutorialStep() > 4) ShowInter();
    DartMission();
}

// There is no tutorial step test here, so every launch goes through the interstitial and needs the
// ad manager and the network.
void GameControll::ColorBook() { LaunchAfterInterstitial(&GameControll::ColorScene); }

void GameControll::OnPress_PianoMode() { LaunchAfterInterstitial(&GameControll::PianoMode); }

void GameControll::OnPress_HeliMode() {
    if (TutorialStep() < 2) {
        // This is a reference to HeliManager::launchedFromTutorial, a static, so the value
        // outlives the house scene. It has to be set before HeliMode asks for the next scene.
        isHeliFromTutorial = true;
        if (MissionSelector* list = missionSelector.get()) list->MissionCompleted();
        HeliMode();
    } else {
        LaunchAfterInterstitial(&GameControll::HeliMode);
    }
}

// ---- the missions ------------------------------------------------------------------

void GameControll::PlaceBody(const engine::Ref<engine::Transform>& stand) {
    const engine::Transform* from = stand.get();
    PlayerController* p = player.get();
    // Both ends are checked first, so the body is never moved by half: a missing stand or player
    // leaves it where it was.
    if (!from || !p) return;
    // Local values are copied as they are, so the body lands on the stand only if the parents of
    // both share the same frame.
    p->transform().setLocalPosition(from->localPosition());
    p->transform().setLocalRotation(from->localRotation());
}

void GameControll::SetViewPitch(float degrees) {
    // The whole local rotation is replaced, so any yaw or roll the view had is reset to zero as
    // well.
    if (Interact* view = playerInteract.get()) view->transform().setLocalEulerAngles({degrees, 0, 0});
}

void GameControll::GunActivated() {
    setActive(gun, true);
    setActive(gunButton, true);
    setActive(gunButton2, false);
    setActive(gunDeactivateButton, true);
    const int count = static_cast<int>(gunPlayerPos.size());
    // An empty list gives -1, which matches neither branch. Only stands 0 and 1 have a text and a
    // pitch; with three stands, a pick of 2 would switch the gun on and leave the player in place.
    const int pick = count > 0 ? world().random().rangeInt(0, count) : -1;
    if (pick == 1) {
        SpecificText("Shoot the Bottles with Gun!");
        PlaceBody(gunPlayerPos[1]);
        SetViewPitch(0);
    } else if (pick == 0) {
        SpecificText("Shoot the Ballons with Gun!");
        PlaceBody(gunPlayerPos[0]);
        SetViewPitch(-30);
    }
    logAnalyticsEvent(world(), "Gun_Mission_Start");
}

void GameControll::SmallBallMission() {
    PlaceBody(smallBallPlayerPos);
    // AddItem also puts the gun away. With no ball set it returns early, yet the body, the view
    // and the event are still handled.
    AddItem(firstSmallBall.get());
    SetViewPitch(0);
    logAnalyticsEvent(world(), "Ball_Mission_Start");
}

void GameControll::DartMission() {
    PlaceBody(dartPlayerPos);
    AddItem(firstDart.get());
    SetViewPitch(-15);
    logAnalyticsEvent(world(), "Dart_Mission_Start");
}

void GameControll::ColorScene() {
    // The overlay checks this name against the build list, so it must be the same name that is
    // loaded on the next line.
    ShowLoadingFor("Album");
    world().loadScene("Album");
    logAnalyticsEvent(world(), "Color_Mission_Start");
}

void GameControll::PianoMode() {
    world().loadScene("Piano Game");
    logAnalyticsEvent(world(), "Piano_Mission_Start");
}

void GameControll::HeliMode() { world().loadScene("Heli"); }

// Also run by AddItem and AddItemBall, so picking up a throwable puts the gun away.
void GameControll::OnGunDeactivate() {
    setActive(gun, false);
    setActive(gunButton, false);
    setActive(gunDeactivateButton, false);
}

// ---- the car ---------------------------------------------------------------------

void GameControll::CarEnter() {
    if (TutorialStep() > 0) ShowInter();
    // The player's whole entity is off during the drive; CarExit switches it on again together
    // with the control panel.
    if (PlayerController* p = player.get()) p->entity().setActive(false);
    setActive(gameControllPanel, false);
    setActive(carCanvas, true);
    setActive(carCam, true);
    setActive(carPickups, true);
    logAnalyticsEvent(world(), "Car_Mission_Start");
}

void GameControll::CarExit() {
    setActive(carCanvas, false);
    setActive(carCam, false);
    if (PlayerController* p = player.get()) p->entity().setActive(true);
    setActive(gameControllPanel, true);
    setActive(carPickups, false);
    logAnalyticsEvent(world(), "Car_Mission_End");
}

void GameControll::CarMissionCompleted() {
    // One finish pays once: a second finish event while the exit is still on
    // its way (the car crossing the line again) pays nothing more.
    if (hasPendingCall("CarExit")) return;
    SpecificText("Congratulations!You have Completed Car Mission");
    // The pending call itself marks the finish as paid. Once CarExit has run, a later drive can
    // earn the reward again.
    callLater("CarExit", kCarExitDelay);
    Constants::AddCash(world().settings(), kCarReward);
}

// ---- carried throwables ---------------------------------------------------------------

void GameControll::AddItem(engine::Entity* ItemGO) {
    GameControll* house = instance.get();
    if (!ItemGO || !house) return;
    // The previous item is freed before the reference is replaced; otherwise it would stay
    // kinematic under the hold point with nothing left pointing to it.
    if (engine::Entity* held = CurrentItem.get()) release(*held);
    CurrentItem = ItemGO;
    hold(*ItemGO, house->dartPos.get());
    setActive(house->dropBallButton, false);
    setActive(house->dropDartButton, true);
    house->OnGunDeactivate();
}

void GameControll::AddItemBall(engine::Entity* ItemGO) {
    GameControll* house = instance.get();
    if (!ItemGO || !house) return;
    CurrentItem = ItemGO;
    hold(*ItemGO, house->dartPos.get());
    setActive(house->dropButton, false);
    setActive(house->dropBallButton, true);
    house->OnGunDeactivate();
}

void GameControll::DropItem() {
    engine::Entity* item = CurrentItem.get();
    if (!item) return;
    engine::RigidBody* body = bodyOf(*item);
    // A kinematic body ignores forces, so this must come before the impulse.
    if (body) body->setKinematic(false);
    item->setParent(nullptr, true);
    if (body) {
        body->setUseGravity(true);
        // Without a main camera there is no direction to throw in, and the item simply falls under
        // gravity.
        if (const engine::Transform* camera = engine::mainCameraTransform(world()))
            body->addForce(camera->forward() * kDartThrowImpulse, engine::ForceMode::Impulse);
    }
    if (GameControll* house = instance.get()) setActive(house->dropButton, false);
    CurrentItem.reset();
}

void GameControll::DropItemBall() {
    engine::Entity* item = CurrentItem.get();
    if (!item) return;
    engine::RigidBody* body = bodyOf(*item);
    if (body) {
        body->setUseGravity(true);
        body->setKinematic(false);
    }
    item->setParent(nullptr, true);
    // Normalizing a zero vector would give NaN, hence the length test. With throwForce 2 and
    // direction (0, 3, 1), whose length is about 3.16, the impulse is about (0, 1.90, 0.63),
    // whichever way the camera looks.
    if (body && glm::length(throwDirection) > 0.00001f)
        body->addForce(throwForce * glm::normalize(throwDirection), engine::ForceMode::Impulse);
    if (GameControll* house = instance.get()) setActive(house->dropBallButton, false);
    // Clearing the reference makes a second press return at the top, so one ball gets one impulse.
    CurrentItem.reset();
}
