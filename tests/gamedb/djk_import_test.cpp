#include "gamedb/djk_import.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "book/book_builder.h"
#include "common/test_paths.h"
#include "djk_fixture.h"
#include "gamedb/djk_database.h"
#include "platform/format_text.h"
#include "records/record_converter.h"

class DjkImportTest : public DjkTest {
protected:
    void SetUp() override {
        ASSERT_EQ(m_djk.Open(Database()), 1);
        const std::vector<std::string> games = RealGames();
        for (int i = 0; i < 4; ++i) m_paths.push_back(Write("game" + std::to_string(i) + ".pgn", games[i]));
        std::string noResult = games[4];
        noResult.erase(noResult.find("[Result"),
                       noResult.find('\n', noResult.find("[Result")) + 1 - noResult.find("[Result"));
        m_noResultPath = Write("noresult.pgn", noResult);
        m_shortPath = Write("short.pgn", "[Event \"x\"]\n[Result \"1-0\"]\n\n1. h2e2 h9g7 2. h0g2 i9h9\n");
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The added game's rows: its start position and move list as the builder stored the same game,
    // and one position row per move.
    void ExpectStoredLikeTheBuilder(int number) {
        const std::string n = std::to_string(number);
        EXPECT_EQ(Sql("select count(*) > 0 from djkis a, djkis b where a.vno=" + n +
                      " and b.vno<=1121 and "
                      "a.vfen=b.vfen and a.vstep=b.vstep;"),
                  "1\n");
        EXPECT_EQ(Sql("select count(*) = max(vstep) + 1 and count(*) > 23 from djkbk where vno=" + n + ";"), "1\n");
    }

    CDjkDatabase m_djk;
    std::vector<std::string> m_paths;
    std::string m_noResultPath, m_shortPath;
};

TEST_F(DjkImportTest, AddsConsecutiveNumbersAndRefusesWithOneEntryEach) {
    const DjkImportResult result = ImportRecordFiles(
        m_djk.Db(), {m_paths[0], m_noResultPath, m_paths[1], m_shortPath, m_paths[2], "/nonexistent/x.pgn"}, 25);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.firstNumber, 1122);
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(result.refused, 3);
    EXPECT_EQ(result.refusedNamed, (std::vector<std::string>{m_noResultPath, m_shortPath, "/nonexistent/x.pgn"}));
    m_djk.Close();
    EXPECT_EQ(Sql("select vno, vresult, vdelete, vver, vsize from djkii where vno > 1121 order by vno;"),
              "1122|1|0|11|32\n1123|2|0|11|32\n1124|3|0|11|32\n");
    for (int number : {1122, 1123, 1124}) ExpectStoredLikeTheBuilder(number);
}

// A PGN file of many games adds each of them; a game refused is named by its number.
TEST_F(DjkImportTest, EveryGameOfACollectionIsAddedOrRefusedByItsNumber) {
    const std::vector<std::string> games = RealGames();
    std::string collection;
    for (int i = 0; i < 3; ++i) collection += games[i] + "\r\n";
    std::string noResult = games[4];
    noResult.erase(noResult.find("[Result"),
                   noResult.find('\n', noResult.find("[Result")) + 1 - noResult.find("[Result"));
    collection += noResult + "\r\n" + games[3];
    const std::string path = Write("collection.pgn", collection);
    const DjkImportResult result = ImportRecordFiles(m_djk.Db(), {path, m_paths[0]}, 25);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.added, 5);
    EXPECT_EQ(result.refused, 1);
    EXPECT_EQ(result.refusedNamed, (std::vector<std::string>{path + " #4"}));
    m_djk.Close();
    EXPECT_EQ(Sql("select count(*) from djkii where vno > 1121;"), "5\n");
    for (int number = 1122; number <= 1126; ++number) ExpectStoredLikeTheBuilder(number);
    // The file's first game is stored as the same game read from a file of its own.
    EXPECT_EQ(Sql("select count(*) from djkis a, djkis b where a.vno=1122 and b.vno=1126 and a.vfen=b.vfen and "
                  "a.vstep=b.vstep;"),
              "1\n");
}

// Games 3 and 7 of a collection of ten hold a move no piece can make as their fifth ply (the red
// king two steps ahead). Read, each would be its first four plies with the whole game's result:
// the import leaves them out and names them apart from the refused, as the builder's game-database
// run and the converter on the same file leave them out.
TEST_F(DjkImportTest, GamesCutByAMoveThatCannotBePlayedAreLeftOutAndNamed) {
    const std::vector<std::string> games = RealGames();
    std::string collection;
    for (int i = 0; i < 10; ++i) {
        std::string game = games[i];
        if (i == 2 || i == 6) {
            const size_t fifth = game.find(" 3. ") + 4;
            game.replace(fifth, game.find(' ', fifth) - fifth, "e0e2");
        }
        collection += game + "\r\n";
    }
    std::filesystem::create_directories(m_folder / "records");
    const std::string path = Write("records/cut.pgn", collection);

    const DjkImportResult result = ImportRecordFiles(m_djk.Db(), {path}, 25);
    EXPECT_EQ(result.added, 8);
    EXPECT_EQ(result.refused, 0);
    EXPECT_EQ(result.cut, 2);
    EXPECT_EQ(result.cutNamed, (std::vector<std::string>{path + " #3", path + " #7"}));
    EXPECT_EQ(DjkLeftOutText(result), platform::FormatText(kDjkCutFile, (path + " #3\r\n" + path + " #7").c_str()));
    m_djk.Close();
    // The results of games 1, 2, 4, 5, 6, 8, 9 and 10, each stored whole as the builder stores it.
    EXPECT_EQ(Sql("select group_concat(vresult, ' ') from (select vresult from djkii where vno > 1121 order by vno);"),
              "1 2 1 2 3 2 3 1\n");
    for (int number = 1122; number <= 1129; ++number) ExpectStoredLikeTheBuilder(number);

    class Answers : public BuilderEvents {
        platform::Answer Ask(const platform::Question&) override { return platform::Answer::Yes; }
        void Progress(int, int) override {}
        void ReleaseFile(const std::string&) override {}
        void ReopenFile(const std::string&) override {}
    } answers;
    BookBuildSettings settings;
    settings.m_nType = kGameDatabaseType;
    settings.m_strFolder = (m_folder / "records").string();
    settings.m_strOutput = (m_folder / "book.vyn").string();
    settings.m_strFilterFile = (m_folder / "filter.txt").string();
    settings.m_strDjkFile = (m_folder / "built.db3").string();
    CBookBuilder builder(settings, answers);
    builder.Run();
    EXPECT_EQ(builder.Counts().gamesAccepted, 8);
    EXPECT_EQ(builder.Counts().droppedUnreadable, 2);

    records::ConverterSettings convert;
    convert.inputFolder = Gbk((m_folder / "records").string());
    convert.outputFolder = Gbk((m_folder / "converted").string());
    convert.nameByTitle = false;
    const records::ConverterOutcome converted = records::RunRecordConverter(convert, {});
    EXPECT_EQ(converted.otherConverted, 8);
    EXPECT_EQ(converted.readInPart, 2);
}

// Record files are named after their players: a name in Chinese, in a folder named in Chinese, is
// read like any other (the program's paths are GBK; the file system's names UTF-8).
TEST_F(DjkImportTest, AddsFilesNamedInChinese) {
    std::filesystem::create_directories(m_folder / "棋谱");
    const std::string written = Write("棋谱/许银川 胜 吕钦.pgn", RealGames()[0]);
    const DjkImportResult result = ImportRecordFiles(m_djk.Db(), {Gbk(written)}, 25);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.refused, 0);
    ExpectStoredLikeTheBuilder(1122);
}

// A statement that fails for the second game (a trigger of the file refuses its last row, after
// its game row and position rows) drops that game's rows alone; the next game takes its number.
TEST_F(DjkImportTest, FailingGameRollsBackAlone) {
    m_djk.Close();
    Sql("create trigger refuse before insert on djkis when (select vresult from djkii where vno=new.vno)=2 "
        "begin select raise(abort, 'refused'); end;");
    ASSERT_EQ(m_djk.Open(Database()), 1);
    const DjkImportResult result = ImportRecordFiles(m_djk.Db(), {m_paths[0], m_paths[1], m_paths[2]}, 25);
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.failed, 1);
    m_djk.Close();
    EXPECT_EQ(Sql("select vno, vresult from djkii where vno > 1121 order by vno;"), "1122|1\n1123|3\n");
    EXPECT_EQ(Sql("select count(*) from djkis where vno > 1121;"), "2\n");
    EXPECT_EQ(Sql("select count(distinct vno) from djkbk where vno > 1121;"), "2\n");
    ExpectStoredLikeTheBuilder(1123);
}

TEST_F(DjkImportTest, FileWithoutTheTablesWritesNothing) {
    const std::string other = (m_folder / "other.db3").string();
    std::ofstream(other, std::ios::binary) << "";
    CDjkDatabase plain;
    EXPECT_EQ(plain.Open(other), 0);
    ASSERT_TRUE(plain.IsOpen());
    const DjkImportResult result = ImportRecordFiles(plain.Db(), {m_paths[0]}, 25);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.added, 0);
}

// A collection of thousands of games without results keeps the names the message shows and counts
// the rest; the message counts them all.
TEST_F(DjkImportTest, ARefusedCollectionKeepsOnlyTheNamesTheMessageShows) {
    std::ifstream in(DataFolder() + "/pgn/iccs-1125-games.pgn", std::ios::binary);
    std::stringstream masters;
    masters << in.rdbuf();
    std::string collection;
    for (int copy = 0; copy < 4; ++copy) collection += masters.str() + "\r\n";
    const std::string path = Write("no-results.pgn", collection);
    const std::string before = Sql("select count(*) from djkii;");
    const DjkImportResult result = ImportRecordFiles(m_djk.Db(), {path, m_paths[0]}, 25);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.refused, 4 * 1125);
    ASSERT_EQ(result.refusedNamed.size(), kDjkRefusedFilesNamed);
    EXPECT_EQ(result.refusedNamed.front(), path + " #1");
    EXPECT_EQ(result.refusedNamed.back(), path + " #20");
    const std::string text = DjkRefusedFilesText(result.refusedNamed, result.refused);
    EXPECT_NE(text.find(" #20\r\n"), std::string::npos);
    EXPECT_EQ(text.find(" #21"), std::string::npos);
    EXPECT_NE(text.find(" 4500 "), std::string::npos);
    m_djk.Close();
    EXPECT_EQ(Sql("select count(*) from djkii;"), std::to_string(std::stoi(before) + 1) + "\n");
}

// An import reports its progress as it reads, up to all the files' bytes at the end; asked to stop,
// it writes nothing, and the file is whole and as it was.
TEST_F(DjkImportTest, ProgressIsReportedAndAStopWritesNothing) {
    const std::vector<std::string> games = RealGames();
    std::string collection;
    for (const std::string& game : games) collection += game + "\r\n";
    const std::string path = Write("masters.pgn", collection);
    const std::int64_t bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    const std::string before = Sql("select count(*), max(vno), (select count(*) from djkbk) from djkii;");

    std::vector<DjkImportProgress> reports;
    DjkImportWatch watch;
    watch.progress = [&](const DjkImportProgress& progress) { reports.push_back(progress); };
    watch.stopRequested = [&] { return !reports.empty() && reports.back().added >= 100; };
    // The first report comes with the first game; the watch stops the import once 100 games are in.
    const DjkImportResult stopped = ImportRecordFiles(m_djk.Db(), {m_paths[0], path}, 25, watch);
    EXPECT_TRUE(stopped.started);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.added, 0);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front().bytes, bytes + static_cast<std::int64_t>(games[0].size()));
    EXPECT_LT(reports.back().bytesRead, reports.back().bytes);
    EXPECT_EQ(Sql("select count(*), max(vno), (select count(*) from djkbk) from djkii;"), before);
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");

    // Not stopped, the last report has read every byte and counts every game.
    reports.clear();
    watch.stopRequested = nullptr;
    const DjkImportResult whole = ImportRecordFiles(m_djk.Db(), {path}, 25, watch);
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.added + whole.refused, 1125);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().bytesRead, bytes);
    EXPECT_EQ(reports.back().added, whole.added);
    m_djk.Close();
    EXPECT_EQ(Sql("select count(*) from djkii where vno >= " + std::to_string(whole.firstNumber) + ";"),
              std::to_string(whole.added) + "\n");
}

// The refused files are named in one message: each one while there are few, the first twenty and
// the count when a whole collection was refused.
TEST(DjkRefusedFilesText, NamesTheFilesInOneMessage) {
    EXPECT_EQ(DjkRefusedFilesText({}, 0), "");
    EXPECT_EQ(DjkRefusedFilesText({"a.pgn"}, 1), platform::FormatText(kDjkRefusedFile, "a.pgn"));
    EXPECT_EQ(DjkRefusedFilesText({"a.pgn", "b.pgn"}, 2), platform::FormatText(kDjkRefusedFile, "a.pgn\r\nb.pgn"));

    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i) many.push_back("game" + std::to_string(i) + ".pgn");
    const std::string text = DjkRefusedFilesText(many, 25);
    EXPECT_NE(text.find("game0.pgn\r\n"), std::string::npos);
    EXPECT_NE(text.find("game19.pgn\r\n"), std::string::npos);
    EXPECT_EQ(text.find("game20.pgn"), std::string::npos);
    EXPECT_NE(text.find(" 25 "), std::string::npos) << "how many in all";
    EXPECT_TRUE(text.ends_with(Gbk("要求!\n"))) << "the message's own ending";
}
