#include "link/remote_click.h"

#include <filesystem>
#include <system_error>

#include "link/link_state.h"
#include "platform/file_names.h"
#include "platform/instance_channel.h"

std::optional<std::string> ProgramFolderOfProcess(int processId) {
    if (processId <= 0) return std::nullopt;
    std::error_code error;
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/" + std::to_string(processId) + "/exe", error);
    if (error || program.empty()) return std::nullopt;
    std::optional<std::string> folder = platform::FromOsPath(program.parent_path());
    if (!folder) return std::nullopt;
    if (folder->empty() || folder->back() != '/') *folder += '/';
    return folder;
}

std::string RemoteClickLine(platform::ScreenPoint at) {
    return "click " + std::to_string(at.x) + " " + std::to_string(at.y);
}

RemoteClick ClickInOtherCopy(platform::WindowSystem& windows) {
    return [&windows](platform::ScreenPoint at) {
        const auto folder = ProgramFolderOfProcess(windows.ProcessId(g_hwndLinkTarget));
        if (!folder) return;
        if (const auto socket = platform::InstanceChannel::SocketPathFor(*folder))
            platform::InstanceChannel::Send(*socket, RemoteClickLine(at));
    };
}
