#include "engine/engine_names.h"

#include "core/ascii_case.h"
#include "platform/file_names.h"

#include <filesystem>

#include <cstdio>
#include <string_view>

std::string CleanEngineName(std::string name) {
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80 && i + 1 < name.size()) {
            ++i;  // a GBK character: its trail byte may look like a bracket
            continue;
        }
        if (c == '[') name[i] = '(';
        if (c == ']') name[i] = ')';
    }
    size_t cut = name.find("@@");
    if (cut != std::string::npos && cut > 0) name.resize(cut);
    return name;
}

bool IsGgChessName(const std::string& idName) { return LowerAscii(idName).find("ggchess") != std::string::npos; }

bool SameEngineName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && LowerAscii(std::string(a)) == LowerAscii(std::string(b));
}

std::string NumberedName(const std::string& name, int number) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%02d", number);
    return name + suffix;
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string EngineFullPath(const std::string& folder, const std::string& path) {
    return IsAbsolutePath(path) ? path : folder + path;
}

std::string EngineListPath(const std::string& folder, const std::string& full) {
    if (full.size() > folder.size() && full.compare(0, folder.size(), folder) == 0) return full.substr(folder.size());
    return full;
}

std::string EngineFolderOf(const std::string& full) {
    size_t slash = full.rfind('/');
    return slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
}

std::string EngineNameCandidate(const std::string& full) {
    size_t slash = full.rfind('/');
    std::string name = slash == std::string::npos || slash + 1 == full.size() ? full : full.substr(slash + 1);
    name = LowerAscii(name);
    size_t exe = name.find(".exe");
    if (exe != std::string::npos && exe > 0) name.resize(exe);
    return name;
}

namespace {
constexpr std::string_view kWithoutSide = " (未执子)";
}  // namespace

std::string EngineStatusName(const std::string& name, bool working) {
    if (working || name.empty()) return name;
    return name + std::string(kWithoutSide);
}

bool NamesAnEngineWithoutSide(const std::string& statusName) {
    return statusName.size() > kWithoutSide.size() && statusName.ends_with(kWithoutSide);
}
