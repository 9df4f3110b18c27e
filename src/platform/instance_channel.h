#pragma once
// The running copy of the program and the copies started after it: the first copy listens on a
// Unix socket in a folder only its user can enter, named after its program folder; a later copy
// of the same user finds it there and hands it a line (a record file to open, a relayed click).
// Lines from another user are refused by the peer's credentials, whatever the folder allows.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace platform {

class InstanceChannel {
public:
    using Handler = std::function<void(const std::string& line)>;

    // The socket for a program folder: in $XDG_RUNTIME_DIR, else in /tmp/qorvel-<uid>, which is
    // made for the user alone. None when that folder is not the user's own and closed to others.
    static std::optional<std::string> SocketPathFor(const std::string& programFolder);

    InstanceChannel() = default;
    ~InstanceChannel();  // stops listening and removes the socket
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Listens on the socket; each line a peer of the same user sends reaches the handler on the
    // channel's thread. False when another copy listens there already, or the socket cannot be
    // made. A socket left behind by a copy that died is replaced.
    bool Listen(const std::string& socketPath, Handler handler);

    // Hands a line to the copy listening there; false when none takes it.
    static bool Send(const std::string& socketPath, const std::string& line);

private:
    void Serve();

    std::string m_path;
    Handler m_handler;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
};

}  // namespace platform
