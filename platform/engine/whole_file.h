#pragma once

// Whole files: reading one given from outside, telling a folder from a file
// that cannot be read, so that a reader can say which it is; and replacing one
// so that it is never found half-written.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class FileProblem { None, Unreadable, Folder };

struct WholeFile {
    std::string text;
    FileProblem problem = FileProblem::None;
};

WholeFile readWholeFile(const std::filesystem::path& path);

// Replaces the file at `path` with `content` as one step: the text goes to a
// temporary file in the same folder (created when missing), is flushed to the
// disk, and is renamed over the old file, so a reader, or a run that is killed
// at any moment, finds either the old whole file or the new one. Returns
// empty on success, else the reason; on failure the old file is untouched and
// the temporary file is gone.
std::string replaceWholeFile(const std::filesystem::path& path, std::string_view content);

}  // namespace engine
