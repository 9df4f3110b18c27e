#pragma once
// The LAN games of the control tests: the session's waits made short for a test, and the other
// copy of the program as its lines show it, a peer on a loopback socket.
#include "control/control_fixture.h"
#include "control/first_legal_move.h"

#include "core/notation.h"
#include "online/lan_session.h"
#include "online/yt_session.h"
#include "platform/blocking_socket.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace control_test {

// The document's LAN session starts its games at once and gives a silent peer a minute.
class LanFixture : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        online::g_ytSession.Reset();
        online::lanTimings().startPauseMs = 1;
        platform::socketTimings().receiveTimeout = 60s;
    }
    void TearDown() override {
        online::lanTimings() = online::LanTimings{};
        platform::socketTimings() = platform::SocketTimings{};
        online::g_ytSession.Reset();
        ControlTest::TearDown();
    }
    std::string DocStatus() {
        return online::g_ytSession.Texts([](const online::SessionTexts& t) { return t.m_szStatus.str(); });
    }
    // The last note the session left for the status bar (a result, a claim that did not stand).
    std::string DocNotice() {
        std::string text;
        for (const auto& r : frame.Records())
            if (r.message.id == platform::UM_STATUSNOTE)
                if (const auto* note = std::any_cast<std::string>(&r.message.payload)) text = *note;
        return text;
    }
};

// The other copy: it listens, answers the client's handshake as a server does, keeps its own
// board of the game and answers each move of the document's engine with its own first legal
// move while it is told to answer.
class LinePeer {
public:
    explicit LinePeer(int side) : m_side(side) {
        m_listener.Create();
        m_listener.Bind(platform::Ipv4Endpoint::Parse("127.0.0.1", 0));
        m_listener.Listen();
        m_thread = std::thread([this] { Run(); });
    }
    ~LinePeer() {
        m_listener.Close();
        m_connection.Close();
        m_thread.join();
    }

    std::uint16_t Port() const { return m_listener.GetSockName().port; }
    void Send(const std::string& line) { m_connection.Send(line + "\r\n", 5); }
    // A line cut off by the peer's going away.
    void Drop(const std::string& unfinished) {
        m_connection.Send(unfinished, 5);
        m_connection.Close();
    }
    // How many moves this side answers from now on.
    void Answer(int moves) {
        std::lock_guard lock(m_mutex);
        m_answersLeft = moves;
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    bool Heard(const std::string& line) {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int MovesHeard() {
        const auto lines = Lines();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("4 ", 0) == 0; }));
    }
    // Plays this side's move now, whatever is left to answer.
    void MoveNow() {
        {
            std::lock_guard lock(m_mutex);
            ++m_answersLeft;
        }
        Play();
    }
    // A legal move of this side in the position the peer holds, not played there.
    std::string OwnMove() {
        std::lock_guard lock(m_mutex);
        return MoveToIccs(FirstLegalMove());
    }
    std::string failure;

private:
    void Run() {
        try {
            if (!m_listener.Accept(m_connection)) return;
            char buffer[platform::HttpBlockingSocket::kLineSize];
            for (;;) {
                const int length = m_connection.ReadHeaderLine(buffer);
                std::string line(buffer, static_cast<std::size_t>(length));
                while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
                Hear(line);
            }
        } catch (const platform::BlockingSocketException&) {
        }
    }
    void Hear(const std::string& line) {
        // A handshake line is answered before it counts as heard: the document reads our answer
        // as the next line, so a test that waits for the line and then speaks must come after it.
        if (line.rfind("1 0 ", 0) == 0) Send("1 1 " + std::to_string(m_side == SIDE_RED ? 1 : 0));
        if (line.rfind("2 0 ", 0) == 0) Send("2 1 Peer");
        if (line.rfind("3 0 ", 0) == 0) Send("3 1 go depth 10");
        {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(line);
        }
        if (line == "11 1 agree") {
            {
                std::lock_guard lock(m_mutex);
                m_board = std::make_unique<CChessGame>();
                SetPosition(START_FEN, m_board.get());
            }
            if (m_side == SIDE_RED) Play();
            return;
        }
        if (line.rfind("4 ", 0) == 0 && line.size() == 6) {
            {
                std::lock_guard lock(m_mutex);
                const MOVE move = IccsToMove(line.c_str() + 2);
                if (!m_board || (m_board->GetMoveFlags(move) & (MF_ILLEGAL | MF_SUICIDE)) != 0) {
                    failure = "an illegal move came: " + line;
                    return;
                }
                m_board->MakeMove(move);
            }
            Play();
        }
    }
    void Play() {
        std::string move;
        {
            std::lock_guard lock(m_mutex);
            if (m_answersLeft <= 0) return;
            const MOVE own = FirstLegalMove();
            if (own == 0) return;
            --m_answersLeft;
            m_board->MakeMove(own);
            move = MoveToIccs(own);
        }
        Send("4 " + move);
    }
    MOVE FirstLegalMove() {
        if (!m_board || m_board->m_nSide != m_side) return 0;
        return control_test::FirstLegalMove(*m_board, m_side);
    }

    int m_side;
    platform::BlockingSocket m_listener;
    platform::HttpBlockingSocket m_connection;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::unique_ptr<CChessGame> m_board;
    int m_answersLeft = 0;
};

}  // namespace control_test
