#pragma once

// A restless player, as an input source of the world: taps on whatever button
// or toggle is on screen (found live, so new scene content joins by itself)
// and at random screen points, drags, walks and looks with the touch-control
// axes, presses the touch-control buttons, leaves the app and comes back, and
// loses the network for a while. Every tap goes through the UI hit test, as a
// finger's does. While a full-screen ad covers the app the finger waits.

#include <random>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/component.h"
#include "engine/device.h"
#include "engine/entity.h"
#include "engine/input.h"
#include "engine/input_source.h"
#include "engine/world.h"
#include "presentation/button.h"
#include "presentation/presentation_system.h"
#include "presentation/toggle.h"
#include "soak_record.h"

namespace soak {

class SoakPlayer final : public engine::InputSource {
public:
    using Rng = std::mt19937;

    // `world` must outlive the player; `record` gets one note per action,
    // timed from `startedAt` seconds (when this run of the app began).
    SoakPlayer(engine::World& world, Rng& rng, SoakRecord& record, double startedAt)
        : world_(world), rng_(rng), record_(record), startedAt_(startedAt) {}

    void applyUntil(double sinceStart, engine::Input& input, engine::ClickSink& clicks) override {
        const double time = startedAt_ + sinceStart;
        finishTouches(time, input);
        if (awayUntil_ >= 0) {
            if (time >= awayUntil_) comeBack(time, clicks);
            return;  // out of the app: nothing reaches it
        }
        if (offlineUntil_ >= 0 && time >= offlineUntil_) goOnline(time);
        if (time < nextAction_) return;
        nextAction_ = time + std::exponential_distribution<double>(1 / kMeanPause)(rng_);
        // Over a full-screen ad the finger reaches nothing of the game, but
        // the home button still takes the player out of the app.
        if (!world_.focused()) {
            if (percent() < 5) leave(time, clicks);
            return;
        }
        act(time, input, clicks);
    }

private:
    static constexpr double kMeanPause = 0.35;  // seconds between two actions, on average
    static constexpr const char* kTouchButtons[] = {"Interact", "Crouch", "Drop", "Unhide", "Pause"};

    double uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(rng_); }
    int percent() { return std::uniform_int_distribution<int>(0, 99)(rng_); }
    glm::vec2 anyPoint() {
        const engine::PresentationSystem* presentation = engine::PresentationSystem::of(world_);
        const engine::Vec2 screen = presentation ? presentation->screenSize() : engine::Vec2{1920, 1080};
        return {static_cast<float>(uniform(0, screen.x)), static_cast<float>(uniform(0, screen.y))};
    }
    template <class List>
    const auto& pick(const List& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(rng_)];
    }

    // What the player does, by mood: one while roaming the house (mostly
    // walking and looking, now and then a tap), one while fiddling with the
    // screen (mostly taps); the weights are in hundredths.
    enum Action { TapControl, TapPoint, Drag, Walk, Look, TouchButton, Leave, Offline, kActions };
    static constexpr int kRoaming[kActions] = {4, 4, 4, 42, 30, 14, 1, 1};
    static constexpr int kFiddling[kActions] = {30, 18, 10, 12, 10, 16, 2, 2};

    void act(double time, engine::Input& input, engine::ClickSink& clicks) {
        if (time >= moodUntil_) {
            roaming_ = percent() < 60;
            moodUntil_ = time + uniform(10, 60);
        }
        switch (draw(roaming_ ? kRoaming : kFiddling)) {
            case TapControl: tapControl(time, clicks); break;
            case TapPoint: tapPoint(time, input); break;
            case Drag: startDrag(time, input); break;
            case Walk: moveAxes(time, input, kWalk); break;
            case Look: moveAxes(time, input, kLook); break;
            case TouchButton: pressTouchButton(time, input); break;
            case Leave: leave(time, clicks); break;
            default: goOffline(time); break;
        }
    }

    Action draw(const int (&weights)[kActions]) {
        int roll = percent();
        for (int action = 0; action < kActions; ++action) {
            if (roll < weights[action]) return static_cast<Action>(action);
            roll -= weights[action];
        }
        return Offline;
    }

    // A button or toggle that is live now, tapped at its place on screen.
    void tapControl(double time, engine::ClickSink& clicks) {
        std::vector<engine::Component*> controls;
        for (auto* button : world_.findAll<engine::Button>()) controls.push_back(button);
        for (auto* toggle : world_.findAll<engine::Toggle>()) controls.push_back(toggle);
        if (controls.empty()) return;
        const std::string path = pick(controls)->entity().path();
        record_.note(time, "tap on " + path);
        clicks.click(path);
    }

    void tapPoint(double time, engine::Input& input) {
        if (dragUntil_ >= 0) return;
        const glm::vec2 at = anyPoint();
        record_.note(time, "tap at (" + std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) + ")");
        input.movePointer(at);
        input.pointerPress();
        releaseTap_ = true;
    }

    void startDrag(double time, engine::Input& input) {
        if (dragUntil_ >= 0 || releaseTap_) return;
        const glm::vec2 from = anyPoint();
        dragTo_ = anyPoint();
        dragUntil_ = time + uniform(0.2, 2);
        record_.note(time, "drag from (" + std::to_string(int(from.x)) + ", " + std::to_string(int(from.y)) + ") to (" +
                               std::to_string(int(dragTo_.x)) + ", " + std::to_string(int(dragTo_.y)) + ")");
        input.movePointer(from);
        input.pointerPress();
    }

    // Releases a tap one frame after its press; moves a drag on and ends it.
    void finishTouches(double time, engine::Input& input) {
        if (releaseTap_) {
            input.pointerRelease();
            releaseTap_ = false;
        }
        if (dragUntil_ < 0) return;
        const glm::vec2 at = input.pointerPosition();
        input.movePointer(at + (dragTo_ - at) * 0.2f);
        if (time >= dragUntil_) {
            input.pointerRelease();
            dragUntil_ = -1;
        }
    }

    // A pair of touch-control axes: both at rest now and then, else anywhere within `reach`.
    struct AxisPair {
        const char* what;
        const char* first;
        const char* second;
        double reach;
        int restPercent;
    };
    static constexpr AxisPair kWalk{"walk", "Horizontal", "Vertical", 1, 25};
    static constexpr AxisPair kLook{"look", "Mouse X", "Mouse Y", 8, 30};

    void moveAxes(double time, engine::Input& input, const AxisPair& axes) {
        const bool rest = percent() < axes.restPercent;
        const float first = rest ? 0 : static_cast<float>(uniform(-axes.reach, axes.reach));
        const float second = rest ? 0 : static_cast<float>(uniform(-axes.reach, axes.reach));
        record_.note(time, std::string(axes.what) + " " + std::to_string(first) + ", " + std::to_string(second));
        input.setAxis(axes.first, first);
        input.setAxis(axes.second, second);
    }

    void pressTouchButton(double time, engine::Input& input) {
        const std::string name = pick(kTouchButtons);
        record_.note(time, "press " + name);
        // Down in this frame and up in it: a tap of the button.
        input.pressButton(name);
        input.releaseButton(name);
    }

    void leave(double time, engine::ClickSink& clicks) {
        awayUntil_ = time + (percent() < 80 ? uniform(0.2, 5) : uniform(5, 30));
        record_.note(time, "leave the app");
        clicks.playerFocus(false);
    }

    void comeBack(double time, engine::ClickSink& clicks) {
        awayUntil_ = -1;
        record_.note(time, "come back to the app");
        clicks.playerFocus(true);
    }

    void goOffline(double time) {
        if (offlineUntil_ >= 0) return;
        offlineUntil_ = time + uniform(1, 60);
        record_.note(time, "network off");
        world_.device().setReachability(engine::Reachability::NotReachable);
    }

    void goOnline(double time) {
        offlineUntil_ = -1;
        record_.note(time, "network on");
        world_.device().setReachability(percent() < 50 ? engine::Reachability::ViaLocalNetwork
                                                       : engine::Reachability::ViaCarrier);
    }

    engine::World& world_;
    Rng& rng_;
    SoakRecord& record_;
    double startedAt_;
    double nextAction_ = 0;  // times: seconds of the whole soak
    double moodUntil_ = 0;
    bool roaming_ = true;
    bool releaseTap_ = false;
    double dragUntil_ = -1;
    glm::vec2 dragTo_{0, 0};
    double awayUntil_ = -1;
    double offlineUntil_ = -1;
};

}  // namespace soak
