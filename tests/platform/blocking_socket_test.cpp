#include "platform/blocking_socket.h"

#include "common/refusing_port.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// A listening socket on a free loopback port with one connected pair.
struct LoopbackPair {
    BlockingSocket listener;
    HttpBlockingSocket server;  // the accepted side
    BlockingSocket client;

    LoopbackPair() {
        listener.Create();
        listener.Bind(Ipv4Endpoint::Parse("127.0.0.1", 0));
        listener.Listen();
        client.Create();
        client.Connect(Ipv4Endpoint::Parse("127.0.0.1", listener.GetSockName().port));
        EXPECT_TRUE(listener.Accept(server));
    }
};

class TimingsGuard {
public:
    TimingsGuard() : m_saved(socketTimings()) {}
    ~TimingsGuard() { socketTimings() = m_saved; }

private:
    SocketTimings m_saved;
};

TEST(BlockingSocket, BytesTravelBothWaysOnLoopback) {
    LoopbackPair pair;
    EXPECT_EQ(pair.client.Send("4 h2e2\r\n", 300), 8);
    char buffer[64] = {};
    EXPECT_EQ(pair.server.Receive(buffer, sizeof buffer), 8);
    EXPECT_EQ(std::string(buffer, 8), "4 h2e2\r\n");
    EXPECT_EQ(pair.server.Send("gameover 0 1\r\n", 300), 14);
    EXPECT_EQ(pair.client.Receive(buffer, sizeof buffer), 14);
    EXPECT_EQ(pair.client.GetSockName().address, 0x7F000001u);
}

TEST(BlockingSocket, ReadHeaderLineHandsOutLinesAndKeepsTheRest) {
    LoopbackPair pair;
    pair.client.Send("abc\nde", 5);
    char line[HttpBlockingSocket::kLineSize];
    EXPECT_EQ(pair.server.ReadHeaderLine(line), 4);
    EXPECT_STREQ(line, "abc\n");

    // A line of 49 bytes with its line feed comes back whole; one of 60 is cut to 49 and the
    // next line starts after its line feed.
    pair.client.Send("f\n" + std::string(48, 'x') + "\n" + std::string(59, 'y') + "\nnext\n", 5);
    EXPECT_EQ(pair.server.ReadHeaderLine(line), 4);
    EXPECT_STREQ(line, "def\n");
    EXPECT_EQ(pair.server.ReadHeaderLine(line), 49);
    EXPECT_EQ(std::string(line), std::string(48, 'x') + "\n");
    EXPECT_EQ(pair.server.ReadHeaderLine(line), 49);
    EXPECT_EQ(std::string(line), std::string(49, 'y'));
    EXPECT_EQ(pair.server.ReadHeaderLine(line), 5);
    EXPECT_STREQ(line, "next\n");
}

// A line is stamped when its bytes reached the machine, not when the reader got to it: a LAN
// game's clock stops at a move's arrival, however late the reading thread runs.
TEST(BlockingSocket, EachLineKeepsTheArrivalOfTheBytesThatEndedIt) {
    LoopbackPair pair;
    char line[HttpBlockingSocket::kLineSize];
    pair.client.Send("first\nsecond\nthi", 5);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(pair.server.ReadHeaderLine(line), 6);
    const auto first = pair.server.LineArrival();
    EXPECT_GE(std::chrono::system_clock::now() - first, 250ms);
    // The second line came with the first and waited in the buffer.
    ASSERT_EQ(pair.server.ReadHeaderLine(line), 7);
    EXPECT_EQ(pair.server.LineArrival(), first);

    // The third line began in that segment and ends in a later one, which stamps it.
    pair.client.Send("rd\n", 5);
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(pair.server.ReadHeaderLine(line), 6);
    EXPECT_STREQ(line, "third\n");
    const auto third = pair.server.LineArrival();
    EXPECT_GE(third - first, 250ms);
    EXPECT_GE(std::chrono::system_clock::now() - third, 250ms);

    // A line that arrives after the buffer was cleared is stamped anew.
    pair.server.ClearLineBuffer();
    pair.client.Send("next\n", 5);
    ASSERT_EQ(pair.server.ReadHeaderLine(line), 5);
    EXPECT_GT(pair.server.LineArrival(), third);
}

TEST(BlockingSocket, ReadHeaderLineFailsWithoutALineFeed) {
    {
        LoopbackPair pair;  // a full buffer with no line end
        pair.client.Send(std::string(1000, 'z'), 5);
        char line[HttpBlockingSocket::kLineSize];
        try {
            pair.server.ReadHeaderLine(line);
            ADD_FAILURE() << "a line without its line feed";
        } catch (const BlockingSocketException& e) {
            EXPECT_EQ(e.Operation(), "ReadHeaderLine");
        }
    }
    {
        LoopbackPair pair;  // the peer closes in the middle of a line
        pair.client.Send("half", 5);
        pair.client.Close();
        char line[HttpBlockingSocket::kLineSize];
        EXPECT_THROW(pair.server.ReadHeaderLine(line), BlockingSocketException);
    }
}

TEST(BlockingSocket, CloseFromAnotherThreadWakesABlockedAcceptAndReceive) {
    BlockingSocket listener;
    listener.Create();
    listener.Bind(Ipv4Endpoint::Parse("127.0.0.1", 0));
    listener.Listen();
    auto accepted = std::async(std::launch::async, [&] {
        BlockingSocket connection;
        return listener.Accept(connection);
    });
    std::this_thread::sleep_for(50ms);  // let it block; the result is the same if it had not yet
    listener.Close();
    ASSERT_EQ(accepted.wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(accepted.get());
    EXPECT_FALSE(listener.IsOpen());

    LoopbackPair pair;
    auto received = std::async(std::launch::async, [&] {
        char buffer[16];
        return pair.server.Receive(buffer, sizeof buffer);
    });
    std::this_thread::sleep_for(50ms);
    pair.server.Close();
    ASSERT_EQ(received.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(received.get(), 0);
}

TEST(BlockingSocket, ClosedPeerGivesSendErrorNotSigpipe) {
    LoopbackPair pair;
    pair.server.Close();
    // The first send may still be taken by the system; a later one meets the reset. Without
    // MSG_NOSIGNAL the process would die of SIGPIPE here.
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i) {
        try {
            pair.client.Send(std::string(4096, 'q'), 1);
            std::this_thread::sleep_for(1ms);
        } catch (const BlockingSocketException& e) {
            EXPECT_EQ(e.Operation(), "Send");
            EXPECT_TRUE(e.Error() == EPIPE || e.Error() == ECONNRESET) << e.Error();
            failed = true;
        }
    }
    EXPECT_TRUE(failed);
}

TEST(BlockingSocket, TimeOuts) {
    TimingsGuard guard;
    socketTimings().receiveTimeout = 100ms;
    {
        LoopbackPair pair;  // a silent peer
        char buffer[8];
        try {
            pair.server.Receive(buffer, sizeof buffer);
            ADD_FAILURE() << "no time-out";
        } catch (const BlockingSocketException& e) {
            EXPECT_EQ(e.GetErrorMessage(), "Receive timeout error");
        }
    }
    {
        LoopbackPair pair;  // a peer that stops reading: the send buffers fill up
        const std::string chunk(1 << 20, 's');
        try {
            for (int i = 0; i < 1024; ++i) pair.client.Send(chunk, 1);
            ADD_FAILURE() << "no time-out";
        } catch (const BlockingSocketException& e) {
            EXPECT_EQ(e.Operation(), "Send timeout");
        }
    }
}

TEST(BlockingSocket, ConnectFailuresAndQuietCasesWithoutSocket) {
    const RefusingPort closed;
    const auto port = closed.Port();

    BlockingSocket client;
    client.Create();
    try {
        client.Connect(Ipv4Endpoint::Parse("127.0.0.1", port));
        ADD_FAILURE() << "connected to a closed port";
    } catch (const BlockingSocketException& e) {
        EXPECT_EQ(e.GetErrorMessage(), "Connect error #" + std::to_string(ECONNREFUSED));
    }

    BlockingSocket none;
    char buffer[4];
    EXPECT_EQ(none.Send("x", 1, 1), 0);
    EXPECT_EQ(none.Receive(buffer, sizeof buffer), 0);
    EXPECT_NO_THROW(none.Connect(Ipv4Endpoint::Parse("127.0.0.1", port)));
    EXPECT_NO_THROW(none.Close());
    EXPECT_EQ(none.GetSockName(), Ipv4Endpoint{});
}

TEST(BlockingSocket, ConnectGivesUpWhenThePeerNeverAnswers) {
    TimingsGuard guard;
    socketTimings().connectTimeout = 200ms;
    // A listener that never accepts: once its queue is full the system drops further SYNs, so
    // the next connect hangs until our time-out.
    BlockingSocket listener;
    listener.Create();
    listener.Bind(Ipv4Endpoint::Parse("127.0.0.1", 0));
    listener.Listen();
    const auto target = Ipv4Endpoint::Parse("127.0.0.1", listener.GetSockName().port);
    std::vector<std::unique_ptr<BlockingSocket>> queued;
    for (int i = 0; i < 32; ++i) {
        auto client = std::make_unique<BlockingSocket>();
        client->Create();
        try {
            client->Connect(target);
        } catch (const BlockingSocketException& e) {
            EXPECT_EQ(e.Operation(), "Connect");
            EXPECT_EQ(e.Error(), ETIMEDOUT);
            return;
        }
        queued.push_back(std::move(client));
    }
    FAIL() << "every connect was taken";
}

TEST(BlockingSocket, ErrorTexts) {
    EXPECT_EQ(BlockingSocketException("Connect", 10061).GetErrorMessage(), "Connect error #10061");
    EXPECT_EQ(BlockingSocketException("Connect", 0).GetErrorMessage(), "Connect error");
    EXPECT_EQ(Ipv4Endpoint::Parse("192.168.1.5", 13464).AddressText(), "192.168.1.5");
    EXPECT_THROW(Ipv4Endpoint::Parse("192.168.1", 1), std::invalid_argument);
}

}  // namespace
}  // namespace platform
