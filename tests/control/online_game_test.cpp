// A whole platform game: fairy-stockfish plays the user's seat at table 12 of a fake platform
// server on loopback, whose scripted opponent answers every move with its first legal reply. The
// session thread, the dispatcher and the control thread run as in the program: the engine's moves
// go out on the wire, the opponent's come back through the online record, the result is saved
// and the game-over steps leave the table.
#include "control/control_fixture.h"
#include "control/first_legal_move.h"

#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "core/records/record.h"
#include "online/fake_platform_server.h"
#include "online/net_game.h"
#include "online/online_timings.h"
#include "online/platform_send.h"
#include "online/server_texts.h"
#include "online/yt_session.h"
#include "platform/file_names.h"

#include <regex>

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace online_game_cases {

using namespace control_test;
using online_test::FakePlatformServer;
using S = FakePlatformServer;

const std::string kJuyi = Gbk("聚义堂");
const std::string kRedSide = Gbk("红 方");
const std::string kBlackSide = Gbk("黑 方");
const std::string kResigns = Gbk(" 认 负");
const std::string kMated = Gbk(" 困 毙");
const online::ScrambleKey kKey = {'K', 'e', 'y', '7'};
constexpr int kOwnMoves = 8;  // then the opponent resigns

// The scripted opponent: keeps the board, takes the client's move lines and answers each new one
// with the server's announcement of it and its own reply, until it resigns or has no move.
class ScriptedOpponent {
public:
    explicit ScriptedOpponent(int side) : m_side(side), m_board(std::make_unique<CChessGame>()) {
        SetPosition(START_FEN, m_board.get());
    }

    // The opponent's first move when it plays red.
    std::string Opening() {
        const MOVE move = FirstLegalMove();
        m_board->MakeMove(move);
        return Announce(move);
    }

    // True once the game is over on the server.
    bool Answer(const std::string& line, std::string& reply) {
        static const std::regex moveLine("([0-8])([a-j])-([0-8])([a-j]) 12");
        std::smatch m;
        if (!std::regex_match(line, m, moveLine)) return false;
        const std::string text = line.substr(0, 5);
        if (text == m_lastOwn) return false;  // the automatic sender's repeat
        const std::string iccs = {static_cast<char>(m[1].str()[0] + 49), static_cast<char>(m[2].str()[0] - 49),
                                  static_cast<char>(m[3].str()[0] + 49), static_cast<char>(m[4].str()[0] - 49)};
        const MOVE own = IccsToMove(iccs.c_str());
        if (m_board->GetMoveFlags(own) & (MF_ILLEGAL | MF_SUICIDE)) {
            failure = "an illegal move came: " + line;
            return true;
        }
        m_lastOwn = text;
        m_board->MakeMove(own);
        ownMoves.push_back(own);
        reply = Announce(own);
        const MOVE answer = FirstLegalMove();
        if (answer == 0 || ownMoves.size() == kOwnMoves) {
            reply +=
                "< 12 * " + (m_side == SIDE_RED ? kRedSide : kBlackSide) + (answer == 0 ? kMated : kResigns) + " >\r\n";
            reply += "< 12 Red Rating 1510 Black Rating 1490 >\r\n";
            return true;
        }
        m_board->MakeMove(answer);
        reply += Announce(answer);
        return false;
    }

    std::vector<MOVE> ownMoves;
    std::string failure;

private:
    std::string Announce(MOVE move) {
        const std::string iccs = MoveToIccs(move);
        const std::string text = {static_cast<char>(iccs[0] - 49), static_cast<char>(iccs[1] + 17), '-',
                                  static_cast<char>(iccs[2] - 49), static_cast<char>(iccs[3] + 17)};
        return "< 12  Move " + std::to_string(++m_number) + " " + text + " 1190 1180 >\r\n";
    }
    MOVE FirstLegalMove() { return control_test::FirstLegalMove(*m_board, m_side); }

    int m_side;
    std::unique_ptr<CChessGame> m_board;
    std::string m_lastOwn;
    int m_number = 0;
};

struct Seat {
    const char* name;
    int side;             // the engine's
    std::string outcome;  // in the saved file's name, seen from red (GBK)
};
void PrintTo(const Seat& seat, std::ostream* os) { *os << seat.name; }

class OnlineGameTest : public ControlTest, public ::testing::WithParamInterface<Seat> {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        online::g_ytSession.Reset();
        online::g_netGame.Reset();
        online::OnlineTimings& t = online::onlineTimings();
        t.readableWaitMs = 1000;
        t.writableWaitMs = 2000;
        t.idleFirstPauseMs = 1;
        t.idlePauseMs = 2;
        t.answerPauseMs = 1;
        t.firstLivePauseMs = 1;
        t.moveZeroPauseMs = 1;
        t.gameOverPauseMs = 1;
        folder.write("ytclient.dat", online_test::TestClientDataText());
        SettingFile settings;
        settings.WriteSettingInt("YTConn", "SrvId", 0);
        settings.WriteSettingString("YTConn", "YTServer", "127.0.0.1");
        settings.WriteSettingInt("YTConn", "YTPort", server.Port());
        settings.WriteSettingInt("YTConn", "Guest", 1);
        settings.WriteSettingInt("YTConn", "AutoLeave", 1);
    }
    void TearDown() override {
        EndDocument();
        online::g_ytSocket.Close();
        online::onlineTimings() = online::OnlineTimings{};
        online::g_ytSession.Reset();
        ControlTest::TearDown();
    }

    FakePlatformServer server;
    ScriptedOpponent opponent{OpponentOf(GetParam().side)};
};

TEST_P(OnlineGameTest, FairyStockfishPlaysAWholeGameOnThePlatform) {
    const Seat seat = GetParam();
    Load(seat.side, FairyStockfishPath(), PROTOCOL_UCCI);
    doc->StartControlThread();
    online::g_ytSession.m_nConnectRequest = 24;
    std::atomic<bool> leftTable{false};
    server.Play(
        {S::AcceptClient(), S::SendGreeting(60, kKey, true), S::ExpectId(), S::SendText(online::kNewcomerQuestion),
         S::Expect("iamguest"), S::SendText("Welcome\r\n" + kJuyi + "%"), S::Expect("myver 193"),
         S::SendText(std::string("< 12 You Join As ") + seat.name + " >\r\n"),
         S::SendText("< 12 1 12 List 1 tester 2D 1500 0 rival 4D 1400 0 20-3-60 3\r\n"),
         S::WaitUntil([] { return online::g_ytSession.m_nLimitTime == 20; }),
         S::SendText("< 12  Move 0 ---- 1200 1200 >\r\n" +
                     (seat.side == SIDE_BLACK ? opponent.Opening() : std::string())),
         S::AnswerWith([&](const std::string& line, std::string& reply) { return opponent.Answer(line, reply); }),
         S::AnswerWith([&](const std::string& line, std::string&) {
             leftTable = line == "l 12";
             return leftTable.load();
         })});
    // The control thread reports the game's end to the frame, whose command the document serves.
    bool gameOverServed = false;
    EXPECT_TRUE(PumpUntil(
        [&] {
            if (!gameOverServed && Commands(frame, platform::ID_YT_GAMEOVER) == 1) {
                gameOverServed = true;
                doc->OnYTGameOver();
            }
            return server.Finished();
        },
        180s));
    EXPECT_EQ(server.Finish(), "");
    EXPECT_EQ(opponent.failure, "");
    EXPECT_TRUE(leftTable);
    EXPECT_EQ(g_bOnlineGame, 0);
    EXPECT_EQ(online::g_ytSession.m_nGameCount, 1);
    // The opponent resigns after the engine's eighth move unless it is mated before.
    const int own = static_cast<int>(opponent.ownMoves.size());
    ASSERT_GE(own, 1);
    ASSERT_LE(own, kOwnMoves);

    // The main game holds every move of both sides, up to the engine's last.
    const CChessGame& game = doc->Game();
    const int first = seat.side == SIDE_RED ? 1 : 2;
    EXPECT_EQ(game.m_nPly, first + 2 * own - 1);
    for (int i = 0; i < own; ++i) EXPECT_EQ(game.m_history[first + 2 * i] & 0xFFFF, opponent.ownMoves[i]) << i;
    EXPECT_EQ(doc->Ctrl().m_nEngineSides, 0);

    // The saved game names the players and replays in the records reader.
    const auto folderPath = *platform::ToOsPath(ProgramFolder() + "MXQGAME");
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(folderPath)) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    const std::string name = *platform::FromOsPath(saved[0].filename());
    EXPECT_EQ(name.rfind("tester(2D) " + seat.outcome + " rival(4D) ", 0), 0u) << name;
    auto replay = std::make_unique<CChessGame>();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*replay, *platform::FromOsPath(saved[0])).ok);
    EXPECT_EQ(record.m_strRed, "tester(2D)");
    EXPECT_EQ(replay->m_nLastPly, game.m_nPly);
    for (int i = 0; i < own; ++i) EXPECT_EQ(replay->m_history[first + 2 * i] & 0xFFFF, opponent.ownMoves[i]) << i;
}

// 胜 when black resigns to red's engine, 负 when red resigns to black's.
INSTANTIATE_TEST_SUITE_P(Seats, OnlineGameTest,
                         ::testing::Values(Seat{"Red", SIDE_RED, Gbk("胜")}, Seat{"Black", SIDE_BLACK, Gbk("负")}));

}  // namespace online_game_cases
}  // namespace
