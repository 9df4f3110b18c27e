#pragma once
// Blocking TCP sockets (IPv4) for the LAN game: every call blocks its thread. Failures throw
// BlockingSocketException with the operation's name and the system's error code.
//
// Threads: one thread may block in Accept, Receive or ReadHeaderLine while another sends on the
// same socket or closes it. Close shuts the socket down before it releases the handle, so a
// thread blocked in Accept or Receive wakes at once (Accept then returns false, Receive 0), and
// the handle is released only after every call in flight has left, so no call ever touches a
// handle the system has already given to another file.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/timings.h"

namespace platform {

// The sockets' part of the program's one timing record.
inline SocketTimings& socketTimings() { return programTimings().socket; }

struct Ipv4Endpoint {
    std::uint32_t address = 0;  // host byte order; 0 is "any"
    std::uint16_t port = 0;

    static Ipv4Endpoint Any(std::uint16_t port) { return {0, port}; }
    // Dotted text such as "192.168.1.5"; throws std::invalid_argument when it is not one.
    static Ipv4Endpoint Parse(const std::string& dotted, std::uint16_t port);
    std::string AddressText() const;

    bool operator==(const Ipv4Endpoint&) const = default;
};

class BlockingSocketException : public std::runtime_error {
public:
    BlockingSocketException(std::string operation, int error);

    const std::string& Operation() const { return m_operation; }
    int Error() const { return m_error; }
    // "%s error #%d", or "%s error" when the code is 0.
    std::string GetErrorMessage() const;

private:
    std::string m_operation;
    int m_error;
};

class BlockingSocket {
public:
    BlockingSocket() = default;
    BlockingSocket(const BlockingSocket&) = delete;
    BlockingSocket& operator=(const BlockingSocket&) = delete;
    // Closes a socket still open (ignoring failures): a handle is never left behind.
    virtual ~BlockingSocket();

    bool IsOpen() const { return m_handle.load() >= 0; }

    void Create();
    void Bind(const Ipv4Endpoint& endpoint);
    void Listen();  // backlog 5
    // Fills connection with the accepted socket. False when the wait was interrupted, as when
    // another thread closes this listening socket.
    bool Accept(BlockingSocket& connection, Ipv4Endpoint* peer = nullptr);
    // Shuts the socket down (waking blocked calls), waits for them to leave and releases it.
    // No socket: nothing.
    void Close();
    // No socket: nothing. Gives up after socketTimings().connectTimeout.
    void Connect(const Ipv4Endpoint& endpoint);
    // Sends all bytes, waiting up to timeoutSeconds for room before each chunk; returns length.
    // No socket: 0. Never raises SIGPIPE; a closed peer gives a "Send" exception.
    int Send(const char* bytes, int length, int timeoutSeconds);
    int Send(const std::string& text, int timeoutSeconds) {
        return Send(text.data(), static_cast<int>(text.size()), timeoutSeconds);
    }
    // One receive of up to size bytes after waiting for data; 0 when the peer closed the
    // connection (or this socket was closed meanwhile). No socket: 0.
    int Receive(char* buffer, int size);
    // When the bytes of the last Receive reached this machine (the system's stamp). Only the
    // receiving thread asks.
    std::chrono::system_clock::time_point LastArrival() const { return m_lastArrival; }
    // Local address. No socket: an empty endpoint.
    Ipv4Endpoint GetSockName() const;

private:
    // Counts a call in flight so Close can wait for it before releasing the handle.
    class InFlight {
    public:
        explicit InFlight(const BlockingSocket& socket);
        ~InFlight();
        int Handle() const { return m_handle; }

    private:
        const BlockingSocket& m_socket;
        int m_handle;
    };

    // Waits until the handle is readable (events POLLIN) or writable (POLLOUT): true when ready,
    // false on time-out; throws operation on failure.
    static bool WaitReady(int handle, short events, std::chrono::milliseconds timeout, const char* operation);

    std::atomic<int> m_handle{-1};
    std::atomic<bool> m_closing{false};
    mutable std::atomic<int> m_inFlight{0};
    std::mutex m_closeMutex;
    std::chrono::system_clock::time_point m_lastArrival{};
};

// A socket with a line reader over its own 1000-byte buffer.
class HttpBlockingSocket : public BlockingSocket {
public:
    static constexpr int kBufferSize = 1000;
    static constexpr int kLineSize = 50;

    // Copies the next line (line feed included) into line as a zero-terminated text of at most
    // kLineSize - 1 bytes and returns its length. A longer line is cut there and its remainder
    // up to the line feed is dropped, so the next call starts at the next line. Throws
    // "ReadHeaderLine" when the peer closes before a line feed, or when kBufferSize bytes arrive
    // without one.
    int ReadHeaderLine(char (&line)[kLineSize]);
    // When the last line ReadHeaderLine gave reached this machine: the arrival of the bytes that
    // held its line feed, however long the line then waited in the buffer.
    std::chrono::system_clock::time_point LineArrival() const { return m_lineArrival; }
    // Drops what a closed connection left unread, so the socket's next connection starts clean.
    void ClearLineBuffer() {
        m_waiting = 0;
        m_chunks.clear();
    }

private:
    // The buffered bytes up to end (exclusive) arrived at arrival, each chunk after the one before.
    struct Chunk {
        int end;
        std::chrono::system_clock::time_point arrival;
    };
    void TakeLineArrival(int lineLength);

    char m_buffer[kBufferSize] = {};
    int m_waiting = 0;
    std::deque<Chunk> m_chunks;
    std::chrono::system_clock::time_point m_lineArrival{};
};

}  // namespace platform
