#pragma once
// The online platform's one TCP connection (CWSocket): a host name and a port, a bounded connect,
// waits for readability and writability with a time-out, one send per line and plain receives.
// Failures throw CWSocketException with the system's error number.
//
// Threads: only the session thread connects and receives; any thread may send, wait or close.
// Close shuts the connection down before it releases the handle, so a thread blocked in a wait
// or a receive wakes at once, and the handle is released only after every call in flight has
// left: no call ever touches a handle the system has meanwhile given to another file.
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>

namespace platform {

class CWSocketException : public std::runtime_error {
public:
    // message: the system's text for the error, or the resolver's for a name that did not resolve.
    CWSocketException(int error, const std::string& message);

    int Error() const { return m_error; }
    std::string GetErrorMessage() const { return what(); }

private:
    int m_error;
};

// Throws a CWSocketException with the error number, or with errno when it is 0.
[[noreturn]] void ThrowWSocketException(int error);

class CWSocket {
public:
    CWSocket() = default;
    CWSocket(const CWSocket&) = delete;
    CWSocket& operator=(const CWSocket&) = delete;
    ~CWSocket();

    bool IsOpen() const { return m_handle.load() >= 0; }

    // Resolves host and port (any family), closes an open connection and connects a new stream
    // socket, giving up after timeout with ETIMEDOUT. The socket is then in blocking mode.
    void Connect(const std::string& host, int port, std::chrono::milliseconds timeout);
    // The close result; -1 when no connection was open. Never throws.
    int Close();

    // True when data or the peer's close can be read within timeout. Throws when the wait fails,
    // also when no connection is open.
    bool IsReadable(std::chrono::milliseconds timeout);
    // True when a send would not block within timeout. Throws as IsReadable.
    bool WaitWritable(std::chrono::milliseconds timeout);
    // One send of the bytes; the count sent. Never raises SIGPIPE; throws on failure and when no
    // connection is open.
    int Send(const char* bytes, int length);
    // One receive of up to size bytes: the count, 0 when the peer closed the connection, -1 when
    // the receive failed or this socket was closed meanwhile.
    int Receive(char* buffer, int size);

private:
    class InFlight {
    public:
        explicit InFlight(const CWSocket& socket);
        ~InFlight();
        int Handle() const { return m_handle; }

    private:
        const CWSocket& m_socket;
        int m_handle;
    };

    bool WaitReady(short events, std::chrono::milliseconds timeout);

    std::atomic<int> m_handle{-1};
    mutable std::atomic<int> m_inFlight{0};
    std::mutex m_closeMutex;
};

}  // namespace platform
