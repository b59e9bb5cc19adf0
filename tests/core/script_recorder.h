#pragma once

// Writes what a test-side player does with the controls as an input script the
// runner plays back: one event per change of an axis and one per tap, each at
// the time of the frame that applies it, so the script repeats the play frame
// for frame when it runs on the same world.
//
//   ScriptRecorder recorder;
//   recorder.axis(time, "Vertical", 1);   // in the input step of each frame
//   recorder.tap(time, "Interact");
//   file << recorder.text();

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace escape_pilot {

class ScriptRecorder {
public:
    // A note for the log at the start of the script.
    void note(std::string text) { notes_.push_back(std::move(text)); }

    // `time`: the frame's clock (seconds of real game time) handed to the input step;
    // an axis that keeps its value writes nothing. Axes start at 0.
    void axis(double time, const std::string& name, float value) {
        float& last = axes_[name];
        if (value == last) return;
        last = value;
        events_.push_back("{\"t\": " + timeText(time) + ", \"axis\": \"" + name + "\", \"value\": " + valueText(value) + "}");
    }

    void tap(double time, const std::string& button) {
        events_.push_back("{\"t\": " + timeText(time) + ", \"tap\": \"" + button + "\"}");
    }

    // The script: a JSON array, one event a line.
    std::string text() const {
        std::string out = "[\n";
        std::vector<std::string> lines;
        // A note is free text: written as a JSON string, quotes and all.
        for (const std::string& text : notes_) lines.push_back("{\"t\": 0, \"log\": " + nlohmann::json(text).dump() + "}");
        lines.insert(lines.end(), events_.begin(), events_.end());
        for (std::size_t i = 0; i < lines.size(); ++i) out += "  " + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
        return out + "]\n";
    }

private:
    static std::string shortest(double value) {
        char text[32];
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    }

    // Four decimals, not after the frame's clock: frames lie a sixtieth of a
    // second or more apart, so the event still falls in this frame and no earlier.
    static std::string timeText(double time) {
        double rounded = std::round(time * 1e4) / 1e4;
        if (std::strtod(shortest(rounded).c_str(), nullptr) > time) rounded -= 1e-4;
        return shortest(rounded);
    }

    // The fewest digits that read back as the same float (the script keeps axes as floats).
    static std::string valueText(float value) {
        char text[32];
        const std::string brief(text, std::to_chars(text, text + sizeof text, value).ptr);
        if (static_cast<float>(std::strtod(brief.c_str(), nullptr)) == value) return brief;
        return shortest(static_cast<double>(value));
    }

    std::map<std::string, float> axes_;
    std::vector<std::string> notes_;
    std::vector<std::string> events_;
};

}  // namespace escape_pilot
