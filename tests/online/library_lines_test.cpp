// The game library's answers: listing pages become page logs, game answers become MXQ records in
// the download's record folder, which the records reader reads back.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/gbk_text.h"
#include "common/special_files.h"
#include "common/temp_folder.h"
#include "core/chess_game.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "online/library_lines.h"
#include "online/server_dispatcher.h"
#include "online_fixture.h"
#include "platform/file_names.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace library_lines_cases {

using online::g_ytSession;

struct RowCase {
    const char* line;
    int number, page;
    const char* date;
    const char* red;
    const char* black;
    const char* reason;
};

TEST(LibraryRowTest, RowsAreScannedFieldByFieldUntilOneDoesNotFit) {
    const RowCase cases[] = {
        {"12 2010-05-01 3 alice 1 bob resign\n", 12, 3, "2010-05-01", "alice", "bob", "resign"},
        {"-------------------\n", 7, 8, "", "", "", ""},                             // numbers keep their values
        {"12 2010-05-01-x 3 alice 1 bob r\n", 12, 8, "", "", "", ""},                // a date over 10 bytes
        {"12 2010-05-01 3 alice 10 bob r\n", 12, 3, "2010-05-01", "alice", "", ""},  // a two-byte result
        {"| Related: viewtop 5\n", 7, 8, "", "", "", ""},
    };
    for (const RowCase& c : cases) {
        online::LibraryRow row;
        row.number = 7;
        row.page = 8;
        online::ScanLibraryRow(c.line, row);
        EXPECT_EQ(row.number, c.number) << c.line;
        EXPECT_EQ(row.page, c.page) << c.line;
        EXPECT_EQ(row.date, c.date) << c.line;
        EXPECT_EQ(row.red, c.red) << c.line;
        EXPECT_EQ(row.black, c.black) << c.line;
        EXPECT_EQ(row.reason, c.reason) << c.line;
    }
}

class LibraryLinesTest : public online_test::OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        pages = m_folder.path() / "YTLOG" / "PAGES";
        records = m_folder.path() / "YTMXQGAME";
        std::filesystem::create_directories(pages);
        std::filesystem::create_directories(records);
        g_ytSession.Texts([&](online::SessionTexts& t) {
            t.m_szPageLogFolder = *platform::FromOsPath(pages) + "/";
            t.m_szRecordFolder = *platform::FromOsPath(records) + "/";
        });
    }
    void Parse(const std::string& text) { dispatcher.ParseServerText(text); }
    std::vector<std::filesystem::path> Records() const {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::directory_iterator(records)) found.push_back(e.path());
        return found;
    }

    std::filesystem::path pages, records;
    online::OnlineContext context = online_test::FrameContext(&m_frame);
    online::ServerLineDispatcher dispatcher{context};
};

TEST_F(LibraryLinesTest, AListingPageBecomesItsPageLogAtItsEndLine) {
    Parse(std::string(online::kLibraryTitle) + "\r\n" + online::kLibraryHeader + "\r\n---------------\r\n");
    EXPECT_EQ(g_ytSession.m_bLibraryListing, 1);
    EXPECT_EQ(g_ytSession.m_nLibraryPage, -1);  // the separator is not the first row
    Parse("101 2010-05-01 7 alice 1 bob resign\r\n102 2010-05-02 7 carol 2 dave time\r\n");
    // While the page is being written the worker does not see its log.
    EXPECT_FALSE(std::filesystem::exists(pages / "7.log"));
    Parse("104 2010-05-04 7 gina 1 hank | Related: viewtop\r\n");  // a row: written, the listing goes on
    EXPECT_EQ(g_ytSession.m_bLibraryListing, 1);
    Parse("| Related: viewtop\r\n");
    EXPECT_EQ(g_ytSession.m_bLibraryListing, 0);
    EXPECT_EQ(g_ytSession.m_nLibraryNo, -1);
    EXPECT_EQ(ReadBytes(pages / "7.log"),
              "101 2010-05-01 7 alice 1 bob resign\r\n102 2010-05-02 7 carol 2 dave time\r\n"
              "104 2010-05-04 7 gina 1 hank | Related: viewtop\r\n");

    // The same page again: its log exists, so nothing is written.
    Parse(std::string(online::kLibraryHeader) + "\r\n103 2010-05-03 7 erin 1 frank x\r\n| Related: viewtop\r\n");
    EXPECT_EQ(ReadBytes(pages / "7.log").find("erin"), std::string::npos);

    // Switched off, listings pass unrecorded.
    g_ytSession.m_bLibraryOff = 1;
    Parse(std::string(online::kLibraryHeader) + "\r\n201 2010-05-03 9 erin 1 frank x\r\n| Related: viewtop\r\n");
    EXPECT_FALSE(std::filesystem::exists(pages / "9.log"));
}

// A page log takes the place only of a regular file: a FIFO or a folder at its name stays, and no
// part of the page is left beside it.
TEST_F(LibraryLinesTest, APageLogReplacesNothingButARegularFile) {
    for (const SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        const std::filesystem::path log = pages / "7.log";
        std::filesystem::remove_all(log);
        std::filesystem::remove(pages / "7.log.planted");
        if (!PlantSpecialFile(kind, log)) continue;
        Parse(std::string(online::kLibraryHeader) +
              "\r\n101 2010-05-01 7 alice 1 bob resign\r\n| Related: viewtop\r\n");
        EXPECT_EQ(g_ytSession.m_bLibraryListing, 0);
        EXPECT_TRUE(SpecialFileStands(kind, log));
        EXPECT_FALSE(std::filesystem::exists(pages / "7.log.part"));
    }
}

// 胜 and 认输, as the platform writes them.
const std::string kWin = Gbk("胜");
const std::string kResigned = Gbk("认输");

TEST_F(LibraryLinesTest, AQipuAnswerIsSavedOnceAsAnMxqRecord) {
    const std::string answer =
        "~qipu 000123 alice 2D 1500 " + kWin + " bob 3D 1480 2010-05-01 " + kResigned + " [h2e2h9g7]\r\n";
    Parse(answer);
    ASSERT_EQ(Records().size(), 1u);
    const std::string name = *platform::FromOsPath(Records()[0].filename());
    EXPECT_EQ(name, "000123 2010-05-01 alice(2D) " + kWin + " bob(3D) " + kResigned + " 1500 1480.mxq");
    EXPECT_EQ(g_ytSession.m_nSavedRecords, 1);
    EXPECT_TRUE(g_ytSession.m_evRecordReply.Wait(std::chrono::milliseconds(0)));
    const std::string bytes = ReadBytes(Records()[0]);
    EXPECT_NE(bytes.find("\x05Moves\x05"
                         "7C-4C\x05"
                         "7J-6H\x04"
                         "Ends\x0B"
                         "CommentsEnd"),
              std::string::npos);

    auto game = std::make_unique<CChessGame>();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*game, *platform::FromOsPath(Records()[0])).ok);
    ASSERT_EQ(game->m_nLastPly, 3);
    EXPECT_EQ(game->m_history[1] & 0xFFFF, IccsToMove("h2e2"));
    EXPECT_EQ(game->m_history[2] & 0xFFFF, IccsToMove("h9g7"));

    // Asked again: counted and signalled, the file left alone.
    g_ytSession.m_evRecordReply.Reset();
    std::filesystem::last_write_time(Records()[0], std::filesystem::file_time_type{});
    Parse(answer);
    EXPECT_EQ(g_ytSession.m_nSavedRecords, 2);
    EXPECT_TRUE(g_ytSession.m_evRecordReply.Wait(std::chrono::milliseconds(0)));
    EXPECT_EQ(std::filesystem::last_write_time(Records()[0]), std::filesystem::file_time_type{});
}

TEST_F(LibraryLinesTest, EmptyAndBrokenQipuAnswers) {
    online::RecordReply reply;
    ASSERT_TRUE(online::ReadQipuAnswer("~qipu 1 a 1D 1 x b 1D 1 2010-01-01 c []", reply));
    EXPECT_NE(reply.bytes.find("\x05Moves\x04"
                               "Ends"),
              std::string::npos);
    // Two blanks in a row shift the words by one.
    ASSERT_TRUE(online::ReadQipuAnswer("~qipu 1  a 1D 1 x b 1D 1 2010-01-01 []", reply));
    EXPECT_EQ(reply.fileName, "1 1 (a) 1 x(b) 2010-01-01 1D 1D.mxq");
    // Moves that are not board squares, or cut short, make no record.
    EXPECT_FALSE(online::ReadQipuAnswer("~qipu 1 a 1D 1 x b 1D 1 d c [h2e2z9]", reply));
    EXPECT_FALSE(online::ReadQipuAnswer("~qipu 1 a 1D 1 x b 1D 1 d c [h2e]", reply));
    Parse("~qipu 1 a 1D 1 x b 1D 1 d c [h2e]\r\n");
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(g_ytSession.m_nSavedRecords, 0);
}

TEST_F(LibraryLinesTest, AGameLineIsSavedWithItsMovesAsTheyCame) {
    const std::string line = "(77) 2010-05-01 x site a b alice 1500 c bob 1480 d Draw e " + kResigned +
                             " 20 3 60 600 590 12345[info] Moves 7C-4C 7J-6H Ends\r\n";
    Parse(line);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(*platform::FromOsPath(Records()[0].filename()),
              Gbk("2010-05-01 alice-和-bob ") + kResigned + " 12345 1500 1480.mxq");
    EXPECT_EQ(g_ytSession.m_nSavedRecords, 1);
    auto game = std::make_unique<CChessGame>();
    CChessRecord record;
    ASSERT_TRUE(record.ReadRecordFile(*game, *platform::FromOsPath(Records()[0])).ok);
    ASSERT_EQ(game->m_nLastPly, 3);
    EXPECT_EQ(game->m_history[2] & 0xFFFF, IccsToMove("h9g7"));

    online::RecordReply reply;
    ASSERT_TRUE(online::ReadGameLine("(1) d x s a b r 1 c k 2 d Red_won e m 1 2 3 4 5 6 Moves Ends", reply));
    EXPECT_NE(reply.fileName.find("r-x-k"), std::string::npos);
    EXPECT_NE(reply.bytes.find("\x05Moves\x04"
                               "Ends\x0B"),
              std::string::npos);
    EXPECT_FALSE(online::ReadGameLine("(1) too few words Moves Ends", reply));
}

TEST_F(LibraryLinesTest, RecordsStayInTheirFolderWithSafeNames) {
    Parse("~qipu ../../evil a/b 1D 1 x b\x01 1D 1 d c [h2e2]\r\n");
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(*platform::FromOsPath(Records()[0].filename()), "_.._evil d a_b(1D) x b_(1D) c 1 1.mxq");

    // Without a download's folder nothing is written anywhere.
    g_ytSession.Texts([](online::SessionTexts& t) { t.m_szRecordFolder = ""; });
    Parse("~qipu 2 a 1D 1 x b 1D 1 d c [h2e2]\r\n");
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(g_ytSession.m_nSavedRecords, 1);
}

}  // namespace library_lines_cases
}  // namespace
