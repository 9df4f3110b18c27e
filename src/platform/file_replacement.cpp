#include "platform/file_replacement.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

std::optional<std::string> WhyNotReplaceable(const std::filesystem::path& file) {
    struct stat status {};
    // A name that cannot be looked at (no such file, a dangling link, no right to the folder) is
    // left to the rename, which replaces no file there.
    if (::stat(file.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return std::nullopt;
    return std::string("not a regular file");
}

bool ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    std::optional<std::string> why = WhyNotReplaceable(to);
    if (!why && std::rename(from.c_str(), to.c_str()) != 0) why = std::strerror(errno);
    if (why && error) *error = "cannot replace " + to.string() + ": " + *why;
    return !why;
}

bool SetAsideByRename(const std::filesystem::path& from, const std::filesystem::path& aside, std::string* error) {
    std::error_code ignored;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(aside, ignored)))
        std::filesystem::remove(aside, ignored);
    return ReplaceByRename(from, aside, error);
}

}  // namespace platform
