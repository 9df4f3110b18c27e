#include "platform/blocking_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace platform {
namespace {

sockaddr_in ToSockaddr(const Ipv4Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(endpoint.address);
    address.sin_port = htons(endpoint.port);
    return address;
}

Ipv4Endpoint FromSockaddr(const sockaddr_in& address) {
    return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

[[noreturn]] void Fail(const char* operation, int error = errno) { throw BlockingSocketException(operation, error); }

// The system stamps each segment as it arrives; a receive hands the stamp over with the bytes.
// Without it, a move's arrival would be timed when the reading thread got to it, which on a
// loaded machine is tens of milliseconds later.
void AskForArrivalStamps(int handle) {
    const int on = 1;
    setsockopt(handle, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
}

// The stamp of the bytes a recvmsg read, or now when the system gave none.
std::chrono::system_clock::time_point ArrivalOf(msghdr& message) {
    for (cmsghdr* control = CMSG_FIRSTHDR(&message); control != nullptr; control = CMSG_NXTHDR(&message, control)) {
        if (control->cmsg_level != SOL_SOCKET || control->cmsg_type != SCM_TIMESTAMPNS) continue;
        timespec stamp{};
        std::memcpy(&stamp, CMSG_DATA(control), sizeof stamp);
        const auto since = std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec);
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
    }
    return std::chrono::system_clock::now();
}

}  // namespace

Ipv4Endpoint Ipv4Endpoint::Parse(const std::string& dotted, std::uint16_t port) {
    in_addr address{};
    if (inet_pton(AF_INET, dotted.c_str(), &address) != 1) {
        throw std::invalid_argument("not an IPv4 address: " + dotted);
    }
    return {ntohl(address.s_addr), port};
}

std::string Ipv4Endpoint::AddressText() const {
    in_addr raw{htonl(address)};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &raw, text, sizeof text);
    return text;
}

BlockingSocketException::BlockingSocketException(std::string operation, int error)
    : std::runtime_error(operation + " error"), m_operation(std::move(operation)), m_error(error) {}

std::string BlockingSocketException::GetErrorMessage() const {
    char text[128];
    if (m_error == 0) {
        std::snprintf(text, sizeof text, "%s error", m_operation.c_str());
    } else {
        std::snprintf(text, sizeof text, "%s error #%d", m_operation.c_str(), m_error);
    }
    return text;
}

BlockingSocket::InFlight::InFlight(const BlockingSocket& socket) : m_socket(socket) {
    // Counted before the handle is read: Close either sees this call and waits for it, or has
    // already taken the handle away and this call sees no socket.
    m_socket.m_inFlight.fetch_add(1);
    m_handle = m_socket.m_handle.load();
}

BlockingSocket::InFlight::~InFlight() { m_socket.m_inFlight.fetch_sub(1); }

BlockingSocket::~BlockingSocket() {
    try {
        Close();
    } catch (const BlockingSocketException&) {
        // The descriptor is released even when close reports an error.
    }
}

bool BlockingSocket::WaitReady(int handle, short events, std::chrono::milliseconds timeout, const char* operation) {
    pollfd entry{handle, events, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int result = poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (result > 0) return true;  // ready, or hung up / in error: the next call tells which
        if (result == 0) return false;
        if (errno != EINTR) Fail(operation);
    }
}

void BlockingSocket::Create() {
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0) Fail("Create");
    AskForArrivalStamps(handle);
    m_handle.store(handle);
}

void BlockingSocket::Bind(const Ipv4Endpoint& endpoint) {
    InFlight call(*this);
    // A LAN server restarted within a minute of its last game must get its port back at once.
    const int on = 1;
    setsockopt(call.Handle(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = ToSockaddr(endpoint);
    if (bind(call.Handle(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Fail("Bind");
    }
}

void BlockingSocket::Listen() {
    InFlight call(*this);
    if (listen(call.Handle(), 5) != 0) Fail("Listen");
}

bool BlockingSocket::Accept(BlockingSocket& connection, Ipv4Endpoint* peer) {
    connection.m_handle.store(-1);
    InFlight call(*this);
    if (call.Handle() < 0) return false;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int accepted = accept4(call.Handle(), reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
    if (accepted < 0) {
        // Interrupted, or this socket was shut down by Close on another thread.
        if (errno == EINTR || m_handle.load() != call.Handle()) return false;
        Fail("Accept");
    }
    AskForArrivalStamps(accepted);
    connection.m_handle.store(accepted);
    if (peer != nullptr) *peer = FromSockaddr(address);
    return true;
}

void BlockingSocket::Close() {
    std::lock_guard lock(m_closeMutex);
    const int handle = m_handle.exchange(-1);
    if (handle < 0) return;
    // Shutdown wakes every thread blocked on the socket: a reader gets 0 bytes, an accept fails.
    shutdown(handle, SHUT_RDWR);
    while (m_inFlight.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (close(handle) != 0) Fail("Close");
}

void BlockingSocket::Connect(const Ipv4Endpoint& endpoint) {
    InFlight call(*this);
    const int handle = call.Handle();
    if (handle < 0) return;
    // Connect without blocking, then wait for the answer with a time-out: a peer that never
    // answers must not hold the caller for the system's minutes-long default.
    const int flags = fcntl(handle, F_GETFL);
    fcntl(handle, F_SETFL, flags | O_NONBLOCK);
    const sockaddr_in address = ToSockaddr(endpoint);
    int error = 0;
    if (connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            if (!WaitReady(handle, POLLOUT, socketTimings().connectTimeout, "Connect")) {
                error = ETIMEDOUT;
            } else {
                socklen_t length = sizeof error;
                if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            }
        }
    }
    fcntl(handle, F_SETFL, flags);
    if (error != 0) Fail("Connect", error);
}

int BlockingSocket::Send(const char* bytes, int length, int timeoutSeconds) {
    InFlight call(*this);
    if (call.Handle() < 0) return 0;
    int sent = 0;
    while (sent < length) {
        if (!WaitReady(call.Handle(), POLLOUT, std::chrono::seconds(timeoutSeconds), "Send")) {
            Fail("Send timeout", 0);
        }
        // MSG_NOSIGNAL: a peer that has gone gives an error here, never a SIGPIPE that would end
        // the program.
        const ssize_t count = send(call.Handle(), bytes + sent, length - sent, MSG_NOSIGNAL);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            Fail("Send");
        }
        sent += static_cast<int>(count);
    }
    return length;
}

int BlockingSocket::Receive(char* buffer, int size) {
    InFlight call(*this);
    if (call.Handle() < 0) return 0;
    if (!WaitReady(call.Handle(), POLLIN, socketTimings().receiveTimeout, "Receive")) {
        Fail("Receive timeout", 0);
    }
    for (;;) {
        iovec bytes{buffer, static_cast<std::size_t>(size)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message{};
        message.msg_iov = &bytes;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t count = recvmsg(call.Handle(), &message, 0);
        if (count >= 0) {
            m_lastArrival = ArrivalOf(message);
            return static_cast<int>(count);
        }
        if (errno == EINTR) continue;
        // Shut down by Close on another thread: the same as a peer that closed.
        if (m_handle.load() != call.Handle()) return 0;
        Fail("Receive");
    }
}

Ipv4Endpoint BlockingSocket::GetSockName() const {
    InFlight call(*this);
    if (call.Handle() < 0) return {};
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(call.Handle(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Fail("GetSockName");
    }
    return FromSockaddr(address);
}

int HttpBlockingSocket::ReadHeaderLine(char (&line)[kLineSize]) {
    auto lineFeed = [this](int from) {
        return static_cast<const char*>(std::memchr(m_buffer + from, '\n', m_waiting - from));
    };
    const char* end = lineFeed(0);
    while (end == nullptr) {
        const int before = m_waiting;
        const int count = before < kBufferSize ? Receive(m_buffer + before, kBufferSize - before) : 0;
        if (count <= 0) throw BlockingSocketException("ReadHeaderLine", 0);
        m_waiting += count;
        m_chunks.push_back({m_waiting, LastArrival()});
        end = lineFeed(before);
    }
    const int lineLength = static_cast<int>(end - m_buffer) + 1;
    const int copied = std::min(lineLength, kLineSize - 1);
    std::memcpy(line, m_buffer, copied);
    line[copied] = '\0';
    std::memmove(m_buffer, m_buffer + lineLength, m_waiting - lineLength);
    m_waiting -= lineLength;
    TakeLineArrival(lineLength);
    return copied;
}

void HttpBlockingSocket::TakeLineArrival(int lineLength) {
    // The line ends in the first chunk that reaches past its line feed.
    while (!m_chunks.empty() && m_chunks.front().end < lineLength) m_chunks.pop_front();
    if (!m_chunks.empty()) m_lineArrival = m_chunks.front().arrival;
    for (Chunk& chunk : m_chunks) chunk.end -= lineLength;
    while (!m_chunks.empty() && m_chunks.front().end <= 0) m_chunks.pop_front();
}

}  // namespace platform
