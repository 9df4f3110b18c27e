#pragma once
// File names between the program's GBK text and the operating system, which takes UTF-8.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Nothing when the GBK text holds a byte sequence that is no character.
std::optional<std::filesystem::path> PathFromGbk(std::string_view gbkPath);

// Nothing when the name is not valid UTF-8 (Linux allows any bytes in a file name).
std::optional<std::string> GbkFromPath(const std::filesystem::path& path);

// The running executable's full path, from /proc/self/exe; empty when it cannot be read.
std::filesystem::path ExecutablePath();

}  // namespace platform
