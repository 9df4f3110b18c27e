#include "platform/platform_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

namespace platform {
namespace {

struct AddressListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// Retries a call that a signal interrupted.
template <class Call>
auto Retrying(Call call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

}  // namespace

CWSocketException::CWSocketException(int error, const std::string& message)
    : std::runtime_error(message), m_error(error) {}

void ThrowWSocketException(int error) {
    if (error == 0) error = errno;
    throw CWSocketException(error, std::strerror(error));
}

CWSocket::InFlight::InFlight(const CWSocket& socket) : m_socket(socket) {
    // Counted before the handle is read: Close either sees this call and waits for it, or has
    // already taken the handle away and this call sees no connection.
    m_socket.m_inFlight.fetch_add(1);
    m_handle = m_socket.m_handle.load();
}

CWSocket::InFlight::~InFlight() { m_socket.m_inFlight.fetch_sub(1); }

CWSocket::~CWSocket() { Close(); }

void CWSocket::Connect(const std::string& host, int port, std::chrono::milliseconds timeout) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* raw = nullptr;
    const std::string service = std::to_string(port);
    if (const int failed = getaddrinfo(host.c_str(), service.c_str(), &hints, &raw)) {
        throw CWSocketException(failed == EAI_SYSTEM ? errno : EHOSTUNREACH, gai_strerror(failed));
    }
    const std::unique_ptr<addrinfo, AddressListDeleter> list(raw);
    Close();
    const int fd = socket(list->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) ThrowWSocketException(0);
    // Published before connecting, so a Close from another thread wakes the wait below.
    m_handle.store(fd);
    InFlight call(*this);
    if (call.Handle() != fd) ThrowWSocketException(ECONNABORTED);
    if (connect(fd, list->ai_addr, list->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) ThrowWSocketException(0);
        pollfd entry{fd, POLLOUT, 0};
        const int ready = Retrying([&] { return poll(&entry, 1, static_cast<int>(timeout.count())); });
        if (ready < 0) ThrowWSocketException(0);
        if (ready == 0) ThrowWSocketException(ETIMEDOUT);
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) ThrowWSocketException(0);
        if (error != 0) ThrowWSocketException(error);
        if (m_handle.load() != fd) ThrowWSocketException(ECONNABORTED);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) ThrowWSocketException(0);
}

int CWSocket::Close() {
    std::lock_guard guard(m_closeMutex);
    const int fd = m_handle.exchange(-1);
    if (fd < 0) return -1;
    shutdown(fd, SHUT_RDWR);
    while (m_inFlight.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return close(fd);
}

bool CWSocket::WaitReady(short events, std::chrono::milliseconds timeout) {
    InFlight call(*this);
    if (call.Handle() < 0) ThrowWSocketException(EBADF);
    pollfd entry{call.Handle(), events, 0};
    const int ready = Retrying([&] { return poll(&entry, 1, static_cast<int>(timeout.count())); });
    if (ready < 0) ThrowWSocketException(0);
    // A connection closed here meanwhile counts as a failed wait, as a closed handle would.
    if (m_handle.load() != call.Handle() || (entry.revents & POLLNVAL) != 0) ThrowWSocketException(EBADF);
    return ready > 0;
}

bool CWSocket::IsReadable(std::chrono::milliseconds timeout) { return WaitReady(POLLIN, timeout); }

bool CWSocket::WaitWritable(std::chrono::milliseconds timeout) { return WaitReady(POLLOUT, timeout); }

int CWSocket::Send(const char* bytes, int length) {
    InFlight call(*this);
    if (call.Handle() < 0) ThrowWSocketException(ENOTCONN);
    const auto sent = Retrying([&] { return send(call.Handle(), bytes, static_cast<size_t>(length), MSG_NOSIGNAL); });
    if (sent < 0) ThrowWSocketException(0);
    return static_cast<int>(sent);
}

int CWSocket::Receive(char* buffer, int size) {
    InFlight call(*this);
    if (call.Handle() < 0) return -1;
    const auto received = Retrying([&] { return recv(call.Handle(), buffer, static_cast<size_t>(size), 0); });
    if (received < 0) return -1;
    // A shutdown by Close reads like the peer's close; it is this side's failure instead.
    if (received == 0 && m_handle.load() != call.Handle()) return -1;
    return static_cast<int>(received);
}

}  // namespace platform
