#include "platform/file_names.h"

#include <system_error>

#include "platform/codepage.h"

namespace platform {

std::optional<std::filesystem::path> ToOsPath(std::string_view gbkPath) {
    // The system would read a name only up to a zero byte: a different file.
    if (gbkPath.find('\0') != std::string_view::npos) return std::nullopt;
    std::optional<std::string> utf8 = GbkToUtf8(gbkPath);
    if (!utf8) return std::nullopt;
    return std::filesystem::path(std::move(*utf8));
}

std::optional<std::string> FromOsPath(const std::filesystem::path& path) { return Utf8ToGbk(path.native()); }

bool IsRegularFile(std::string_view gbkPath) {
    const std::optional<std::filesystem::path> path = ToOsPath(gbkPath);
    std::error_code error;
    return path && std::filesystem::is_regular_file(*path, error);
}

std::filesystem::path ExecutablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

}  // namespace platform
