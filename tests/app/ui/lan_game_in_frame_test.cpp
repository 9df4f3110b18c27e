// A LAN game in the whole program (offscreen windows, the real control thread, fairy-stockfish)
// against the other copy as its lines show it: a client on loopback that keeps its own board and
// answers each move with its first legal one. The program serves; the client's side decides.
#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/chess_doc.h"
#include "app/ui/empty_pane.h"
#include "app/ui/game_verdict_display.h"
#include "app/ui/main_frame.h"
#include "app/ui/pane_contents.h"
#include "base/shared_words.h"
#include "common/gbk_text.h"
#include "common/refusing_port.h"
#include "control/first_legal_move.h"
#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "online/lan_session.h"
#include "online/lan_texts.h"
#include "online/ui/lan_info_pane.h"
#include "platform/blocking_socket.h"
#include "platform/format_text.h"
#include "platform/qt/gbk_qstring.h"
#include "play/verdict_texts.h"
#include "shell_fixture.h"
#include "view/ui/clock_display.h"

namespace {

using shell_test::PumpUntil;

// How the other copy answers the program's moves.
struct PeerAnswers {
    int moves = 0;      // how many times it answers
    int thinkMs = 0;    // how long its engine takes over each answer
    bool held = false;  // each answer waits until the test calls PlayNow: the other copy's user
                        // takes as long as the test needs to watch the clocks
};

// The other copy: it connects, says its side and name, invites, answers the program's agreement,
// and plays its side with its first legal move, as its answers say.
class ClientPeer {
public:
    ClientPeer(std::uint16_t port, int side) : m_side(side) {
        SetPosition(START_FEN, &m_board);
        m_socket.Create();
        m_socket.Connect({0x7F000001u, port});
        m_reader = std::thread([this] { Read(); });
    }
    ~ClientPeer() {
        m_socket.Close();
        m_reader.join();
    }

    void Send(const std::string& line) { m_socket.Send(line + "\r\n", 5); }
    // The program on the other end goes away without a word, as a crashed or killed one does.
    void Vanish() { m_socket.Close(); }
    void Answer(const PeerAnswers& answers) {
        std::lock_guard lock(m_mutex);
        m_answersLeft = answers.moves;
        m_thinkMs = answers.thinkMs;
        m_held = answers.held;
    }
    bool HeardStart(const std::string& start) {
        std::lock_guard lock(m_mutex);
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
    int Plies() {
        std::lock_guard lock(m_mutex);
        return m_board.m_nPly;
    }
    // The first move of red, when this side is red.
    void Open() {
        if (m_side == SIDE_RED) Play();
    }
    void PlayNow() { Play(); }
    std::string failure;

private:
    void Read() {
        try {
            char buffer[platform::HttpBlockingSocket::kLineSize];
            for (;;) {
                std::string line(buffer, static_cast<std::size_t>(m_socket.ReadHeaderLine(buffer)));
                while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
                {
                    std::lock_guard lock(m_mutex);
                    m_lines.push_back(line);
                }
                if (line.rfind("4 ", 0) == 0) Take(line.substr(2));
            }
        } catch (const platform::BlockingSocketException&) {
        }
    }
    void Take(const std::string& iccs) {
        {
            std::lock_guard lock(m_mutex);
            const MOVE move = IccsToMove(iccs.c_str());
            if (move == 0 || (m_board.GetMoveFlags(move) & (MF_ILLEGAL | MF_SUICIDE)) != 0) {
                failure = "an illegal move came: " + iccs;
                return;
            }
            m_board.MakeMove(move);
            if (m_held) return;
        }
        Play();
    }
    void Play() {
        int thinkMs = 0;
        {
            std::lock_guard lock(m_mutex);
            thinkMs = m_answersLeft > 0 ? m_thinkMs : 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
        std::string iccs;
        {
            std::lock_guard lock(m_mutex);
            if (m_answersLeft <= 0 || m_board.m_nSide != m_side) return;
            const MOVE own = control_test::FirstLegalMove(m_board, m_side);
            if (own == 0) return;
            --m_answersLeft;
            m_board.MakeMove(own);
            iccs = MoveToIccs(own);
        }
        Send("4 " + iccs);
    }

    int m_side;
    platform::HttpBlockingSocket m_socket;
    std::thread m_reader;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    CChessGame m_board;
    int m_answersLeft = 0;
    int m_thinkMs = 0;
    bool m_held = false;
};

class LanGameInFrameTest : public ShellFixture {
protected:
    void SetUp() override {
        prompter.SetFallback(platform::Answer::Yes);
        online::lanTimings().startPauseMs = 1;
        Start();
        ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK));
        Doc().Clocks().m_nTimeMode = TM_DEPTH;
        Doc().Clocks().m_nDepth = 3;
    }
    void TearDown() override { online::lanTimings() = online::LanTimings{}; }

    // The program serves with its own setting red; the client connects as the given side and
    // both agree to a game.
    std::unique_ptr<ClientPeer> Connect(int clientSide, const PeerAnswers& answers = {}) {
        EXPECT_TRUE(Doc().Lan().Start({1, 1, 0, 0}));
        auto peer = std::make_unique<ClientPeer>(Doc().Lan().ListeningPort(), clientSide);
        peer->Send(clientSide == SIDE_RED ? "1 0 1" : "1 0 0");
        EXPECT_TRUE(PumpUntil([&] { return peer->HeardStart("1 1 "); }));
        peer->Send("2 0 Peer");
        EXPECT_TRUE(PumpUntil([&] { return peer->HeardStart("2 1 "); }));
        peer->Send("3 0 go depth 10");
        // The program's user is asked and agrees.
        EXPECT_TRUE(PumpUntil([&] { return peer->HeardStart("11 0 agree"); }));
        // The peer knows its answers before the game starts: the program's engine may play red's
        // first move, and its line arrive, before the test has looked at the new game.
        peer->Answer(answers);
        peer->Send("11 1 agree");
        EXPECT_TRUE(PumpUntil([&] { return !Doc().Lan().Idle(); }));
        return peer;
    }
    bool Turned() { return Doc().BoardFlip() == 3; }
    // The game saved as the user saves it, read back from the file: its red and black players.
    std::pair<std::string, std::string> SavedPlayers(const std::string& name) {
        const std::string path = folder.file(name);
        EXPECT_TRUE(Doc().OnSaveDocument(path));
        CChessGame game;
        CChessRecord record;
        EXPECT_TRUE(record.ReadRecordFile(game, path).ok) << name;
        return {record.m_strRed, record.m_strBlack};
    }
    QString Title() { return app->Frame()->windowTitle(); }
    // What the title says while a game runs ("对局开始").
    static QString GameStartWords() { return platform::GbkToQString(online::kLanGameStarts).section(' ', -2, -2); }
};

TEST_F(LanGameInFrameTest, EachCopyShowsItsOwnSideBelowAndAPeerThatVanishesIsToldOnce) {
    const QString peerLeft = platform::GbkToQString(online::kLanPeerLeft);
    const std::string engine = Doc().Ctrl().m_cur[0].m_strName;
    ASSERT_FALSE(engine.empty());
    {
        // The client takes red: the program plays black and shows black at the bottom.
        // The other copy's user takes a second a move: its clock shows the time.
        std::unique_ptr<ClientPeer> peer = Connect(SIDE_RED, {3, 1000});
        EXPECT_EQ(Doc().Lan().Side(), 0);
        EXPECT_TRUE(Turned()) << Doc().BoardFlip();
        peer->Open();
        ASSERT_TRUE(PumpUntil([&] { return peer->Plies() == 7 && Doc().PlayedPly() == 7; }))
            << peer->Plies() << " " << Doc().PlayedPly();
        EXPECT_EQ(peer->failure, "");
        SaveShot(app->Frame()->grab().toImage(), "lan_game_as_black");

        // The other program is gone in the middle of the game: the user is told once, in the
        // title and the status bar, and keeps the game's moves.
        peer->Vanish();
        ASSERT_TRUE(PumpUntil([&] { return !Doc().Lan().Running() && app->Verdict()->Shown() == peerLeft; }));
        EXPECT_EQ(Title().count(peerLeft), 1) << Title().toStdString();
        EXPECT_EQ(Doc().PlayedPly(), 7);
        EXPECT_TRUE(Doc().Lan().Idle());
        SaveShot(app->Frame()->grab().toImage(), "lan_game_peer_vanished");
        // The saved game names the two players: the peer for its side, this copy's engine for
        // the other.
        EXPECT_EQ(SavedPlayers("lan_as_black.pgn"), std::make_pair(std::string("Peer"), engine));
    }

    // Past the end: a second session in which the client takes black. The program plays red,
    // shows red at the bottom, and plays the game's first move; the client quits in the middle.
    std::unique_ptr<ClientPeer> peer = Connect(SIDE_BLACK, {2});
    EXPECT_EQ(Doc().Lan().Side(), 1);
    EXPECT_FALSE(Turned()) << Doc().BoardFlip();
    EXPECT_TRUE(app->Verdict()->Shown().isEmpty()) << "the new game took the last one's verdict away";
    ASSERT_TRUE(PumpUntil([&] { return peer->Plies() == 6 && Doc().PlayedPly() == 6; }))
        << peer->Plies() << " " << Doc().PlayedPly();
    EXPECT_EQ(peer->failure, "");
    peer->Send("quit 0");
    ASSERT_TRUE(PumpUntil([&] { return peer->HeardStart("quit 1") && !Doc().Lan().Running(); }));
    ASSERT_TRUE(PumpUntil([&] { return app->Verdict()->Shown() == peerLeft; }));
    EXPECT_EQ(Title().count(peerLeft), 1) << Title().toStdString();
    EXPECT_EQ(Doc().PlayedPly(), 6);
    EXPECT_EQ(SavedPlayers("lan_as_red.pgn"), std::make_pair(engine, std::string("Peer")));
}

// A result the peer announces that the position does not bear out ends the game all the same, as
// the peer plays no more: the verdict and the status bar's note say that our rules did not find
// it, and the window's title tells the end. Then, in the next session, the program resigns from its
// LAN command list to a peer that never answers: its game is over at once (engine and clocks at
// rest, the verdict shown), the window's title gives the verdict once, and the peer's late answer
// changes nothing.
TEST_F(LanGameInFrameTest, AnUnfoundResultEndsTheGameWithANoteAndOurResignationEndsOurGameAtOnce) {
    QLabel* note = app->Frame()->StatusPane(7);
    ASSERT_NE(note, nullptr);
    {
        std::unique_ptr<ClientPeer> peer = Connect(SIDE_RED, {3, 1000});  // the program plays black
        peer->Open();
        ASSERT_TRUE(PumpUntil([&] { return peer->Plies() == 7 && Doc().PlayedPly() == 7; }))
            << peer->Plies() << " " << Doc().PlayedPly();
        peer->Send("gameover 0 1");  // "red won": nothing on the board says so
        const QString claim = platform::GbkToQString(platform::FormatText(online::kLanPeerClaims, online::kLanRedWon));
        ASSERT_TRUE(PumpUntil([&] { return note->text() == claim && app->Verdict()->Shown() == claim; }))
            << note->text().toStdString() << " | " << app->Verdict()->Shown().toStdString();
        ASSERT_TRUE(PumpUntil([&] { return Doc().Ctrl().m_nEngineSides == 0 && g_bEngineThinking == 0; }));
        EXPECT_TRUE(Doc().Lan().Idle());
        EXPECT_EQ(g_nGameResult, RESULT_REDWIN);
        EXPECT_FALSE(Doc().Clocks().IsClockRunning());
        EXPECT_EQ(Doc().PlayedPly(), 7);
        EXPECT_FALSE(peer->HeardStart("gameover 1"));
        EXPECT_TRUE(Title().contains(platform::GbkToQString(online::kLanRedWon))) << Title().toStdString();
        EXPECT_FALSE(Title().contains(GameStartWords())) << Title().toStdString();
        SaveShot(app->Frame()->grab().toImage(), "lan_game_unfound_result");
        peer->Send("quit 0");
        ASSERT_TRUE(PumpUntil([&] { return !Doc().Lan().Running(); }));
    }

    std::unique_ptr<ClientPeer> peer = Connect(SIDE_RED, {3, 1000});  // the program plays black
    peer->Open();
    ASSERT_TRUE(PumpUntil([&] { return peer->Plies() == 7 && Doc().PlayedPly() == 7; }))
        << peer->Plies() << " " << Doc().PlayedPly();

    // Our resignation: black resigns, red has won.
    Doc().OnLanCommandCombo(online::kLanComboResign);
    EXPECT_TRUE(Doc().Lan().Idle()) << "over without waiting for the peer";
    ASSERT_TRUE(PumpUntil([&] { return peer->HeardStart("12 0 res"); }));
    const QString verdict =
        platform::GbkToQString(platform::FormatText(play::kResigns, play::kSideNames[0], play::kSideNames[1]))
            .trimmed();
    ASSERT_TRUE(PumpUntil([&] { return app->Verdict()->Shown() == verdict; })) << app->Verdict()->Shown().toStdString();
    ASSERT_TRUE(PumpUntil([&] { return Doc().Ctrl().m_nEngineSides == 0 && g_bEngineThinking == 0; }));
    EXPECT_EQ(g_nGameResult, RESULT_REDWIN);
    EXPECT_FALSE(Doc().Clocks().IsClockRunning());
    // The title tells the end, the game's start is no longer there; the status bar tells it once,
    // in the verdict's pane.
    EXPECT_EQ(Title().count(verdict), 1) << Title().toStdString();
    EXPECT_TRUE(Title().contains(platform::GbkToQString(online::kLanRedWon))) << Title().toStdString();
    EXPECT_FALSE(Title().contains(GameStartWords())) << Title().toStdString();
    EXPECT_FALSE(note->text().contains(platform::GbkToQString(online::kLanRedWon))) << note->text().toStdString();
    const int ply = Doc().PlayedPly();
    SaveShot(app->Frame()->grab().toImage(), "lan_game_we_resigned");

    // Past the end: the peer's answer and a move after it come late and change nothing.
    const QString title = Title();
    peer->Send("12 1 res");
    peer->Send("4 " + MoveToIccs(control_test::FirstLegalMove(Doc().Game(), SIDE_RED)));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Doc().PlayedPly(), ply);
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(g_nGameResult, RESULT_REDWIN);
    EXPECT_FALSE(peer->HeardStart("gameover"));
    EXPECT_TRUE(Title().contains(platform::GbkToQString(online::kLanRedWon))) << Title().toStdString();
}

// A session that cannot begin says why where its user looks: in the LAN pane, which the LAN command
// shows, in a box, and in the window's title.
TEST_F(LanGameInFrameTest, ASessionThatCannotBeginIsToldInThePaneInABoxAndInTheTitle) {
    EmptyPane* dock = app->Frame()->Pane(platform::ID_PANE_LAN);
    ASSERT_NE(dock, nullptr);
    dock->show();
    dock->raise();
    auto* pane = dynamic_cast<CLanInfoBar*>(dock->widget());
    ASSERT_NE(pane, nullptr);
    const auto expectTold = [&](const std::string& text) {
        const QString shown = platform::GbkToQString(text);
        EXPECT_TRUE(pane->Log()->toPlainText().contains(shown)) << pane->Log()->toPlainText().toStdString();
        const auto asked = prompter.Asked();
        EXPECT_EQ(std::count(asked.begin(), asked.end(),
                             platform::Question{text, {}, platform::Buttons::Ok, platform::Icon::Error}),
                  1);
        EXPECT_TRUE(Title().contains(shown)) << Title().toStdString();
    };
    {
        SCOPED_TRACE("a client whose server refuses it");
        const RefusingPort refusing;
        ASSERT_TRUE(Doc().Lan().Start({0, 1, 0x7F000001u, refusing.Port()}));
        ASSERT_TRUE(PumpUntil([&] { return !Doc().Lan().Running(); }));
        expectTold(online::kLanNoServer);
        SaveShot(app->Frame()->grab().toImage(), "lan_session_no_server");
    }
    {
        SCOPED_TRACE("a server whose port is taken");
        platform::BlockingSocket taken;
        taken.Create();
        taken.Bind(platform::Ipv4Endpoint::Any(0));
        taken.Listen();
        const int port = taken.GetSockName().port;
        EXPECT_FALSE(Doc().Lan().Start({1, 1, 0, static_cast<std::uint16_t>(port)}));
        expectTold(platform::FormatText(online::kLanCannotListen, port));
    }
}

// Each copy times every move itself: the line of a peer's move carries the move alone. So the
// time a move took, the one the record keeps and the one the mover's clock is charged, runs from
// the end of the move before it to the move's arrival, whichever copy made it, and each side's
// clock adds up its own moves.
TEST_F(LanGameInFrameTest, EveryMoveIsTimedFromTheMoveBeforeItAndEachClockAddsUpItsMoves) {
    constexpr int kThinkMs = 1000;
    // The own engine searches for the same second; no depth ends it earlier.
    Doc().Clocks().m_nTimeMode = TM_DEPTH_TIME;
    Doc().Clocks().m_nMoveTime = kThinkMs;
    Doc().Clocks().m_nDelayTime = 0;
    Doc().Clocks().m_nDepth = 60;
    // Less than a think time: the loaded test machine may answer late, never early.
    constexpr int kAtLeast = kThinkMs * 8 / 10;
    const auto timeOf = [&](int ply) { return Doc().Game().m_moveTime[ply]; };
    {
        // The program plays black; the peer opens a second after the game began.
        std::unique_ptr<ClientPeer> peer = Connect(SIDE_RED, {2, kThinkMs});
        std::thread opener([&] { peer->Open(); });
        const bool played = PumpUntil([&] { return peer->Plies() == 5 && Doc().PlayedPly() == 5; });
        opener.join();
        ASSERT_TRUE(played) << peer->Plies() << " " << Doc().PlayedPly();
        EXPECT_GE(timeOf(1), kAtLeast);
        EXPECT_GE(timeOf(3), kAtLeast);
        EXPECT_EQ(Doc().Clocks().m_nUsed[1], timeOf(1) + timeOf(3));
        EXPECT_EQ(Doc().Clocks().m_nUsed[0], timeOf(2) + timeOf(4));
        peer->Send("quit 0");
        ASSERT_TRUE(PumpUntil([&] { return !Doc().Lan().Running(); }));
    }
    // Past the end: the next session, in which the program plays red and opens.
    std::unique_ptr<ClientPeer> peer = Connect(SIDE_BLACK, {2, kThinkMs});
    ASSERT_TRUE(PumpUntil([&] { return peer->Plies() == 6 && Doc().PlayedPly() == 6; }))
        << peer->Plies() << " " << Doc().PlayedPly();
    EXPECT_GE(timeOf(1), kAtLeast);
    EXPECT_GE(timeOf(2), kAtLeast);
    EXPECT_GE(timeOf(4), kAtLeast);
    EXPECT_EQ(Doc().Clocks().m_nUsed[1], timeOf(1) + timeOf(3) + timeOf(5));
    EXPECT_EQ(Doc().Clocks().m_nUsed[0], timeOf(2) + timeOf(4));
}

// The verdict's summary gives the times the clocks charged, the move under way at the end
// included, as the saved record does: the peer gives up in its first move after red's clock ran for
// two seconds; then, in the next session, the program gives up while the peer thinks over its
// second move.
TEST_F(LanGameInFrameTest, TheVerdictGivesTheTimesTheClocksChargedToTheEnd) {
    Doc().Controller().autoSave = true;
    constexpr int kThinkMs = 2000;
    // The seconds a summary line of the verdict box gives (GBK words before them).
    const auto summarySeconds = [&](std::string_view words) {
        const auto asked = prompter.Asked();
        for (auto q = asked.rbegin(); q != asked.rend(); ++q)
            if (const std::size_t at = q->text.find(words); at != std::string::npos)
                return std::strtod(q->text.c_str() + at + words.size(), nullptr);
        return -1.0;
    };
    const std::string redWords = Gbk("红方用时："), blackWords = Gbk("黑方用时：");
    // The times of the record saved at the end, in seconds.
    const auto recordSeconds = [&] {
        CChessGame game;
        CChessRecord record;
        EXPECT_TRUE(record.ReadRecordFile(game, Doc().Saver().Path()).ok) << Doc().Saver().Path();
        return std::make_pair(std::strtod(record.m_strRedTime.c_str(), nullptr),
                              std::strtod(record.m_strBlackTime.c_str(), nullptr));
    };
    const auto waitOnTheBoard = [&](int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    {
        std::unique_ptr<ClientPeer> peer = Connect(SIDE_RED);  // the program plays black
        waitOnTheBoard(kThinkMs);
        const std::size_t asked = prompter.Asked().size();
        peer->Send("12 0 res");
        ASSERT_TRUE(PumpUntil([&] { return Doc().Lan().Idle() && prompter.Asked().size() > asked; }));
        EXPECT_EQ(g_nGameResult, RESULT_BLACKWIN);
        const double red = summarySeconds(redWords), black = summarySeconds(blackWords);
        EXPECT_GE(red, kThinkMs / 1000.0) << "red's clock ran from the game's start";
        EXPECT_EQ(black, 0.0);
        const auto [savedRed, savedBlack] = recordSeconds();
        EXPECT_NEAR(red, savedRed, 0.0015);
        EXPECT_NEAR(black, savedBlack, 0.0015);
        peer->Send("quit 0");
        ASSERT_TRUE(PumpUntil([&] { return !Doc().Lan().Running(); }));
    }

    std::unique_ptr<ClientPeer> peer = Connect(SIDE_RED, {2, 0, true});
    peer->Open();
    ASSERT_TRUE(PumpUntil([&] { return peer->Plies() == 3 && Doc().PlayedPly() == 3; }))
        << peer->Plies() << " " << Doc().PlayedPly();
    waitOnTheBoard(kThinkMs);
    const std::size_t asked = prompter.Asked().size();
    Doc().OnLanCommandCombo(online::kLanComboResign);
    ASSERT_TRUE(PumpUntil([&] { return Doc().Lan().Idle() && prompter.Asked().size() > asked; }));
    EXPECT_EQ(g_nGameResult, RESULT_REDWIN);
    const double red = summarySeconds(redWords), black = summarySeconds(blackWords);
    EXPECT_GE(red, kThinkMs / 1000.0) << "red's unfinished move is charged";
    EXPECT_GT(black, 0.0);
    const auto [savedRed, savedBlack] = recordSeconds();
    EXPECT_NEAR(red, savedRed, 0.0015);
    EXPECT_NEAR(black, savedBlack, 0.0015);
}

// ---- The clocks under the board ----

// How the peer ends the game on its turn, and the result that leaves.
struct PeerEnding {
    const char* name;
    const char* line;
    int result;
};

void PrintTo(const PeerEnding& e, std::ostream* os) { *os << e.name; }

class LanClocksInFrameTest : public LanGameInFrameTest, public ::testing::WithParamInterface<PeerEnding> {
protected:
    // What a clock under the board shows, [0] black's and [1] red's: "HH:MM:SS".
    QString Shown(int index) { return app->Contents()->Clock(index)->ShownText(); }
    QString ClockText(int index) { return QString::fromStdString(Doc().Clocks().m_display[index].Text()); }
    int ShownSeconds(int index) {
        const QStringList parts = Shown(index).split(':');
        return parts.size() == 3 ? parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt() : -1;
    }
    // The mover's shown clock steps on twice before its move is made, and the other side's stands
    // still between the two steps. (The first step may still bring the other's last move to its
    // display: the displays change at the clock's ticks.)
    void ExpectOnlyTheMoversClockRuns(int mover, int ply) {
        const auto moved = [&] { return Doc().PlayedPly() != ply; };
        const int start = ShownSeconds(mover);
        ASSERT_TRUE(PumpUntil([&] { return ShownSeconds(mover) != start || moved(); }));
        ASSERT_FALSE(moved()) << "ply " << ply << ": the mover's clock showed no time passing";
        const QString waiting = Shown(1 - mover);
        const int first = ShownSeconds(mover);
        ASSERT_TRUE(PumpUntil([&] { return ShownSeconds(mover) != first || moved(); }));
        ASSERT_FALSE(moved()) << "ply " << ply << ": the mover's clock stepped once only";
        EXPECT_GT(ShownSeconds(mover), first) << "ply " << ply;
        EXPECT_EQ(Shown(1 - mover), waiting) << "ply " << ply << ": the waiting side's clock ran";
    }
};

// The program plays red against the peer over loopback; its engine thinks four seconds a move and
// the peer answers when the test has seen its clock run. After the peer's ending both clocks stand
// at the times the moves were charged, and stay there.
TEST_P(LanClocksInFrameTest, EachSidesShownClockRunsOnItsTurnOnlyAndBothStopAtTheEnd) {
    const PeerEnding& ending = GetParam();
    Doc().Clocks().m_nTimeMode = TM_DEPTH_TIME;
    Doc().Clocks().m_nMoveTime = 4000;
    Doc().Clocks().m_nDelayTime = 0;
    Doc().Clocks().m_nDepth = 60;
    std::unique_ptr<ClientPeer> peer = Connect(SIDE_BLACK, {2, 0, true});
    ASSERT_EQ(Doc().Lan().Side(), 1);
    constexpr int kLastPly = 6;  // black, the peer, to move
    for (int ply = 1; ply <= kLastPly; ++ply) {
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == ply && peer->Plies() == ply; }))
            << ply << ": " << Doc().PlayedPly() << " " << peer->Plies();
        const int mover = ply % 2;  // red moves at odd plies
        ASSERT_NO_FATAL_FAILURE(ExpectOnlyTheMoversClockRuns(mover, ply));
        if (ply == 4) SaveShot(app->Frame()->grab().toImage(), std::string("lan_game_clocks_running_") + ending.name);
        if (mover == 0 && ply < kLastPly) peer->PlayNow();
    }
    EXPECT_EQ(peer->failure, "");

    // The peer ends the game while its clock runs: the clocks stop where they stood, the peer's
    // unfinished move on its own, and stay there.
    const QString waiting = Shown(1);
    const int mover = ShownSeconds(0);
    peer->Send(ending.line);
    ASSERT_TRUE(PumpUntil(
        [&] { return Doc().Lan().Idle() && !app->Verdict()->Shown().isEmpty() && !Doc().Clocks().IsClockRunning(); }));
    // The displays look at their clocks four times a second.
    ASSERT_TRUE(PumpUntil([&] { return Shown(0) == ClockText(0) && Shown(1) == ClockText(1); }));
    EXPECT_EQ(g_nGameResult, ending.result);
    EXPECT_EQ(Shown(1), waiting);
    EXPECT_GE(ShownSeconds(0), mover) << "the peer's clock fell back";
    const QString red = Shown(1);
    const QString black = Shown(0);
    // Past the end: three ticks later both still show the same.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
    while (std::chrono::steady_clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Shown(1), red);
    EXPECT_EQ(Shown(0), black);
    EXPECT_FALSE(Doc().Clocks().IsClockRunning());
    SaveShot(app->Frame()->grab().toImage(), std::string("lan_game_clocks_after_") + ending.name);
}

INSTANTIATE_TEST_SUITE_P(PeerEndings, LanClocksInFrameTest,
                         ::testing::Values(PeerEnding{"resignation", "12 0 res", RESULT_REDWIN},
                                           PeerEnding{"quit", "quit 0", RESULT_NONE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
