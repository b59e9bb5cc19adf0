/*
 * Appends every line to an in-memory list that grows until it is cleared, and passes it to
 * standard error and to at most one listener. One mutex guards the list, the echo switch and the
 * listener, so a reader on another thread sees whole lines only and gets a copy it can keep.
 */
#include "log.h"

#include <iostream>

namespace engine {

std::string_view levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    std::function<void(const LogLine&)> listener;
    {
        // The listener is copied under the lock but called after it is released, because the mutex
        // is not recursive: a listener that logs or reads the log would otherwise deadlock.
        std::lock_guard lock(mutex_);
        if (echo_) std::cerr << '[' << levelName(level) << "] " << line.text << '\n';
        listener = listener_;
        lines_.push_back(line);
    }
    if (listener) listener(line);
}

void Log::setEchoToStderr(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

void Log::setListener(std::function<void(const LogLine&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool Log::contains(std::string_view fragment) const { return count(fragment) > 0; }

bool Log::contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t Log::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
