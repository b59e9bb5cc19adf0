#include "services/internal/json_lines_file.h"

#include <system_error>

#include "engine/log.h"

namespace engine::services {

JsonLinesFile::JsonLinesFile(std::filesystem::path path, Log* log) : path_(std::move(path)), log_(log) {
    if (path_.empty()) return;
    std::error_code error;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), error);
    if (error) {
        fail("cannot create its folder (" + error.message() + ")");
        return;
    }
    out_.open(path_, std::ios::out | std::ios::app);
    if (!out_) fail("cannot open it for appending");
}

void JsonLinesFile::append(const nlohmann::json& line) {
    std::lock_guard lock(mutex_);
    if (path_.empty() || failed_) return;
    out_ << line.dump() << '\n';
    out_.flush();
    if (!out_) fail("cannot write to it");
}

bool JsonLinesFile::writable() const {
    std::lock_guard lock(mutex_);
    return !path_.empty() && !failed_;
}

void JsonLinesFile::fail(const std::string& why) {
    failed_ = true;
    if (log_) log_->error("services: report file " + path_.string() + ": " + why + "; reports stay in memory only");
}

}  // namespace engine::services
