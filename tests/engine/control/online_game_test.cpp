// A whole platform game: fairy-stockfish plays red for the user at table 12 of a fake platform
// server on loopback, whose scripted black answers every move with its first legal reply. The
// session thread, the dispatcher and the control thread run as in the program: the engine's moves
// go out on the wire, the opponent's come back through the online record, the result is saved
// and the game-over steps leave the table.
#include "engine/control/control_fixture.h"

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

using namespace control_test;
using online_test::FakePlatformServer;
using S = FakePlatformServer;

const std::string kJuyi = "\xBE\xDB\xD2\xE5\xCC\xC3";                     // 聚义堂
const std::string kBlackResigns = "\xBA\xDA \xB7\xBD \xC8\xCF \xB8\xBA";  // 黑 方 认 负
const std::string kBlackMated = "\xBA\xDA \xB7\xBD \xC0\xA7 \xB1\xD0";    // 黑 方 困 毙
const online::ScrambleKey kKey = {'K', 'e', 'y', '7'};
constexpr int kOwnMoves = 8;  // then black resigns

// The scripted opponent: keeps the board, takes the client's move lines and answers each new one
// with the server's announcement of it and black's reply, until black resigns or has no move.
class ScriptedBlack {
public:
    ScriptedBlack() : board_(std::make_unique<CChessGame>()) { SetPosition(START_FEN, board_.get()); }

    // True once the game is over on the server.
    bool Answer(const std::string& line, std::string& reply) {
        static const std::regex moveLine("([0-8])([a-j])-([0-8])([a-j]) 12");
        std::smatch m;
        if (!std::regex_match(line, m, moveLine)) return false;
        const std::string text = line.substr(0, 5);
        if (text == lastOwn_) return false;  // the automatic sender's repeat
        const std::string iccs = {static_cast<char>(m[1].str()[0] + 49), static_cast<char>(m[2].str()[0] - 49),
                                  static_cast<char>(m[3].str()[0] + 49), static_cast<char>(m[4].str()[0] - 49)};
        const MOVE own = IccsToMove(iccs.c_str());
        if (board_->GetMoveFlags(own) & (MF_ILLEGAL | MF_SUICIDE)) {
            failure = "an illegal move came: " + line;
            return true;
        }
        lastOwn_ = text;
        board_->MakeMove(own);
        ownMoves.push_back(own);
        reply = Announce(own);
        const MOVE black = FirstLegalMove();
        if (black == 0 || ownMoves.size() == kOwnMoves) {
            reply += "< 12 * " + (black == 0 ? kBlackMated : kBlackResigns) + " >\r\n";
            reply += "< 12 Red Rating 1510 Black Rating 1490 >\r\n";
            return true;
        }
        board_->MakeMove(black);
        reply += Announce(black);
        return false;
    }

    std::vector<MOVE> ownMoves;
    std::string failure;

private:
    std::string Announce(MOVE move) {
        const std::string iccs = MoveToIccs(move);
        const std::string text = {static_cast<char>(iccs[0] - 49), static_cast<char>(iccs[1] + 17), '-',
                                  static_cast<char>(iccs[2] - 49), static_cast<char>(iccs[3] + 17)};
        return "< 12  Move " + std::to_string(++number_) + " " + text + " 1190 1180 >\r\n";
    }
    MOVE FirstLegalMove() {
        for (int from = 0; from < 256; ++from) {
            if ((board_->m_board[from] & SIDE_BLACK) == 0) continue;
            for (int to = 0; to < 256; ++to) {
                const MOVE move = static_cast<MOVE>(from << 8 | to);
                if (board_->IsPseudoLegal(move) && (board_->GetMoveFlags(move) & (MF_ILLEGAL | MF_SUICIDE)) == 0)
                    return move;
            }
        }
        return 0;
    }

    std::unique_ptr<CChessGame> board_;
    std::string lastOwn_;
    int number_ = 0;
};

class OnlineGameTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        online::g_ytSession.Reset();
        online::g_netGame.Reset();
        online::OnlineTimings& t = online::onlineTimings();
        t.readableWaitMs = 150;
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
    ScriptedBlack black;
};

TEST_F(OnlineGameTest, FairyStockfishPlaysAWholeGameOnThePlatform) {
    Load(SIDE_RED, QORVEL_FAIRY_STOCKFISH, PROTOCOL_UCCI);
    doc->StartControlThread();
    online::g_ytSession.m_nConnectRequest = 24;
    std::atomic<bool> leftTable{false};
    server.Play({S::AcceptClient(), S::SendGreeting(60, kKey, true), S::ExpectId(),
                 S::SendText(online::kNewcomerQuestion), S::Expect("iamguest"),
                 S::SendText("Welcome\r\n" + kJuyi + "%"), S::Expect("myver 193"),
                 S::SendText("< 12 You Join As Red >\r\n"),
                 S::SendText("< 12 1 12 List 1 tester 2D 1500 0 rival 4D 1400 0 20-3-60 3\r\n"),
                 S::WaitUntil([] { return online::g_ytSession.m_nLimitTime == 20; }),
                 S::SendText("< 12  Move 0 ---- 1200 1200 >\r\n"),
                 S::AnswerWith([&](const std::string& line, std::string& reply) { return black.Answer(line, reply); }),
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
    EXPECT_EQ(black.failure, "");
    EXPECT_TRUE(leftTable);
    EXPECT_EQ(g_bOnlineGame, 0);
    EXPECT_EQ(online::g_ytSession.m_nGameCount, 1);
    ASSERT_GE(black.ownMoves.size(), 1u);

    // The main game holds every move of both sides.
    const CChessGame& game = doc->Game();
    for (std::size_t i = 0; i < black.ownMoves.size(); ++i)
        EXPECT_EQ(game.m_history[1 + 2 * i] & 0xFFFF, black.ownMoves[i]) << i;

    // The saved game names the players and replays in the records reader.
    const auto folderPath = *platform::ToOsPath(ProgramFolder() + "MXQGAME");
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(folderPath)) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    const std::string name = *platform::FromOsPath(saved[0].filename());
    EXPECT_EQ(name.rfind("tester(2D) \xCA\xA4 rival(4D) ", 0), 0u) << name;
    auto replay = std::make_unique<CChessGame>();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*replay, *platform::FromOsPath(saved[0])).ok);
    EXPECT_EQ(record.m_strRed, "tester(2D)");
    EXPECT_GE(replay->m_nLastPly, static_cast<int>(2 * black.ownMoves.size()));
    for (std::size_t i = 0; i < black.ownMoves.size(); ++i)
        EXPECT_EQ(replay->m_history[1 + 2 * i] & 0xFFFF, black.ownMoves[i]) << i;
}

}  // namespace
