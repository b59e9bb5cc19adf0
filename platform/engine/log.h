#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Warning, Error };

std::string_view levelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// The log of one running game: lines go to standard error (unless muted) and
// to an in-memory sink that tests and the runner read. Safe to write from any thread.
class Log {
public:
    void debug(std::string_view text) { write(LogLevel::Debug, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    void setEchoToStderr(bool echo);
    // Called for every line, on the writing thread; the runner prints through it.
    void setListener(std::function<void(const LogLine&)> listener);

    std::vector<LogLine> lines() const;
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    bool echo_ = true;
    std::function<void(const LogLine&)> listener_;
};

}  // namespace engine
