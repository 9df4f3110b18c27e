// The names the file commands accept and the path the save dialog's choice gives.
#include <gtest/gtest.h>

#include "app/save_paths.h"
#include "common/gbk_text.h"

namespace {

// The file name's last extension that names a format decides, in any case, as it decides the
// format read and written.
TEST(RecordNamesTest, TheLastExtensionThatNamesAFormatDecidesInAnyCase) {
    struct Case {
        const char* path;
        bool readable;
        bool writable;
    };
    const Case cases[] = {
        {"/games/a.pgn", true, true},
        {"/games/A.PGN", true, true},
        {"/games/a.pgn.bak", true, true},
        {"/games/a.CHE.bak", true, false},
        {"/games/a.txt.bak", false, false},
        {"/games/a.bak.pgn", true, true},
        {"/games/game.mxq.xqf", true, true},
        {"/games/game.xqf.che", true, false},
        {"/games/end.fen", true, true},
        {"/games/x.Xqf", true, true},
        {"/games/x.mxq", true, true},
        {"/games/x.che", true, false},
        {"/games/x.CHN", true, false},
        {"/games/x.ccm", true, false},
        {"/games/x.txt", false, false},
        {".pgn", false, false},
        {"/games.pgn/x", false, false},
        {"/games.pgn/x.fen", true, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NamesReadableRecord(c.path), c.readable) << c.path;
        EXPECT_EQ(NamesWritableRecord(c.path), c.writable) << c.path;
    }
}

TEST(SaveAsPathTest, TheChosenEntryDecidesTheExtension) {
    struct Case {
        std::string chosen;
        int entry;
        std::string path;
    };
    const Case cases[] = {
        {"/home/u/x.txt", SAVE_ICCS_PGN, "/home/u/x.pgn"},
        {"/home/u/x", SAVE_PGN, "/home/u/x.pgn"},
        {"/home/u/game.PGN", SAVE_XQF, "/home/u/game.xqf"},
        {"/home/u/v1.2/game", SAVE_MXQ, "/home/u/v1.2/game.mxq"},
        {"/home/u/a.b.c", SAVE_FEN, "/home/u/a.b.fen"},
        {"/home/u/x.txt", SAVE_ANY, "/home/u/x.txt"},
        {Gbk("/home/u/棋谱.pgn"), SAVE_PGN, Gbk("/home/u/棋谱.pgn")},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveAsPath(c.chosen, c.entry), c.path) << c.chosen;
    EXPECT_EQ(SaveFilterText(SAVE_ICCS_PGN), Gbk("ICCS PGN 文件 (*.pgn)"));
}

}  // namespace
