// Saving a finished platform game: the PGN's exact bytes and file name, the records reader
// reading it back, the MXQ style, clashing names and names and tags made from hostile text.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "online/game_saver.h"
#include "online/net_game.h"
#include "platform/file_names.h"

namespace online_test {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace game_saver_cases {

const std::string kJuyi = Gbk("聚义堂");
const std::string kWon = Gbk("胜");

std::tm July10At0118() {
    std::tm when{};
    when.tm_year = 2016 - 1900;
    when.tm_mon = 6;
    when.tm_mday = 10;
    when.tm_hour = 1;
    when.tm_min = 18;
    return when;
}

online::SavedGameInfo Info(int style = 0) {
    online::SavedGameInfo info;
    info.red = "tester";
    info.black = "rival";
    info.room = kJuyi;
    info.limitTime = 20;
    info.stepTime = 3;
    info.byoTime = 60;
    info.redClock = 1100;
    info.blackClock = 900;
    info.savedStyle = style;
    return info;
}

// The platform's game after 7C-4C 7J-6H 0A-0B, with real notation.
std::unique_ptr<CChessGame> PlayedGame() {
    online::g_netGame.Reset();
    for (const char* move : {"7C-4C", "7J-6H", "0A-0B"}) EXPECT_TRUE(online::g_netGame.Play(move));
    return online::g_netGame.Copy();
}

class GameSaverTest : public ::testing::Test {
protected:
    std::string Folder() const { return m_folder.path().string() + "/MXQGAME/"; }
    TempFolder m_folder;
};

TEST_F(GameSaverTest, PgnBytesAndFileNameOfARedWin) {
    auto game = std::make_unique<CChessGame>();
    game->m_nPly = 4;
    std::memcpy(game->m_notation[1], "AAAAAAAA", 8);
    std::memcpy(game->m_notation[2], "BBBBBBBB", 8);
    std::memcpy(game->m_notation[3], "CCCCCCCC", 8);
    game->m_comments[1] = "note";
    const std::string path = online::SaveOnlineGame(*game, 2, Info(), Folder(), July10At0118());
    EXPECT_EQ(path, Folder() + "tester " + kWon + " rival 2016-07-10 01-18.pgn");
    EXPECT_EQ(ReadBytes(*platform::ToOsPath(path)),
              Gbk("[Game \"Chinese Chess\"]\n[Event \"弈天\"]\n[Site \"") + kJuyi +
                  "\"]\n[Date \"2016-07-10\"]\n[Red \"tester\"]\n[Black \"rival\"]\n[TimeControl \"20-3-60\"]\n"
                  "[RedTime \"1100\"]\n[BlackTime \"900\"]\n[Result \"1-0\"]\n"
                  "  1. AAAAAAAA \n{note}\n  1.         BBBBBBBB\n  2. CCCCCCCC 1-0\n");
}

TEST_F(GameSaverTest, ABlackStartAndTheSecondServer) {
    auto game = std::make_unique<CChessGame>();
    game->m_nStartSide = SIDE_BLACK;
    game->m_nPly = 3;
    std::memcpy(game->m_notation[1], "BBBBBBBB", 8);
    std::memcpy(game->m_notation[2], "CCCCCCCC", 8);
    online::SavedGameInfo info = Info();
    info.serverId = 2;
    const std::string text =
        ReadBytes(*platform::ToOsPath(online::SaveOnlineGame(*game, 1, info, Folder(), July10At0118())));
    EXPECT_NE(text.find(Gbk("[Event \"云天\"]\n")), std::string::npos);
    EXPECT_NE(text.find("[Result \"1/2-1/2\"]\n  1.         BBBBBBBB\n  2. CCCCCCCC 1/2-1/2\n"), std::string::npos);
}

TEST_F(GameSaverTest, SavedGamesReadBackAsPgnAndAsMxq) {
    const std::unique_ptr<CChessGame> played = PlayedGame();
    for (int style : {0, 1, 2}) {
        SCOPED_TRACE(style);
        const std::string path = online::SaveOnlineGame(*played, 0, Info(style), Folder(), July10At0118());
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.substr(path.size() - 4), style == 2 ? ".mxq" : ".pgn");
        if (style == 2) {
            EXPECT_FALSE(std::filesystem::exists(*platform::ToOsPath(path.substr(0, path.size() - 4) + ".pgn")));
        }
        auto read = std::make_unique<CChessGame>();
        CChessRecord record;
        ASSERT_TRUE(record.ReadRecordFile(*read, path).ok) << path;
        EXPECT_EQ(read->m_nLastPly, 4);
        for (int ply = 1; ply < 4; ++ply) EXPECT_EQ(read->m_history[ply] & 0xFFFF, played->m_history[ply] & 0xFFFF);
    }
}

TEST_F(GameSaverTest, ClashingNamesGetASuffixInsteadOfOverwriting) {
    const std::unique_ptr<CChessGame> played = PlayedGame();
    const std::string first = online::SaveOnlineGame(*played, 2, Info(), Folder(), July10At0118());
    const std::string before = ReadBytes(*platform::ToOsPath(first));
    const std::string second = online::SaveOnlineGame(*played, 2, Info(), Folder(), July10At0118());
    EXPECT_EQ(second, Folder() + "tester " + kWon + " rival 2016-07-10 01-18 (2).pgn");
    EXPECT_EQ(ReadBytes(*platform::ToOsPath(first)), before);
    const std::string mxq = online::SaveOnlineGame(*played, 2, Info(2), Folder(), July10At0118());
    EXPECT_EQ(mxq, Folder() + "tester " + kWon + " rival 2016-07-10 01-18 (3).mxq");
}

TEST_F(GameSaverTest, NetworkNamesCannotLeaveTheFolderOrForgeTags) {
    online::SavedGameInfo info = Info();
    info.red = "../x/y";
    info.black =
        ".\x01"
        "b\"]\n[Result \"0-1";
    info.room = "r\"]\r\n";
    const std::unique_ptr<CChessGame> played = PlayedGame();
    const std::string path = online::SaveOnlineGame(*played, 2, info, Folder(), July10At0118());
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(Folder()).parent_path());
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("_x_y ", 0), 0u) << path;
    const std::string text = ReadBytes(*platform::ToOsPath(path));
    EXPECT_EQ(text.find("[Result"), text.rfind("[Result"));
    EXPECT_NE(text.find("[Site \"r')  \"]\n"), std::string::npos) << text;
}

}  // namespace game_saver_cases
}  // namespace
}  // namespace online_test
