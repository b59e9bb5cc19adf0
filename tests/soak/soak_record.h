#pragma once

// What the soak did last (inputs, network weather, scene changes), with the
// game time of each, so that a failure can say how to replay it.

#include <cstddef>
#include <deque>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

namespace soak {

class SoakRecord {
public:
    // `echo`: every note is also printed as it comes (for a replay).
    explicit SoakRecord(bool echo = false, std::size_t keep = 40) : echo_(echo), keep_(keep) {}

    // `seconds`: game time (unscaled, since the start of the run).
    void note(double seconds, std::string what) {
        if (echo_) std::cout << line(seconds, what);
        recent_.push_back({seconds, std::move(what)});
        if (recent_.size() > keep_) recent_.pop_front();
    }

    // The recent events, oldest first, one a line.
    std::string recent() const {
        std::string text;
        for (const auto& entry : recent_) text += line(entry.seconds, entry.what);
        return text;
    }

private:
    static std::string line(double seconds, const std::string& what) {
        std::ostringstream out;
        out << "  [" << std::fixed << std::setprecision(3) << std::setw(9) << seconds << " s] " << what << '\n';
        return out.str();
    }

    struct Entry {
        double seconds;
        std::string what;
    };
    bool echo_;
    std::size_t keep_;
    std::deque<Entry> recent_;
};

}  // namespace soak
