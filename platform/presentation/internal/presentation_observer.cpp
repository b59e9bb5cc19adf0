/*
 * Turns presentation changes into lines of text and passes them through report(), which sends each
 * line to one destination. The event methods test enabled_ before they build a string, so a
 * switched-off observer does no path or text work. report() tests it again because it is public
 * and can be called directly. Nothing is remembered between calls, so repeated changes give
 * repeated lines.
 */
#include "presentation_observer.h"

#include <cstdio>

#include "engine/entity.h"
#include "engine/log.h"

namespace engine {

namespace {
// Always prints two decimals, so 0.2 becomes "0.20". snprintf stops at the buffer's size, so a
// value with very many digits is cut short instead of overrunning it.
std::string fixed2(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

void PresentationObserver::report(const std::string& line) {
    if (!enabled_) return;
    // A set listener replaces the log rather than adding to it. An empty function tests false
    // here, which is how clearing the listener brings the log back.
    if (listener_) {
        listener_(line);
        return;
    }
    log_.debug(line);
}

void PresentationObserver::panelSwitched(const Entity& entity, bool shown) {
    if (enabled_) report(std::string(shown ? "panel shown: " : "panel hidden: ") + entity.path());
}

void PresentationObserver::markerSwitched(const Entity& entity, bool shown) {
    if (enabled_) report(std::string(shown ? "marker shown: " : "marker hidden: ") + entity.path());
}

void PresentationObserver::textSet(const Entity& entity, std::string_view text) {
    if (enabled_) report("text: " + entity.path() + " = " + quoted(text));
}

void PresentationObserver::clipPlayed(const Entity& entity, std::string_view clip) {
    if (enabled_) report("clip: " + entity.path() + " plays " + quoted(clip));
}

void PresentationObserver::clipCrossFaded(const Entity& entity, std::string_view clip, float seconds) {
    if (enabled_) report("clip: " + entity.path() + " cross-fades to " + quoted(clip) + " over " + fixed2(seconds) + " s");
}

void PresentationObserver::timelinePlayed(const Entity& entity, float duration) {
    if (enabled_) report("timeline: " + entity.path() + " plays (" + fixed2(duration) + " s)");
}

void PresentationObserver::soundStarted(const Entity& entity, std::string_view clip, bool muted) {
    if (enabled_) report("sound: " + entity.path() + " plays " + quoted(clip) + (muted ? " (muted)" : ""));
}

void PresentationObserver::oneShotStarted(const Entity& entity, std::string_view clip, float volumeScale, bool muted) {
    if (!enabled_) return;
    std::string line = "sound: " + entity.path() + " plays " + quoted(clip) + " once";
    // The comparison is exact and made before rounding: a scale of 1 adds nothing, 0.5 adds "
    // x0.50", and 0.999 still adds " x1.00".
    if (volumeScale != 1.0f) line += " x" + fixed2(volumeScale);
    if (muted) line += " (muted)";
    report(line);
}

void PresentationObserver::soundAtPoint(std::string_view clip, const Vec3& position) {
    if (enabled_) report("sound: " + quoted(clip) + " at (" + fixed2(position.x) + ", " + fixed2(position.y) + ", " + fixed2(position.z) + ")");
}

}  // namespace engine
