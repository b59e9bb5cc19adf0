#pragma once

// Reading a whole file given from outside, telling a folder from a file that
// cannot be read, so that a reader can say which it is.

#include <filesystem>
#include <string>

namespace engine {

enum class FileProblem { None, Unreadable, Folder };

struct WholeFile {
    std::string text;
    FileProblem problem = FileProblem::None;
};

WholeFile readWholeFile(const std::filesystem::path& path);

}  // namespace engine
