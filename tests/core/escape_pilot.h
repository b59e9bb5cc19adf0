#pragma once

// A test-side player of "School Env": each frame it looks at the house (its own
// pose, Dorka's pose and whether she sees it, the doors, the keys, what its
// view ray finds) and decides what to press; it changes nothing in the world
// but the input. It walks routes planned over the navigation mesh, turns with
// the look axes, uses things with "Interact", and runs to a bed or chest and
// hides when Dorka comes near, leaving with "Unhide" once she has gone.
//
//   EscapePilot pilot(world);   // installs its input source
//   for (;;) { pilot.decide(); harness.step(); }

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "core/door.h"
#include "core/enemy.h"
#include "core/hide_place.h"
#include "core/interact.h"
#include "core/inventory.h"
#include "core/player_controller.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/input_source.h"
#include "engine/math.h"
#include "engine/world.h"
#include "physics/navigation_agent.h"
#include "physics/navigation_world.h"
#include "script_recorder.h"

namespace escape_pilot {

using engine::Vec3;

// The pilot's hands on the touch controls: the axes it holds and the buttons it
// taps (down in one frame, up in the next), applied at the frame's input step.
class PilotInput final : public engine::InputSource {
public:
    struct Controls {
        float horizontal = 0, vertical = 0;  // -1 to 1, as the joystick gives
        float lookX = 0, lookY = 0;          // look axes, as a drag gives
        std::vector<std::string> taps;
    };
    void set(Controls controls) { next_ = std::move(controls); }
    // Every change from now on also goes to `recorder` (not owned; null: none).
    void recordTo(ScriptRecorder* recorder) { recorder_ = recorder; }

    void applyUntil(double time, engine::Input& input, engine::ClickSink&) override {
        for (const std::string& button : held_) input.releaseButton(button);
        held_.clear();
        setAxis(time, input, "Horizontal", next_.horizontal);
        setAxis(time, input, "Vertical", next_.vertical);
        setAxis(time, input, "Mouse X", next_.lookX);
        setAxis(time, input, "Mouse Y", next_.lookY);
        for (const std::string& button : next_.taps) {
            input.pressButton(button);
            held_.push_back(button);
            if (recorder_) recorder_->tap(time, button);
        }
        next_.taps.clear();
    }

private:
    void setAxis(double time, engine::Input& input, const std::string& axis, float value) {
        input.setAxis(axis, value);
        if (recorder_) recorder_->axis(time, axis, value);
    }

    Controls next_;
    std::vector<std::string> held_;
    ScriptRecorder* recorder_ = nullptr;
};

inline Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}
inline float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(flat(b - a)); }
inline float wrapDegrees(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}
inline float yawOf(const Vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }

// Where the player stands on the floor to use something, and the point its view aims at.
struct Use {
    std::string what;     // for the pilot's notes
    Vec3 stand;
    Vec3 aim;
    engine::Entity* target = nullptr;  // the press counts when the view ray finds this or a child of it
};

// A walk with nothing to press at its end (out of the front door).
struct Walk {
    std::string what;
    Vec3 to;
};

class EscapePilot {
public:
    // The frame length the pilot plans with, in seconds.
    EscapePilot(engine::World& world, double frame) : world_(world), frame_(static_cast<float>(frame)) {
        for (std::size_t i = 0; i < std::size(kKeys); ++i) keys_[i] = world.findPath(kKeys[i]);
        auto input = std::make_unique<PilotInput>();
        input_ = input.get();
        world.setInputSource(std::move(input));
    }

    // What the pilot did, one line per decision that changed (for a failing test's message).
    const std::vector<std::string>& notes() const { return notes_; }
    // Writes the pilot's input, change by change, to `recorder` (not owned; it outlives the pilot's play).
    void recordTo(ScriptRecorder& recorder) { input_->recordTo(&recorder); }
    int hides() const { return hides_; }

    // Instead of the escape, for one frame: a walk toward `to` over the mesh,
    // looking where it goes; true once within `reach` (standing still).
    bool walkTo(const Vec3& to, float reach) {
        controls_ = {};
        const bool there = goTo(to, reach);
        input_->set(controls_);
        return there;
    }
    // Hands off the controls for one frame.
    void standStill() { input_->set({}); }

    void decide() {
        controls_ = {};
        PlayerController& p = player();
        if (p.locked && !caught_) {
            caught_ = true;
            fleeing_ = false;
            note("caught by Dorka");
        }
        if (!p.locked) caught_ = false;
        if (!p.entity().activeInHierarchy() || p.locked) {  // won, or in a catch: hands off
            input_->set(controls_);
            return;
        }
        if (p.hidePlace)
            decideHidden();
        else if (fleeing_ || inDanger())
            decideFlee();
        else
            decideQuest();
        input_->set(controls_);
    }

private:
    // ---- the house as the pilot sees it ------------------------------------------------------

    engine::Entity& at(const char* path) { return *world_.findPath(path); }
    PlayerController& player() { return *at("Player").component<PlayerController>(); }
    Enemy& dorka() { return *at("Dorka").component<Enemy>(); }
    Door& door(const char* path) { return *at(path).component<Door>(); }
    engine::Transform& camera() { return at("Player/Camera").transform(); }
    Vec3 me() { return player().transform().position(); }
    Vec3 her() { return dorka().transform().position(); }
    float herDistance() { return flatDistance(me(), her()); }

    bool inDanger() {
        Enemy& e = dorka();
        if (!e.entity().activeInHierarchy()) return false;
        const float distance = herDistance();
        if (e.seePlayer && distance < kSeenNear) return true;
        // Near, with nothing between: she will turn and see the player at any moment.
        return distance < kNear && e.PlayerRaycast();
    }

    // ---- the quest: what stands between the player and the front door ----------------------

    void decideQuest() {
        const std::optional<Use> use = nextUse();
        if (!legIsClear(use ? use->stand : kOutside) && waitOutOfHerWay()) return;
        if (waiting_) note("on with the escape");
        waiting_ = false;
        if (use) {
            goUse(*use);
            return;
        }
        goWalk({"out of the front door", kOutside});
    }

    // Where the quest takes the player next.
    Vec3 nextStand() {
        const std::optional<Use> use = nextUse();
        return use ? use->stand : kOutside;
    }

    // The walk from here to `to` keeps clear of where she is and of where she
    // walks to, and she is not after the player.
    bool legIsClear(const Vec3& to) { return legIsClear(me(), to); }
    bool legIsClear(const Vec3& from, const Vec3& to) {
        Enemy& e = dorka();
        if (!e.entity().activeInHierarchy()) return true;
        if (e.seePlayer || e.chasePlayer) return false;
        const Vec3 going = herGoal();
        engine::NavigationPath path = navigation().findPath(from, to);
        if (path.corners.empty()) path.corners = {from, to};
        if (path.corners.size() == 1) path.corners.push_back(to);
        // The rooms and the hall the walk passes through, sampled every half metre.
        unsigned passes = 0;
        for (std::size_t i = 1; i < path.corners.size(); ++i) {
            const Vec3& a = path.corners[i - 1];
            const Vec3& b = path.corners[i];
            if (nearSegment(her(), a, b) < kClearOfHer || nearSegment(going, a, b) < kClearOfHer) return false;
            const int samples = 1 + static_cast<int>(flatDistance(a, b) / 0.5f);
            for (int k = 0; k <= samples; ++k) passes |= areaBit(a + (b - a) * (static_cast<float>(k) / static_cast<float>(samples)));
        }
        return (passes & (areaBit(her()) | areaBit(going))) == 0;
    }

    // The part of the house a floor point is in, as one bit: the hall, or one
    // of the three rooms north or south of it.
    static unsigned areaBit(const Vec3& at) {
        if (at.z > kHallNorth) return 1u << (1 + (at.x < -4 ? 0 : at.x < 4 ? 1 : 2));
        if (at.z < kHallSouth) return 1u << (4 + (at.x < -6 ? 0 : at.x < 2 ? 1 : 2));
        return 1u;
    }

    // She is in the way of the next walk: into a hide place the player reaches
    // clear of her, or stand still where she is not headed. False: walk on.
    bool waitOutOfHerWay() {
        for (const HideSpot& spot : kHideSpots) {
            if (flatDistance(me(), spot.stand) > kWaitHideReach || !legIsClear(spot.stand)) continue;
            if (!waiting_) note(std::string("waiting for her to pass, in ") + spot.path);
            waiting_ = true;
            hideAt(spot);
            return true;
        }
        // No hide place on a clear walk: stand still (unheard) where she is not
        // headed, and let her pass.
        const unsigned hers = areaBit(her()) | areaBit(herGoal());
        if ((areaBit(me()) & hers) == 0 && herDistance() > kNear) {
            if (!waiting_) note("waiting for her to pass, standing still");
            waiting_ = true;
            return true;
        }
        return false;
    }

    Vec3 herGoal() {
        const engine::NavigationAgent* walk = at("Dorka").component<engine::NavigationAgent>();
        return walk && walk->enabled() && walk->hasDestination() ? walk->destination() : her();
    }

    std::optional<Use> nextUse() {
        const int held = at("Player").component<Inventory>()->CurrentItemID;
        Door& room = door(kRoomDoor);
        if (room.state == Door::DoorState::Closed) {
            if (!room.locked || held == 1) return useDoor("the room door", kRoomDoor, "SideA", kRoomDoorStand);
            return fetch(1, kRoomDrawer, kRoomDrawerStand);
        }
        Door& locker = door(kLocker);
        if (locker.state == Door::DoorState::Closed) {
            if (!locker.locked || held == 2) return useDoor("the locker", kLocker, "SideA", kLockerStand);
            return fetch(2, kKitchenDrawer, kKitchenDrawerStand);
        }
        Door& front = door(kMainDoor);
        if (front.state == Door::DoorState::Closed) {
            if (!front.locked || held == 3) return useDoor("the main door", kMainDoor, "SideB", kMainDoorStand);
            return fetch(3, nullptr, kLockerStand);
        }
        return std::nullopt;
    }

    Use useDoor(const char* what, const char* path, const char* side, Vec3 stand) {
        engine::Entity& sideEntity = *at(path).findChild(side);
        return {what, stand, sideEntity.transform().position(), &sideEntity};
    }

    // A key: out of its closed drawer first, then from where it lies (in the
    // drawer or locker, or on the floor after a drop).
    Use fetch(int key, const char* drawer, Vec3 standAtItsPlace) {
        engine::Entity& item = *keys_[static_cast<std::size_t>(key - 1)];
        const std::string name = "key " + std::to_string(key);
        if (drawer && door(drawer).state == Door::DoorState::Closed && within(item, at(drawer))) {
            engine::Entity& front = *at(drawer).findChild("Front");
            return {"the drawer of " + name, standAtItsPlace, front.transform().position(), &front};
        }
        const Vec3 lies = item.transform().position();
        Vec3 stand = standAtItsPlace;
        if (flatDistance(standAtItsPlace, lies) > 2.0f) {  // not where it was kept: stand a step short of it
            const Vec3 toward = flat(lies - me());
            const float length = glm::length(toward);
            stand = length > 0.01f ? lies - toward / length * 0.8f : me();
            if (auto onMesh = navigation().nearestPoint(stand, 1.0f)) stand = onMesh->position;
        }
        return {name, stand, lies, &item};
    }

    // ---- hiding --------------------------------------------------------------------------------

    struct HideSpot {
        const char* path;
        Vec3 stand;
        Vec3 aim;
    };

    void decideFlee() {
        if (!fleeing_) {
            fleeing_ = true;
            hideSpot_ = pickHideSpot();
            note(std::string("Dorka near (") + std::to_string(herDistance()) + " m" +
                 (dorka().seePlayer ? ", she sees me" : "") + "): running to " + hideSpot_->path);
        }
        const HideSpot& spot = *hideSpot_;
        if (herDistance() < kTooLate || passesHer(navigation().findPath(me(), spot.stand))) {
            // She is on the player, or between the player and the hide place: away from her first.
            runAway();
            return;
        }
        hideAt(spot);
    }

    void hideAt(const HideSpot& spot) {
        engine::Entity& place = at(spot.path);
        if (!goTo(spot.stand, 0.25f)) return;
        aimAt(spot.aim);
        // Hiding in her sight tells her where the player is: wait for a moment out of it.
        if (looksAt(place) && !dorka().seePlayer) {
            controls_.taps.push_back("Interact");
            ++hides_;
            hiddenFor_ = 0;
            goneFor_ = 0;
            note(std::string("hiding in ") + spot.path);
        }
    }

    bool passesHer(const engine::NavigationPath& path) {
        for (std::size_t i = 1; i < path.corners.size(); ++i)
            if (nearSegment(her(), path.corners[i - 1], path.corners[i]) < kPassBy) return true;
        return false;
    }
    static float nearSegment(const Vec3& point, const Vec3& a, const Vec3& b) {
        const Vec3 ab = flat(b - a);
        const float length2 = glm::dot(ab, ab);
        const float t = length2 > 1e-6f ? std::clamp(glm::dot(flat(point - a), ab) / length2, 0.0f, 1.0f) : 0.0f;
        return glm::length(flat(point - a) - ab * t);
    }

    // To the open spot farthest from her that the player reaches without passing her.
    void runAway() {
        const Vec3* best = nullptr;
        float bestScore = -1e9f;
        for (const Vec3& spot : kOpenSpots) {
            const engine::NavigationPath path = navigation().findPath(me(), spot);
            if (path.corners.empty() || passesHer(path)) continue;
            const float score = flatDistance(her(), spot) - 0.3f * path.length();
            if (score > bestScore) {
                bestScore = score;
                best = &spot;
            }
        }
        if (!best) return;
        note("running away from Dorka");
        goTo(*best, 0.3f);
    }

    const HideSpot* pickHideSpot() {
        const HideSpot* best = &kHideSpots[0];
        float bestMargin = -1e9f;
        for (const HideSpot& spot : kHideSpots) {
            // Time to reach it ahead of her, and a route that does not pass by her.
            const engine::NavigationPath mine = navigation().findPath(me(), spot.stand);
            const engine::NavigationPath hers = navigation().findPath(her(), spot.stand);
            float margin = hers.length() / kHerSpeed - mine.length() / kMySpeed;
            if (passesHer(mine)) margin -= 10;
            if (margin > bestMargin) {
                bestMargin = margin;
                best = &spot;
            }
        }
        return best;
    }

    void decideHidden() {
        fleeing_ = false;
        hiddenFor_ += frame_;
        const Enemy& e = dorka();
        const bool searching = e.chasePlayer || e.searchState != Enemy::SearchState::Free;
        if (!searching && herDistance() > kGone)
            goneFor_ += frame_;
        else
            goneFor_ = 0;
        const bool clear = legIsClear(player().hidePlace->outPlace->position(), nextStand());
        if (hiddenFor_ > 2.0f && goneFor_ > 1.0f && clear) {
            waiting_ = false;
            controls_.taps.push_back("Unhide");
            note("Dorka gone (" + std::to_string(herDistance()) + " m): out of hiding");
        } else if (hiddenFor_ > kLongestHide) {
            // She can stand at a hide place for good, following a player she
            // cannot see: out, and on with the escape past her.
            controls_.taps.push_back("Unhide");
            note("Dorka stays (" + std::to_string(herDistance()) + " m): out of hiding anyway");
        }
    }

    // ---- walking and looking -----------------------------------------------------------------

    void goUse(const Use& use) {
        if (use.what != lastGoal_) note("going to use " + use.what);
        lastGoal_ = use.what;
        if (!goTo(use.stand, 0.15f)) return;
        aimAt(use.aim);
        if (looksAt(*use.target) && pressCooldown_ <= 0) {
            controls_.taps.push_back("Interact");
            pressCooldown_ = 0.8f;  // a door's swing or a drawer's slide runs out first
            note("pressed Interact on " + use.what);
        }
        pressCooldown_ -= frame_;
    }

    void goWalk(const Walk& walk) {
        if (walk.what != lastGoal_) note("walking " + walk.what);
        lastGoal_ = walk.what;
        goTo(walk.to, 0.1f);
    }

    // Walks toward `to` along the mesh; true once within `reach` of it (standing still).
    bool goTo(const Vec3& to, float reach) {
        const Vec3 here = me();
        if (flatDistance(here, to) <= reach) {
            route_.clear();
            return true;
        }
        replanIn_ -= frame_;
        if (route_.empty() || replanIn_ <= 0 || flatDistance(routeEnd_, to) > 0.05f) plan(here, to);
        while (route_.size() > 1 && flatDistance(here, route_.front()) < 0.15f) route_.erase(route_.begin());
        Vec3 toward = flat(route_.front() - here);
        const float left = flatDistance(here, to);
        if (stuckCheck(here)) toward = glm::cross(toward, Vec3(0, wiggle_ ? 1.0f : -1.0f, 0));
        const float length = glm::length(toward);
        if (length < 1e-4f) return false;
        const Vec3 direction = toward / length;
        const float pace = std::clamp(left / 0.4f, 0.3f, 1.0f);
        const Vec3 forward = flat(player().transform().forward());
        const Vec3 right = flat(player().transform().right());
        controls_.vertical = glm::dot(direction, forward) * pace;
        controls_.horizontal = glm::dot(direction, right) * pace;
        turnTo(yawOf(direction), 0);
        return false;
    }

    void plan(const Vec3& from, const Vec3& to) {
        engine::NavigationPath path = navigation().findPath(from, to);
        route_ = path.corners.size() > 1 ? std::vector<Vec3>(path.corners.begin() + 1, path.corners.end())
                                         : std::vector<Vec3>{to};
        route_.back() = to;
        // The mesh keeps a body's radius from the walls and no more: a route
        // bent round a wall's end would rub it, so each bend keeps a hand's
        // breadth more away from what it bends round.
        Vec3 previous = from;
        for (std::size_t i = 0; i + 1 < route_.size(); ++i) {
            const Vec3 back = flat(previous - route_[i]), ahead = flat(route_[i + 1] - route_[i]);
            previous = route_[i];
            if (glm::length(back) < 0.01f || glm::length(ahead) < 0.01f) continue;
            const Vec3 inside = glm::normalize(back) + glm::normalize(ahead);
            if (glm::length(inside) > 0.01f) route_[i] -= glm::normalize(inside) * kBendMargin;
        }
        routeEnd_ = to;
        replanIn_ = 0.5f;
    }

    // True while the body has not got on for a second: then it sidesteps for half a second.
    bool stuckCheck(const Vec3& here) {
        if (sidestep_ > 0) {
            sidestep_ -= frame_;
            return true;
        }
        progressClock_ += frame_;
        if (progressClock_ < 1.0f) return false;
        const bool stuck = flatDistance(here, progressFrom_) < 0.3f;
        progressClock_ = 0;
        progressFrom_ = here;
        if (!stuck) return false;
        wiggle_ = !wiggle_;
        sidestep_ = 0.5f;
        note("stuck at (" + std::to_string(here.x) + ", " + std::to_string(here.z) + "): sidestepping");
        return true;
    }

    void aimAt(const Vec3& point) {
        const Vec3 view = point - camera().position();
        const float elevation = glm::degrees(std::atan2(view.y, glm::length(flat(view))));
        turnTo(yawOf(view), elevation, true);
    }

    // Look axes that turn the view toward a yaw and (when `pitch`) an elevation, at most kLookRate.
    void turnTo(float yaw, float elevation, bool pitch = false) {
        const float sensitivity = player().mouseSensetivity;
        if (sensitivity <= 0) return;
        const float perUnit = sensitivity * frame_;  // degrees a look axis of 1 turns in a frame
        const float limit = kLookRate / sensitivity;
        const float yawError = wrapDegrees(yaw - yawOf(flat(player().transform().forward())));
        controls_.lookX = std::clamp(yawError / perUnit, -limit, limit);
        const Vec3 view = camera().forward();
        const float current = glm::degrees(std::atan2(view.y, glm::length(flat(view))));
        const float target = pitch ? elevation : 0.0f;
        controls_.lookY = std::clamp((target - current) / perUnit, -limit, limit);
    }

    // The view ray finds `target` (or a part of it), and the view has come to rest.
    bool looksAt(const engine::Entity& target) {
        if (std::abs(controls_.lookX) > 0.05f || std::abs(controls_.lookY) > 0.05f) return false;
        const Interact* hand = at("Player/Camera").component<Interact>();
        const engine::Entity* found = hand->RayCastCheck();
        return found && within(*found, target);
    }

    static bool within(const engine::Entity& entity, const engine::Entity& root) {
        for (const engine::Entity* e = &entity; e; e = e->parent())
            if (e == &root) return true;
        return false;
    }

    engine::NavigationWorld& navigation() { return *world_.system<engine::NavigationWorld>(); }

    void note(std::string text) {
        if (notes_.empty() || notes_.back().find(text) == std::string::npos)
            notes_.push_back(std::to_string(world_.time().time) + " s: " + std::move(text));
    }

    // The three quest keys where the scene keeps them; taken and dropped, they move out of these paths.
    static constexpr const char* kKeys[] = {"House/Rooms/PlayerRoom/Dresser/Drawer/Key1",
                                            "House/Rooms/Kitchen/Cupboard/Drawer/Key2", "House/Rooms/TvLounge/Locker/Key3"};
    static constexpr const char* kRoomDrawer = "House/Rooms/PlayerRoom/Dresser/Drawer";
    static constexpr const char* kKitchenDrawer = "House/Rooms/Kitchen/Cupboard/Drawer";
    static constexpr const char* kRoomDoor = "House/Doorways/PlayerRoomDoorway/RoomDoor";
    static constexpr const char* kLocker = "House/Rooms/TvLounge/Locker/LockerDoor";
    static constexpr const char* kMainDoor = "House/Doorways/FrontDoorway/MainDoor";
    // Floor spots in front of what the quest uses.
    static constexpr Vec3 kRoomDrawerStand{-10, 0, 6.3f};
    static constexpr Vec3 kRoomDoorStand{-8, 0, 3.3f};
    static constexpr Vec3 kKitchenDrawerStand{-2.5f, 0, 6.3f};
    static constexpr Vec3 kLockerStand{9.9f, 0, 5.5f};
    static constexpr Vec3 kMainDoorStand{10.6f, 0, 0.5f};
    static constexpr Vec3 kOutside{14.8f, 0, 0.5f};
    static constexpr HideSpot kHideSpots[] = {
        {"HidePlaces/Bed", {-7.5f, 0, 6.5f}, {-6, 0.45f, 6.5f}},
        {"HidePlaces/Chest", {10.5f, 0, -5.3f}, {10.5f, 0.6f, -6.6f}},
    };
    // Spots to run to in the open: the hall's ends and middle, the rooms' far corners.
    static constexpr Vec3 kOpenSpots[] = {{-10.5f, 0, 0.5f}, {0, 0, 0.5f}, {10, 0, 0.5f},   {-10.5f, 0, 7},
                                          {-1, 0, 7},        {10, 0, 7},   {-10.5f, 0, -7}, {-2, 0, -7},
                                          {9, 0, -3}};
    static constexpr float kPassBy = 2.0f;  // a route this near her passes her
    static constexpr float kNear = 4.5f;     // Dorka this near with a clear line is danger,
    static constexpr float kSeenNear = 8;    // or this near when she sees the player;
    static constexpr float kGone = 9;        // this far, not searching, she has gone
    static constexpr float kTooLate = 2.5f;
    static constexpr float kLongestHide = 60;
    static constexpr float kClearOfHer = 4;
    static constexpr float kHallNorth = 2, kHallSouth = -1;  // the hall's walls     // a walk this near her, or where she goes, is in her way
    static constexpr float kWaitHideReach = 30;  // a hide place this near is worth waiting in  // seconds in hiding before the pilot gives up waiting
    static constexpr float kMySpeed = 3;   // the player's walk, m/s
    static constexpr float kHerSpeed = 2.5f;
    static constexpr float kLookRate = 360;     // the fastest the pilot turns its view, degrees/s
    static constexpr float kBendMargin = 0.2f;  // metres more than the mesh keeps from a wall at a bend

    engine::World& world_;
    float frame_;
    engine::Ref<engine::Entity> keys_[3];
    PilotInput* input_ = nullptr;  // owned by the world
    PilotInput::Controls controls_;
    std::vector<std::string> notes_;
    std::string lastGoal_;
    std::vector<Vec3> route_;
    Vec3 routeEnd_{0, 0, 0};
    float replanIn_ = 0;
    float pressCooldown_ = 0;
    Vec3 progressFrom_{0, 0, 0};
    float progressClock_ = 0;
    float sidestep_ = 0;
    bool wiggle_ = false;
    bool fleeing_ = false;
    bool waiting_ = false;
    bool caught_ = false;
    const HideSpot* hideSpot_ = nullptr;
    float hiddenFor_ = 0;
    float goneFor_ = 0;
    int hides_ = 0;
};

}  // namespace escape_pilot
