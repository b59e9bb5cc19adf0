#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input.h"
#include "engine/input_source.h"
#include "engine/log.h"

namespace engine {

// A bad input script: what() reads "<file>: event <n>: field \"<f>\": <problem>"
// (event numbers count from 0, as the array indexes do), or "<file>: <problem>"
// when the whole file is at fault.
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string file, std::optional<std::size_t> event, std::string field, const std::string& problem);

    const std::string& file() const { return file_; }
    std::optional<std::size_t> event() const { return event_; }
    const std::string& field() const { return field_; }

private:
    std::string file_;
    std::optional<std::size_t> event_;
    std::string field_;
};

// Input read from a JSON timeline, for headless runs and tests. The script is an
// array of events, each with a time "t" in seconds (0 or more) and one action:
//   {"t": 1.5, "press": "Interact"}           a button goes down
//   {"t": 2, "release": "Interact"}           it goes up
//   {"t": 3, "tap": "Drop"}                   down now, up in the next frame
//   {"t": 0, "axis": "Vertical", "value": 1}  an axis takes a value and keeps it
//   {"t": 4, "key": "Escape"}                 a key goes down in that frame
//   {"t": 5, "pointer": [120, 300], "down": true}  the pointer moves; "down"
//                                             (optional) presses or releases it
//   {"t": 6, "click": "Canvas/PausePanel/Resume"}  a UI object is pressed
//   {"t": 7, "log": "reached the door"}      a note for the log
//   {"t": 8, "focus": false}                 the player leaves the app (home
//                                             button, another app); true: comes back
// Events apply in time order, those with equal times in script order, in the
// first frame whose time reaches theirs.
class ScriptedInput final : public InputSource {
public:
    static ScriptedInput fromFile(const std::filesystem::path& path);
    static ScriptedInput fromText(std::string_view text, std::string nameForErrors);

    void applyUntil(double time, Input& input, ClickSink& clicks) override;

    // Notes go to this log at debug level; without one they are dropped.
    void logNotesTo(Log& log) { log_ = &log; }

    std::size_t eventCount() const { return events_.size(); }
    // Every event applied and no tap waiting for its release.
    bool finished() const { return next_ == events_.size() && pendingReleases_.empty(); }
    // The time of the last event; 0 for an empty script.
    double lastEventTime() const;

    struct Press { std::string button; };
    struct Release { std::string button; };
    struct Tap { std::string button; };
    struct SetAxis { std::string axis; float value; };
    struct Key { std::string key; };
    struct Pointer { glm::vec2 position; std::optional<bool> down; };
    struct Click { std::string path; };
    struct Note { std::string text; };
    struct Focus { bool inTheApp; };
    using Action = std::variant<Press, Release, Tap, SetAxis, Key, Pointer, Click, Note, Focus>;

    struct Event {
        double time;
        Action action;
    };

private:
    explicit ScriptedInput(std::vector<Event> events);
    void apply(const Event& event, Input& input, ClickSink& clicks);

    std::vector<Event> events_;
    std::size_t next_ = 0;
    std::vector<std::string> pendingReleases_;
    Log* log_ = nullptr;  // not owned
};

}  // namespace engine
