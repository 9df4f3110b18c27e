// The hidden upload run: for each accepted game, "position,move" lines before each of its moves,
// appended to "senddata.txt" in the records folder.
#include "builder_fixture.h"

TEST_F(BuilderTest, UploadListHoldsEachGamesPositionsAndMoves) {
    const std::filesystem::path root = m_folder / "records";
    // Black begins: the position text must keep the whole placement and its side letter.
    GameSpec game{{"h7e7", "h2e2", "h9g7", "e2e6"}, 4, 31, 3};
    game.fen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1";
    WriteGameFile(root / "a.pgn", game);
    WriteGameFile(root / "b.pgn", {{"h2e2"}, 4, 32, 0});  // no result: not listed
    m_settings.m_bUpload = 1;
    m_settings.m_nLeastMoves = 1;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadBytes(root / "senddata.txt"),
              "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b,h7e7\r\n"
              "rnbakabnr/9/1c2c4/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w,h2e2\r\n"
              "rnbakabnr/9/1c2c4/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b,h9g7\r\n"
              "rnbakab1r/9/1c2c1n2/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w,e2e6\r\n");
    EXPECT_EQ(Utf8(m_builder->Log()),
              "==========开始上传棋谱==========\r\n正在搜集棋谱文件(请稍候...)\r\n" + Records() +
                  " 目录中，棋谱文件数目：2 个\r\n\r\n正在上传棋谱...\r\n\r\n棋谱上传完成!\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(root / "err.txt"));
    EXPECT_TRUE(m_events.questions.empty());
    EXPECT_FALSE(std::filesystem::exists(Book()));
}
