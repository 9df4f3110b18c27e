#include "platform/file_names.h"

#include <system_error>

#include "platform/codepage.h"

namespace platform {

std::optional<std::filesystem::path> PathFromGbk(std::string_view gbkPath) {
    std::optional<std::string> utf8 = GbkToUtf8(gbkPath);
    if (!utf8) return std::nullopt;
    return std::filesystem::path(std::move(*utf8));
}

std::optional<std::string> GbkFromPath(const std::filesystem::path& path) { return Utf8ToGbk(path.native()); }

std::filesystem::path ExecutablePath() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

}  // namespace platform
