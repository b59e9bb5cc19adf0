#include "whole_file.h"

#include <fstream>
#include <system_error>
#include <utility>

namespace engine {

WholeFile readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    // A folder opens as a stream that reads nothing; it would pass for an empty file.
    if (std::filesystem::is_directory(path, error)) return {{}, FileProblem::Folder};
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {{}, FileProblem::Unreadable};
    // Read at once into a text of the file's size, not through a growing stream and a copy of it.
    const std::streamoff size = in.tellg();
    if (size < 0) return {{}, FileProblem::Unreadable};
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return {{}, FileProblem::Unreadable};
    return {std::move(text), FileProblem::None};
}

}  // namespace engine
