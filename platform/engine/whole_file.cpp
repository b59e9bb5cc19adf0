/*
 * Reads a file in one go, and replaces one by writing a temporary neighbour and renaming it over
 * the target. The replacement runs write, flush, close, rename and folder sync in that order, and
 * the first of the steps up to the rename that fails stops the chain and removes the temporary
 * file.
 */
#include "whole_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string systemError() { return std::strerror(errno); }

// Owns one descriptor and cannot be copied, so two objects do not close the same number. After
// `close` it holds -1, which makes a second close, or the destructor's, a harmless success.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }
    int get() const { return fd_; }
    bool close() {
        const bool ok = fd_ < 0 || ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

// A write may take just part of the content: if 4 of 10 bytes go out, the loop goes on with the
// other 6. A call interrupted by a signal is tried again.
bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Flushes the folder entry, so that the rename itself reaches the disk. The result is ignored: by
// then the new file is already in place.
void syncFolder(const fs::path& folder) {
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

WholeFile readWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    // A folder opens as a stream that reads nothing; it would pass for an empty file.
    if (std::filesystem::is_directory(path, error)) return {{}, FileProblem::Folder};
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {{}, FileProblem::Unreadable};
    // Read at once into a text of the file's size, not through a growing stream and a copy of it.
    const std::streamoff size = in.tellg();
    // A stream that cannot tell its position gives -1, which would turn into a huge size in the
    // cast. An empty file gives 0 and is read as an empty text without a problem.
    if (size < 0) return {{}, FileProblem::Unreadable};
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return {{}, FileProblem::Unreadable};
    return {std::move(text), FileProblem::None};
}

std::string replaceWholeFile(const fs::path& target, std::string_view content) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return "cannot create the folder " + folder.string() + ": " + error.message();

    // The same folder means the same file system, which a rename needs. mkostemp overwrites the
    // X's in this buffer, so `temporary` then holds the real name for the rename and the messages.
    std::string temporary = (folder / (target.filename().string() + ".tmp-XXXXXX")).string();
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return "cannot create a temporary file in " + folder.string() + ": " + systemError();

    std::string failure;
    if (!writeAll(file.get(), content)) failure = "cannot write " + temporary + ": " + systemError();
    else if (::fsync(file.get()) != 0) failure = "cannot flush " + temporary + ": " + systemError();
    else if (!file.close()) failure = "cannot close " + temporary + ": " + systemError();
    else if (::rename(temporary.c_str(), target.c_str()) != 0)
        failure = "cannot replace the file with " + temporary + ": " + systemError();
    if (!failure.empty()) {
        file.close();
        ::unlink(temporary.c_str());
        return failure;
    }
    syncFolder(folder);
    return {};
}

}  // namespace engine
