#include "base/program_folder.h"

#include <mutex>
#include <stdexcept>

#include "platform/file_names.h"

namespace {

std::mutex g_folderMutex;
std::string g_folderOverride;

std::string ExecutableFolder() {
    const std::filesystem::path executable = platform::ExecutablePath();
    if (executable.empty()) throw std::runtime_error("cannot read the program's path from /proc/self/exe");
    std::optional<std::string> folder = platform::FromOsPath(executable.parent_path());
    if (!folder)
        throw std::runtime_error("the program folder's name is not valid UTF-8: " + executable.parent_path().string());
    return *folder;
}

std::string WithFinalSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string ProgramFolder() {
    {
        std::lock_guard lock(g_folderMutex);
        if (!g_folderOverride.empty()) return g_folderOverride;
    }
    return WithFinalSlash(ExecutableFolder());
}

void SetProgramFolder(std::string gbkFolder) {
    std::lock_guard lock(g_folderMutex);
    g_folderOverride = gbkFolder.empty() ? std::string() : WithFinalSlash(std::move(gbkFolder));
}
