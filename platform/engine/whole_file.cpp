#include "whole_file.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

WholeFile readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    // A folder opens as a stream that reads nothing; it would pass for an empty file.
    if (std::filesystem::is_directory(path, error)) return {{}, FileProblem::Folder};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{}, FileProblem::Unreadable};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return {{}, FileProblem::Unreadable};
    return {text.str(), FileProblem::None};
}

}  // namespace engine
