#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

constexpr std::size_t kMaxLine = 64 * 1024;

// The folder is ours and closed to everybody else (no symbolic link in its place).
bool PrivateFolder(const std::string& folder) {
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT || mkdir(folder.c_str(), 0700) != 0) return false;
        if (lstat(folder.c_str(), &info) != 0) return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SameUser(int connection) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == geteuid();
}

}  // namespace

std::optional<std::string> InstanceChannel::SocketPathFor(const std::string& programFolder) {
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && PrivateFolder(runtime))
        folder = runtime;
    else
        folder = "/tmp/qorvel-" + std::to_string(geteuid());
    if (!PrivateFolder(folder)) return std::nullopt;
    char name[40];
    std::snprintf(name, sizeof name, "/qorvel-%016llx.sock", static_cast<unsigned long long>(Fnv1a(programFolder)));
    return folder + name;
}

InstanceChannel::~InstanceChannel() {
    if (m_listener < 0) return;
    const char wake = 1;
    [[maybe_unused]] ssize_t written = write(m_wake[1], &wake, 1);
    m_thread.join();
    close(m_listener);
    close(m_wake[0]);
    close(m_wake[1]);
    unlink(m_path.c_str());
}

bool InstanceChannel::Listen(const std::string& socketPath, Handler handler) {
    sockaddr_un address;
    if (m_listener >= 0 || !FillAddress(socketPath, address)) return false;
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return false;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // A socket that nobody answers on is left from a copy that died.
        const int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool answered = connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(peer);
        if (answered || unlink(socketPath.c_str()) != 0 ||
            bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(listener);
            return false;
        }
    }
    if (listen(listener, 8) != 0 || pipe2(m_wake, O_CLOEXEC) != 0) {
        close(listener);
        unlink(socketPath.c_str());
        return false;
    }
    m_path = socketPath;
    m_handler = std::move(handler);
    m_listener = listener;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void InstanceChannel::Serve() {
    pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        if (!SameUser(connection)) {
            close(connection);
            continue;
        }
        // A peer that stalls must not hold the channel: each read waits at most two seconds.
        timeval limit{2, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string line;
        char buffer[4096];
        ssize_t got = 0;
        while (line.size() < kMaxLine && (got = read(connection, buffer, sizeof buffer)) > 0) line.append(buffer, got);
        close(connection);
        if (line.size() > kMaxLine || got < 0) continue;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (!line.empty()) m_handler(line);
    }
}

bool InstanceChannel::Send(const std::string& socketPath, const std::string& line) {
    sockaddr_un address;
    if (!FillAddress(socketPath, address)) return false;
    const int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (peer < 0) return false;
    bool sent = connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const std::string text = line + "\n";
    for (std::size_t done = 0; sent && done < text.size();) {
        const ssize_t wrote = send(peer, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (wrote <= 0)
            sent = false;
        else
            done += static_cast<std::size_t>(wrote);
    }
    close(peer);
    return sent;
}

}  // namespace platform
