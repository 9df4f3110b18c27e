// The platform socket on loopback: connecting, the waits, plain receives, closing from another
// thread while a wait blocks, and sends that fail without SIGPIPE.
#include "platform/platform_socket.h"

#include "common/refusing_port.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A listening socket on 127.0.0.1 that accepts one peer.
class Listener {
public:
    Listener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_fd, 1);
    }
    ~Listener() {
        if (m_peer >= 0) ::close(m_peer);
        ::close(m_fd);
    }
    int Port() const { return m_port; }
    int Accept() { return m_peer = ::accept(m_fd, nullptr, nullptr); }
    void Reset() {
        linger hard{1, 0};
        ::setsockopt(m_peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(m_peer);
        m_peer = -1;
    }

private:
    int m_fd = -1;
    int m_port = 0;
    int m_peer = -1;
};

TEST(PlatformSocket, ConnectsWaitsAndReceives) {
    Listener listener;
    platform::CWSocket socket;
    EXPECT_FALSE(socket.IsOpen());
    socket.Connect("localhost", listener.Port(), 5000ms);
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(socket.IsOpen());
    EXPECT_TRUE(socket.WaitWritable(5000ms));
    EXPECT_FALSE(socket.IsReadable(10ms));
    ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
    EXPECT_TRUE(socket.IsReadable(5000ms));
    char buffer[16];
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(socket.Send("xyz\r\n", 5), 5);
    char got[8] = {};
    EXPECT_EQ(::recv(peer, got, sizeof got, 0), 5);
    ::shutdown(peer, SHUT_WR);
    EXPECT_TRUE(socket.IsReadable(5000ms));
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 0);  // the peer's close
    EXPECT_EQ(socket.Close(), 0);
    EXPECT_EQ(socket.Close(), -1);
}

TEST(PlatformSocket, RefusedAndUnresolvableConnectionsThrow) {
    const RefusingPort closed;
    platform::CWSocket socket;
    try {
        socket.Connect("127.0.0.1", closed.Port(), 5000ms);
        FAIL() << "connected to a closed port";
    } catch (const platform::CWSocketException& e) {
        EXPECT_EQ(e.Error(), ECONNREFUSED);
    }
    EXPECT_THROW(socket.Connect("no-such-host.invalid", 3791, 5000ms), platform::CWSocketException);
}

TEST(PlatformSocket, CloseFromAnotherThreadWakesAWait) {
    Listener listener;
    platform::CWSocket socket;
    socket.Connect("127.0.0.1", listener.Port(), 5000ms);
    listener.Accept();
    auto waiting = std::async(std::launch::async, [&] {
        try {
            socket.IsReadable(std::chrono::minutes(10));
            return std::string("the wait ended without an error");
        } catch (const platform::CWSocketException&) {
            return std::string("woken");
        }
    });
    std::this_thread::sleep_for(50ms);
    socket.Close();
    ASSERT_EQ(waiting.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), "woken");
    char buffer[4];
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), -1);
    EXPECT_THROW(socket.Send("hi", 2), platform::CWSocketException);
    EXPECT_THROW(socket.WaitWritable(10ms), platform::CWSocketException);
}

TEST(PlatformSocket, SendingToAResetPeerThrowsWithoutSigpipe) {
    Listener listener;
    platform::CWSocket socket;
    socket.Connect("127.0.0.1", listener.Port(), 5000ms);
    listener.Accept();
    listener.Reset();
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) {
        try {
            socket.Send("hi\r\n", 4);
            std::this_thread::sleep_for(5ms);
        } catch (const platform::CWSocketException& e) {
            failed = true;
            EXPECT_TRUE(e.Error() == EPIPE || e.Error() == ECONNRESET) << e.Error();
        }
    }
    EXPECT_TRUE(failed);
}

}  // namespace
