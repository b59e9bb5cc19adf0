#pragma once

#ifndef DORKA_PRESENTATION_INTERNAL
#error "presentation/internal/ is private to the presentation library: include the public presentation headers instead"
#endif

#include <functional>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace engine {

class Log;
class Entity;

// Writes one readable line for each change a player would see or hear, so
// that a headless run reads like a play-through:
//   panel shown: Canvas/PausePanel          an entity with a Canvas or UI rect is switched on
//   panel hidden: Canvas/PausePanel         ... or off (only the entity that was switched)
//   marker shown: House/Keys/Key1           an off-screen marker starts pointing at its entity
//   marker hidden: House/Keys/Key1          ... or stops
//   text: Canvas/Popup/Text = "Door is now Unlocked!"   a text widget's text changes
//   clip: Fade plays "FadeIn"               a clip player starts a clip
//   clip: Player/Camera cross-fades to "Walk" over 0.20 s   ... or turns to a new one
//   timeline: Cutscene1 plays (12.00 s)
//   sound: Door plays "DoorOpen"            a source starts (" (muted)" when muted)
//   sound: Door plays "Click" once          a one-shot (" x0.50" for a volume scale other than 1)
//   sound: "Pickup" at (1.00, 0.50, -2.00)  a sound played at a point
// The lines go to the world log at debug level, or to a listener when one is
// set. Observing is on by default and switchable.
class PresentationObserver {
public:
    explicit PresentationObserver(Log& log) : log_(log) {}

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    // Lines go here instead of the log while a listener is set; an empty function restores the log.
    void setListener(std::function<void(const std::string&)> listener) { listener_ = std::move(listener); }

    void panelSwitched(const Entity& entity, bool shown);
    void markerSwitched(const Entity& entity, bool shown);
    void textSet(const Entity& entity, std::string_view text);
    void clipPlayed(const Entity& entity, std::string_view clip);
    void clipCrossFaded(const Entity& entity, std::string_view clip, float seconds);
    void timelinePlayed(const Entity& entity, float duration);
    void soundStarted(const Entity& entity, std::string_view clip, bool muted);
    void oneShotStarted(const Entity& entity, std::string_view clip, float volumeScale, bool muted);
    void soundAtPoint(std::string_view clip, const Vec3& position);

    void report(const std::string& line);

private:
    Log& log_;
    bool enabled_ = true;
    std::function<void(const std::string&)> listener_;
};

}  // namespace engine
