#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <filesystem>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

namespace engine {
class Log;
}

namespace engine::services {

// A file that gets one JSON document per line, appended and flushed line by
// line; its folder is created when missing. A file that cannot be opened or
// written is reported once to the log, naming the file, and later lines are
// skipped; nothing is thrown. An empty path writes nothing. Safe from any thread.
class JsonLinesFile {
public:
    JsonLinesFile(std::filesystem::path path, Log* log);

    void append(const nlohmann::json& line);
    const std::filesystem::path& path() const { return path_; }
    bool writable() const;

private:
    void fail(const std::string& why);

    std::filesystem::path path_;
    Log* log_;
    mutable std::mutex mutex_;
    std::ofstream out_;
    bool failed_ = false;
};

}  // namespace engine::services
