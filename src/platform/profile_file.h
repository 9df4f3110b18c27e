#pragma once
// The Windows profile functions on INI files: each call is one complete read, or one complete
// read-change-write, of the file, and calls from different threads do not interleave.
// Nothing is cached, so a value written anywhere is seen by the next read everywhere.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/own_file_reader.h"
#include "platform/profile_text.h"

namespace platform {

// No settings file the program writes comes near this; a larger one is not read (every read
// parses the whole file, and start-up reads it hundreds of times).
constexpr std::size_t kProfileFileLimit = 1024 * 1024;

struct ProfileFileContents {
    ProfileText text;     // empty when the file does not exist (every key then reads as absent)
    bool exists = false;  // false for a missing file, which is no error: the first write creates it
    std::string error;    // why an existing file could not be read; empty when it was read
    OwnFileState state = OwnFileState::Missing;
};

ProfileFileContents ReadProfileFile(const std::filesystem::path& file);

// The key's value; nothing when the file, the section or the key is absent, or the file cannot be read.
std::optional<std::string> ReadProfileString(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key);

// The key's value as a number (see ParseProfileInt); the default when it is absent or empty.
int ReadProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int defaultValue);

// Stores the value, creating the file, the section and the key as needed. On failure the file is
// left as it was, false is returned and `error` (when given) says why. The new contents replace
// the file in one rename, so a crash never leaves half a file. Names and values holding line
// breaks or zero bytes are refused: they would break the file's lines.
bool WriteProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error = nullptr);

}  // namespace platform
