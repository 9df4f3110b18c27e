#include "platform/own_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_descriptor.h"

namespace platform {

namespace {

OwnFileContents Failed(OwnFileState state, const std::filesystem::path& file, const std::string& why) {
    return {state, {}, file.string() + ": " + why};
}

}  // namespace

OwnFileContents ReadOwnFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer that never comes; on a
    // regular file the flag changes nothing.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT) return {};
        return Failed(OwnFileState::Unreadable, file, std::string("cannot open: ") + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return Failed(OwnFileState::Unreadable, file, std::string("cannot read: ") + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return Failed(OwnFileState::NotRegular, file, "cannot read: not a regular file");
    const std::string tooLarge = "cannot read: larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<unsigned long long>(status.st_size) > maxBytes)
        return Failed(OwnFileState::TooLarge, file, tooLarge);
    OwnFileContents contents{OwnFileState::Read, {}, {}};
    contents.bytes.reserve(static_cast<std::size_t>(status.st_size));
    char block[8192];
    while (true) {
        const ssize_t count = ::read(fd.get(), block, sizeof block);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return Failed(OwnFileState::Unreadable, file, std::string("cannot read: ") + std::strerror(errno));
        }
        // A file still growing while it is read is held to the same bound.
        if (contents.bytes.size() + static_cast<std::size_t>(count) > maxBytes)
            return Failed(OwnFileState::TooLarge, file, tooLarge);
        contents.bytes.append(block, static_cast<std::size_t>(count));
    }
    return contents;
}

}  // namespace platform
