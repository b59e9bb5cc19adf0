/*
 * Turns a JSON timeline into typed events and plays them into Input frame by frame. fromFile()
 * hands its text to fromText(), where an EventReader checks each array item and throws ScriptError
 * at the first fault, so a script is never half loaded. The constructor sorts the events by time,
 * and applyUntil() moves next_ forward over them without going back. A visitor then turns each
 * event into calls on Input, the ClickSink or the log.
 */
#include "input_script.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/json_limits.h"
#include "engine/whole_file.h"

namespace engine {

using nlohmann::json;

namespace {

// The key of an event that appears in this list is its action. A new name also needs a branch in
// readAction(), whose last line takes whatever is left as a log note.
constexpr std::array<std::string_view, 9> actionNames{"press",   "release", "tap", "axis", "key",
                                                      "pointer", "click",   "log", "focus"};

std::string describe(const std::string& file, std::optional<std::size_t> event, const std::string& field,
                     const std::string& problem) {
    std::string text = file + ": ";
    // Compared as an optional, not as a number, so event 0 is still named.
    if (event) text += "event " + std::to_string(*event) + ": ";
    // The field may be an unknown key taken from the script, of any length, so it is shortened.
    if (!field.empty()) text += "field \"" + quoteText(field) + "\": ";
    return text + problem;
}

bool isAction(std::string_view name) {
    return std::find(actionNames.begin(), actionNames.end(), name) != actionNames.end();
}

std::string actionList() {
    std::string list;
    for (const auto name : actionNames) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// Converting a double beyond float's range is undefined behaviour, so values such as 1e39 must be
// refused before the cast.
bool fitsFloat(double value) { return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max(); }

// Reads one event object; every failure names the event and the field.
class EventReader {
public:
    // Keeps references to the event and the file name, so both must outlive the reader.
    EventReader(const json& event, std::size_t index, const std::string& file)
        : event_(event), index_(index), file_(file) {}

    ScriptedInput::Event read() const {
        // Must come first: the later steps look fields up by name, and at() on a non-object would
        // throw the library's own exception instead of a ScriptError.
        if (!event_.is_object()) fail("", "an event must be an object like {\"t\": 1, \"press\": \"Interact\"}");
        const double time = readTime();
        const std::string action = findAction();
        // Runs before the action is read, so a misspelled field is reported rather than ignored.
        checkFields(action);
        return {time, readAction(action)};
    }

private:
    // Being [[noreturn]], it lets the checks below go on to use the value they tested without an
    // else branch.
    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        throw ScriptError(file_, index_, field, problem);
    }

    double number(const std::string& field) const {
        const auto found = event_.find(field);
        if (found == event_.end()) fail(field, "missing");
        if (!found->is_number()) fail(field, "must be a number, not " + quoteJson(*found));
        const double value = found->get<double>();
        if (!std::isfinite(value)) fail(field, "must be a finite number");
        return value;
    }

    double readTime() const {
        const double time = number("t");
        if (time < 0) fail("t", "must not be negative");
        return time;
    }

    std::string findAction() const {
        std::vector<std::string> found;
        // Items come in key order, not in the order written: {"tap": "A", "press": "B"} names
        // "press" as the first action and complains about "tap".
        for (const auto& [name, value] : event_.items())
            if (isAction(name)) found.push_back(name);
        if (found.empty()) fail("", "has no action (one of " + actionList() + ")");
        if (found.size() > 1) fail(found[1], "a second action in one event (the first is \"" + found[0] + "\")");
        return found[0];
    }

    void checkFields(const std::string& action) const {
        for (const auto& [name, value] : event_.items()) {
            if (name == "t" || name == action) continue;
            if (name == "value" && action == "axis") continue;
            if (name == "down" && action == "pointer") continue;
            // These two names are valid elsewhere, so they get a message saying where. A second
            // action cannot arrive here, as findAction() has already refused it.
            if (name == "value" || name == "down")
                fail(name, "belongs to " + std::string(name == "value" ? "an axis" : "a pointer") + " event only");
            fail(name, "unknown field");
        }
    }

    std::string text(const std::string& field, bool mayBeEmpty = false) const {
        const json& value = event_.at(field);
        // The type test must stand first, since get_ref() throws on a value that is not a string.
        if (!value.is_string() || (!mayBeEmpty && value.get_ref<const std::string&>().empty()))
            fail(field, std::string("must be a ") + (mayBeEmpty ? "" : "non-empty ") + "string, not " + quoteJson(value));
        return value.get<std::string>();
    }

    float axisValue() const {
        const double value = number("value");
        if (!fitsFloat(value)) fail("value", "is out of range");
        return static_cast<float>(value);
    }

    std::string keyName() const {
        std::string key = text("key");
        if (!Input::isKnownKey(key)) fail("key", "unknown key name " + quoteJson(key));
        return key;
    }

    ScriptedInput::Pointer pointer() const {
        const json& position = event_.at("pointer");
        // The size is tested before the items are read, because indexing a const array past its
        // end is undefined.
        const bool shaped = position.is_array() && position.size() == 2 && position[0].is_number() &&
                            position[1].is_number();
        if (!shaped) fail("pointer", "must be an array of two numbers [x, y], not " + quoteJson(position));
        const double x = position[0].get<double>();
        const double y = position[1].get<double>();
        if (!fitsFloat(x) || !fitsFloat(y)) fail("pointer", "must hold finite numbers");
        const glm::vec2 at{static_cast<float>(x), static_cast<float>(y)};
        // Stays empty when the event has no "down", which means move only and keep the pressed
        // state.
        std::optional<bool> down;
        if (const auto found = event_.find("down"); found != event_.end()) {
            if (!found->is_boolean()) fail("down", "must be true or false, not " + quoteJson(*found));
            down = found->get<bool>();
        }
        return {at, down};
    }

    bool inTheApp() const {
        const json& value = event_.at("focus");
        if (!value.is_boolean()) fail("focus", "must be true (back in the app) or false (left it), not " + quoteJson(value));
        return value.get<bool>();
    }

    ScriptedInput::Action readAction(const std::string& action) const {
        if (action == "press") return ScriptedInput::Press{text(action)};
        if (action == "release") return ScriptedInput::Release{text(action)};
        if (action == "tap") return ScriptedInput::Tap{text(action)};
        if (action == "axis") return ScriptedInput::SetAxis{text(action), axisValue()};
        if (action == "key") return ScriptedInput::Key{keyName()};
        if (action == "pointer") return pointer();
        if (action == "click") return ScriptedInput::Click{text(action)};
        if (action == "focus") return ScriptedInput::Focus{inTheApp()};
        // Reached for "log" alone, given the current list of actions; a note is the one text that
        // may be empty.
        return ScriptedInput::Note{text(action, true)};
    }

    const json& event_;
    std::size_t index_;
    const std::string& file_;
};


// Joins several lambdas into one callable for std::visit, which picks the overload by the event's
// type. An action type that no lambda accepts fails to compile.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Lets Overloaded{...} deduce its handler types, which C++17 needs for an aggregate.
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

// The base class is initialised first, so describe() reads `file` and `field` before they are
// moved into the members.
ScriptError::ScriptError(std::string file, std::optional<std::size_t> event, std::string field,
                         const std::string& problem)
    : std::runtime_error(describe(file, event, field, problem)),
      file_(std::move(file)),
      event_(event),
      field_(std::move(field)) {}

ScriptedInput::ScriptedInput(std::vector<Event> events) : events_(std::move(events)) {
    // The sort must be stable to keep script order among equal times: A at 2, B at 1, C at 2
    // becomes B, A, C.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
}

ScriptedInput ScriptedInput::fromFile(const std::filesystem::path& path) {
    const WholeFile file = readWholeFile(path);
    if (file.problem == FileProblem::Folder) throw ScriptError(path.string(), std::nullopt, "", "is a folder, not an input script");
    if (file.problem != FileProblem::None) throw ScriptError(path.string(), std::nullopt, "", "cannot open the input script");
    return fromText(file.text, path.string());
}

ScriptedInput ScriptedInput::fromText(std::string_view text, std::string nameForErrors) {
    // Text that nests too deep is refused before any document is built from it.
    if (const auto problem = nestingProblem(text)) throw ScriptError(nameForErrors, std::nullopt, "", *problem);
    json document;
    try {
        // Only the parse is inside the try, so library errors are reworded here while the
        // ScriptErrors thrown below pass through.
        document = json::parse(text);
    } catch (const json::exception& error) {
        throw ScriptError(nameForErrors, std::nullopt, "",
                          "not valid JSON: " + jsonErrorText(error));
    }
    if (!document.is_array())
        throw ScriptError(nameForErrors, std::nullopt, "", "the script must be a JSON array of events");
    std::vector<Event> events;
    events.reserve(document.size());
    // Events are numbered before sorting, so an error names the position in the file.
    for (std::size_t index = 0; index < document.size(); ++index)
        events.push_back(EventReader(document[index], index, nameForErrors).read());
    return ScriptedInput(std::move(events));
}

// The list is sorted, so the last item has the latest time.
double ScriptedInput::lastEventTime() const { return events_.empty() ? 0.0 : events_.back().time; }

void ScriptedInput::applyUntil(double time, Input& input, ClickSink& clicks) {
    // Taps of the previous call go up before new events apply. With calls at 0.9, 1.0 and 1.1, a
    // tap at 1 presses in the second call and releases in the third. Clearing the list before the
    // loop keeps this call's taps for the next one.
    for (const auto& button : pendingReleases_) input.releaseButton(button);
    pendingReleases_.clear();
    // A long frame applies everything due at once: with calls at 0.9 and 2.0, a press at 1 and its
    // release at 1.5 land in the same frame.
    for (; next_ < events_.size() && events_[next_].time <= time; ++next_) apply(events_[next_], input, clicks);
}

void ScriptedInput::apply(const Event& event, Input& input, ClickSink& clicks) {
    std::visit(Overloaded{
                   [&](const Press& press) { input.pressButton(press.button); },
                   [&](const Release& release) { input.releaseButton(release.button); },
                   [&](const Tap& tap) {
                       input.pressButton(tap.button);
                       // Queued even when the button was already held, so a tap also ends an
                       // earlier press in the next call.
                       pendingReleases_.push_back(tap.button);
                   },
                   [&](const SetAxis& axis) { input.setAxis(axis.axis, axis.value); },
                   [&](const Key& key) { input.pressKey(key.key); },
                   [&](const Pointer& pointer) {
                       // Moved first, so that the position is already the new one when the press
                       // or release is recorded.
                       input.movePointer(pointer.position);
                       // An empty optional equals neither true nor false, so without "down" both
                       // tests fail and only the position changes.
                       if (pointer.down == true) input.pointerPress();
                       if (pointer.down == false) input.pointerRelease();
                   },
                   [&](const Click& click) { clicks.click(click.path); },
                   [&](const Note& note) {
                       if (log_ == nullptr) return;
                       log_->debug("Input script note at t=" + numberText(event.time) + ": " + note.text);
                   },
                   [&](const Focus& focus) {
                       // The log is optional, but the sink is told either way.
                       if (log_) log_->debug(focus.inTheApp ? "The player comes back to the app" : "The player leaves the app");
                       clicks.playerFocus(focus.inTheApp);
                   },
               },
               event.action);
}

}  // namespace engine
