// Dates of game records: every spelling of a day read as that day, anything else kept as written,
// through saving and opening again in every format that holds a date.
#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "core/records/record_dates.h"
#include "records_test_support.h"

namespace {

struct DateCase {
    std::string written;  // GBK
    std::string kept;     // GBK
};

// A day in every spelling records write it in, and dates of which a part is unknown or cannot
// be read: those stay as written, no month or day made up for them.
std::vector<DateCase> DateCases() {
    return {
        {"2020-01-02", "2020-01-02"},
        {"2020/01/02", "2020-01-02"},
        {"2020/1/2", "2020-01-02"},
        {"2020.01.02", "2020-01-02"},
        {"2020.1.2", "2020-01-02"},
        {"2020-1-2", "2020-01-02"},
        {"20200102", "2020-01-02"},
        {"20-1-2", "2020-01-02"},
        {"99/12/31", "1999-12-31"},
        {Gbk("2020年1月2日"), "2020-01-02"},
        {"2020-01-02 14:30", "2020-01-02"},
        {"2020:01:02", "2020:01:02"},
        {"2020.?\?.?\?", "2020.?\?.?\?"},
        {"2020-?\?-?\?", "2020-?\?-?\?"},
        {"????.?\?.?\?", "????.?\?.?\?"},
        {"2020.01.?\?", "2020.01.?\?"},
        {"2020", "2020"},
        {"2020/01", "2020/01"},
        {Gbk("98年3月"), Gbk("98年3月")},
        {"2020-13-02", "2020-13-02"},
        {"2020/02/32", "2020/02/32"},
        {"spring 2020", "spring 2020"},
        {"", ""},
    };
}

TEST(RecordDates, EverySpellingOfADayIsReadAndOtherDatesAreKeptAsWritten) {
    for (const DateCase& c : DateCases()) EXPECT_EQ(records::NormalizeDate(c.written), c.kept) << Utf8(c.written);
    // The forms of the dates before these rules.
    EXPECT_EQ(records::NormalizeDate("16-7-1"), "2016-07-01");
    EXPECT_EQ(records::NormalizeDate("2016-07-10-xx"), "2016-07-10");
    EXPECT_EQ(records::NormalizeDate("20160710-2"), "2016-07-10");
    EXPECT_EQ(records::NormalizeDate(Gbk("2010年3月4日 20点15分")), "2010-03-04");
}

std::unique_ptr<CChessGame> TwoMoveGame() {
    auto game = records_test::NewGame();
    records::SetStandardStart(*game);
    for (const char* move : {"h2e2", "h9g7"}) EXPECT_TRUE(records::PlayRecordMove(*game, IccsToMove(move)));
    game->m_nLastPly = game->m_nPly;
    return game;
}

// A record file of the format `extension` whose date field holds `date` as it stands.
std::string RecordWithDate(const std::string& date, const std::string& extension) {
    CChessRecord header;
    header.m_strDate = date;
    header.m_strRed = "Red";
    header.m_strBlack = "Black";
    std::string bytes;
    EXPECT_TRUE(header.WriteRecord(*TwoMoveGame(), bytes, "game" + extension, false, true));
    return bytes;
}

// Opened, saved as another file (another format or the same) and opened again, as 另存为 and the
// record converter do, in every format that keeps a date: the date read is the one saved.
TEST(RecordDates, SavedAndOpenedAgainInEveryFormatADateStaysAsRead) {
    TempFolder folder;
    const std::string formats[] = {".pgn", ".xqf", ".mxq"};
    for (const DateCase& c : DateCases()) {
        for (const std::string& from : formats) {
            // An MXQ record is never written without a date: the writer gives an empty one today's.
            if (from == ".mxq" && c.written.empty()) continue;
            const std::string source = (folder / ("source" + from)).string();
            WriteBytes(source, RecordWithDate(c.written, from));
            auto game = records_test::NewGame();
            CChessRecord opened;
            ASSERT_TRUE(opened.ReadRecordFile(*game, source).ok) << from;
            EXPECT_EQ(opened.m_strDate, c.kept) << Utf8(c.written) << " in " << from;
            for (const std::string& to : formats) {
                if (to == ".mxq" && c.kept.empty()) continue;
                SCOPED_TRACE(Utf8(c.written) + " from " + from + " to " + to);
                std::string saved;
                ASSERT_TRUE(opened.WriteRecord(*game, saved, "saved" + to, false, true));
                const std::string savedPath = (folder / ("saved" + to)).string();
                WriteBytes(savedPath, saved);
                CChessRecord reopened;
                auto back = records_test::NewGame();
                ASSERT_TRUE(reopened.ReadRecordFile(*back, savedPath).ok);
                EXPECT_EQ(reopened.m_strDate, c.kept);
                EXPECT_EQ(records_test::RecordedMoves(*back), (std::vector<std::string>{"h2e2", "h9g7"}));
            }
        }
    }
}

}  // namespace
