#include "gamedb/djk_export.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "djk_fixture.h"
#include "gamedb/djk_database.h"

namespace fs = std::filesystem;

namespace {

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> FolderNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The placement and side, as the database stores a start position.
constexpr const char* kStoredStart = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

DjkStoredGame ThreeMoves() { return {kStoredStart, {IccsToMove("h2e2"), IccsToMove("h9g7"), IccsToMove("h0g2")}}; }

DjkGameRow Row(int vresult, const std::string& red, const std::string& black) {
    DjkGameRow row;
    row.vresult = vresult;
    row.red = red;
    row.black = black;
    row.vdate = 42374;  // 2016-01-05
    row.vno = 1;
    return row;
}

}  // namespace

TEST(DjkPgnText, SixTagsMovesInPairsAndTheResultAfterAnOddMove) {
    const std::string expected =
        Gbk("[Game \"Chinese Chess\"]\r\n"
            "[Date \"2016-01-05\"]\r\n"
            "[Red \"甲\"]\r\n"
            "[Black \"乙\"]\r\n"
            "[Fen \"" +
            std::string(kStoredStart) +
            "\"]\r\n"
            "[Result \"1-0\"]\r\n"
            "  1. 炮二平五 马８进７\r\n"
            "  2. 马二进三 1-0\r\n");
    EXPECT_EQ(Utf8(DjkPgnText(Row(1, Gbk("甲"), Gbk("乙")), ThreeMoves())), Utf8(expected));
    EXPECT_EQ(DjkExportFileName(Row(1, Gbk("甲"), Gbk("乙"))), "甲 胜 乙 2016-01-05.pgn");
}

TEST(DjkPgnText, AnUndatedGameIsExportedWithoutAMadeUpDate) {
    DjkGameRow undated = Row(2, "a", "b");
    undated.vdate = 0;  // the builder's and the import's mark for a date they could not read
    const std::string text = DjkPgnText(undated, ThreeMoves());
    EXPECT_NE(text.find("[Date \"\"]\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("1899"), std::string::npos);
    EXPECT_EQ(DjkExportFileName(undated), Utf8(Gbk("a 和 b.pgn")));
}

TEST(DjkPgnText, ResultsAndDamagedMoveLists) {
    struct Case {
        int vresult;
        const char* tag;
        const char* word;
    };
    for (const Case& c : {Case{2, "1/2-1/2", "和"}, Case{3, "0-1", "负"}, Case{0, "*", "__"}, Case{9, "*", "__"}}) {
        SCOPED_TRACE(c.vresult);
        DjkStoredGame stored = ThreeMoves();
        stored.moves.insert(stored.moves.begin() + 2, IccsToMove("h2e2"));  // the cannon has left h2
        const std::string text = Utf8(DjkPgnText(Row(c.vresult, "a", "b"), stored));
        EXPECT_NE(text.find(std::string("[Result \"") + c.tag + "\"]\r\n  1. 炮二平五 马８进７\r\n" + c.tag + "\r\n"),
                  std::string::npos)
            << text;
        EXPECT_EQ(DjkExportFileName(Row(c.vresult, "a", "b")), std::string("a ") + c.word + " b 2016-01-05.pgn");
    }
}

TEST(DjkExportFileName, NamesCannotLeaveTheFolder) {
    EXPECT_EQ(DjkExportFileName(Row(1, "../../etc/x", "a\\b:c\n")), ".._.._etc_x 胜 a_b_c_ 2016-01-05.pgn");
    EXPECT_EQ(DjkExportFileName(Row(2, "..", ".")), ".. 和 . 2016-01-05.pgn");
}

// Every listed game written in each format reads back through the record class with the stored
// moves, result and names.
TEST_F(DjkTest, ExportedGamesReadBackWithTheirMoves) {
    CDjkDatabase djk;
    ASSERT_EQ(djk.Open(Database()), 1);
    auto position = GameAfter({"h2e2", "h9g7"});
    CDjkPositionQuery query;
    ASSERT_TRUE(query.Rebuild(djk.Db(), *position, 0, ""));
    const std::vector<int> rows = {0, 1, 2, 57, 399};
    for (const DjkExportStyle style : {DjkExportStyle::Pgn, DjkExportStyle::IccsPgn, DjkExportStyle::Mxq}) {
        SCOPED_TRACE(static_cast<int>(style));
        const fs::path folder = m_folder / ("out" + std::to_string(static_cast<int>(style))) / "games";
        const DjkExportOutcome outcome = ExportListedGames(djk.Db(), query, rows, folder.string(), style);
        EXPECT_TRUE(outcome.complete);
        ASSERT_EQ(outcome.written, 5);
        EXPECT_EQ(FolderNames(folder).size(), 5u);
        for (size_t i = 0; i < rows.size(); ++i) {
            const DjkGameRow row = *query.Row(djk.Db(), rows[i]);
            const DjkStoredGame stored = *ReadStoredGame(djk.Db(), row.vno);
            const fs::path& file = outcome.files[i];
            EXPECT_EQ(file.extension(), style == DjkExportStyle::Mxq ? ".mxq" : ".pgn");
            const std::string bytes = FileBytes(file);
            if (style == DjkExportStyle::Pgn) {
                EXPECT_EQ(bytes.find("  1. " + Gbk("炮二平五")), bytes.find("\r\n  1. ") + 2);
            }
            if (style == DjkExportStyle::IccsPgn) {
                EXPECT_NE(bytes.find("H2-E2"), std::string::npos) << bytes;
                EXPECT_EQ(bytes.find(Gbk("炮二平五")), std::string::npos);
            }

            auto game = std::make_unique<CChessGame>();
            CChessRecord record;
            ASSERT_TRUE(record.ReadRecord(*game, bytes, file.filename().string()).ok);
            ASSERT_EQ(game->m_nLastPly, static_cast<int>(stored.moves.size()) + 1);
            for (size_t m = 0; m < stored.moves.size(); ++m)
                ASSERT_EQ(game->m_history[m + 1] & 0xFFFF, stored.moves[m]);
            EXPECT_EQ(record.m_nResult, row.vresult);
            // The MXQ title line carries the names in the record class's own form.
            // The reader drops a name no file name could hold (a few of the collection's have "?").
            const bool plainNames = (row.red + row.black).find_first_of("?\\/:\"<>*|") == std::string::npos;
            if (style != DjkExportStyle::Mxq && plainNames) {
                EXPECT_EQ(record.m_strRed, row.red);
                EXPECT_EQ(record.m_strBlack, row.black);
            }
        }
    }
}

// A name that would point elsewhere stays in the folder, a clash gets a new name, a folder that
// cannot be made and a row the listing lacks are reported; nothing is overwritten.
TEST_F(DjkTest, ExportKeepsToItsFolderAndNeverOverwrites) {
    auto position = GameAfter({});
    Sql("update djkii set vred=cast('../../escape' as blob) where vno=1;");
    CDjkDatabase djk;
    ASSERT_EQ(djk.Open(Database()), 1);
    CDjkPositionQuery query;
    ASSERT_TRUE(query.Rebuild(djk.Db(), *position, 0, ""));
    int row = 0;
    while (query.Row(djk.Db(), row)->vno != 1) ++row;

    const fs::path folder = m_folder / "out";
    DjkExportOutcome outcome =
        ExportListedGames(djk.Db(), query, {row, row, 100000, -1}, folder.string(), DjkExportStyle::Pgn);
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(outcome.written, 2);
    EXPECT_EQ(outcome.skipped, 2);
    ASSERT_EQ(outcome.files.size(), 2u);
    EXPECT_EQ(outcome.files[0].parent_path(), folder);
    EXPECT_EQ(outcome.files[1].parent_path(), folder);
    const std::string name = outcome.files[0].filename().string();
    EXPECT_EQ(name.rfind(".._.._escape ", 0), 0u) << name;
    EXPECT_EQ(outcome.files[1].filename().string(), name.substr(0, name.size() - 4) + " (2).pgn");
    EXPECT_EQ(FileBytes(outcome.files[0]), FileBytes(outcome.files[1]));
    for (const std::string& name : FolderNames(m_folder.path()))
        EXPECT_TRUE(name == "out" || name.rfind("djkall.db3", 0) == 0) << name;

    outcome = ExportListedGames(djk.Db(), query, {row}, "", DjkExportStyle::Pgn);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.written, 0);
    std::ofstream(m_folder / "plain") << "x";
    outcome = ExportListedGames(djk.Db(), query, {row}, (m_folder / "plain" / "sub").string(), DjkExportStyle::Mxq);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(outcome.written, 0);
    EXPECT_EQ(outcome.failedPath, (m_folder / "plain" / "sub").string());
}
