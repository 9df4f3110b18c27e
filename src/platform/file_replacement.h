#pragma once
// A rename takes the name's place whatever stands there: a device node, a FIFO or a link's device
// would be replaced by a regular file as readily as an old copy of the file (as root, a link from
// a program file to /dev/zero once replaced the machine's /dev/zero). The program replaces only
// what it writes itself: a regular file, or a name that is free.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Why the file at the name, or the one a link there leads to, is not one to replace ("not a
// regular file"); nothing when it is a regular file or there is none.
std::optional<std::string> WhyNotReplaceable(const std::filesystem::path& file);

// Gives the file `from` the name `to` in one rename, replacing a regular file there; anything
// else standing at `to` is left alone. On failure, `error` (when given) says why.
bool ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);

// The same for a file moved aside under a name of the program's own ("bcg_old.xml"): a link an
// earlier move left there goes first (removing a link leaves the file it names as it was).
bool SetAsideByRename(const std::filesystem::path& from, const std::filesystem::path& aside,
                      std::string* error = nullptr);

}  // namespace platform
