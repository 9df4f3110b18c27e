// The header editor's logic on real records: the header is rewritten, the moves stay.
#include "records/header_edit.h"

#include <gtest/gtest.h>

#include "platform/file_names.h"
#include "records/tool_tree.h"

namespace {

namespace fs = std::filesystem;
using records::HeaderFields;
using records::HeaderSave;

HeaderFields EditedFields() {
    return {Gbk("全国象棋个人赛"), "2024-05-01", Gbk("第三轮"), Gbk("北京"),    Gbk("广东"),
            Gbk("许银川"),         Gbk("上海"),  Gbk("胡荣华"), RESULT_BLACKWIN};
}

struct Loaded {
    std::unique_ptr<CChessGame> game = tool_test::NewGame();
    CChessRecord record;
};

std::unique_ptr<Loaded> Load(const fs::path& file) {
    auto loaded = std::make_unique<Loaded>();
    EXPECT_TRUE(loaded->record.ReadRecordFile(*loaded->game, platform::FromOsPath(file).value()).ok) << file;
    return loaded;
}

TEST(HeaderEdit, FieldsGoBetweenTheHeaderAndTheResultWord) {
    CChessRecord header;
    header.m_strEvent = "e";
    header.m_strSite = "s";
    header.m_strBlackTeam = "bt";
    const HeaderFields fields = records::HeaderFieldsOf(header, RESULT_NONE);
    EXPECT_EQ(fields.event, "e");
    EXPECT_EQ(fields.site, "s");
    EXPECT_EQ(fields.blackTeam, "bt");
    EXPECT_EQ(fields.result, RESULT_NONE);
    int result = RESULT_NONE;
    records::ApplyHeaderFields(EditedFields(), header, result);
    EXPECT_EQ(result, RESULT_BLACKWIN);
    EXPECT_EQ(Utf8(header.m_strRound), "第三轮");
    EXPECT_EQ(Utf8(records::HeaderConfirmationText(header)),
              "比赛名称： 全国象棋个人赛\r\n比赛地点： 北京\r\n比赛日期： 2024-05-01\r\n比赛轮次： 第三轮\r\n"
              "红方队名： 广东\r\n红方棋手： 许银川\r\n黑方队名： 上海\r\n黑方棋手： 胡荣华");
}

TEST(HeaderEdit, PgnAndMxqRecordsAreRewrittenWithTheirMoves) {
    TempFolder folder;
    tool_test::CopyInto(tool_test::DataFile("pgn/chinese-notation-gbk.pgn"), folder / "chinese.pgn");
    // A copy kept aside is a PGN record still.
    tool_test::CopyInto(tool_test::DataFile("pgn/chinese-notation-gbk.pgn"), folder / "kept.pgn.bak");
    tool_test::WriteInto(folder / "coordinates.PGN", tool_test::FirstGameOf("pgn/iccs-1125-games.pgn"));
    tool_test::WriteInto(folder / "platform.Mxq",
                         tool_test::MadeRecord("m.mxq", "", [](CChessRecord& r) { r.m_strRed = "a"; }));
    for (const char* name : {"chinese.pgn", "kept.pgn.bak", "coordinates.PGN", "platform.Mxq"}) {
        const fs::path file = folder / name;
        const auto before = Load(file);
        const std::vector<std::string> moves = tool_test::RecordedMoves(*before->game);
        int result = RESULT_NONE;
        records::ApplyHeaderFields(EditedFields(), before->record, result);
        const HeaderSave save = records::SaveEditedRecord(before->record, *before->game, file, result);
        EXPECT_EQ(save.outcome, HeaderSave::Outcome::Saved) << name;

        const auto after = Load(file);
        EXPECT_EQ(tool_test::RecordedMoves(*after->game), moves) << name;
        EXPECT_EQ(after->record.m_nResult, RESULT_BLACKWIN) << name;
        // The platform's format writes a rank behind a name without one: "许银川(5r)".
        EXPECT_EQ(Utf8(after->record.m_strRed).rfind("许银川", 0), 0u) << name;
        EXPECT_EQ(Utf8(after->record.m_strBlack).rfind("胡荣华", 0), 0u) << name;
        EXPECT_EQ(after->record.m_strDate, "2024-05-01") << name;
        if (std::string(name) != "platform.Mxq") {  // the platform's format has no event, round or teams
            EXPECT_EQ(Utf8(after->record.m_strEvent), "全国象棋个人赛") << name;
            EXPECT_EQ(Utf8(after->record.m_strRound), "第三轮") << name;
            EXPECT_EQ(Utf8(after->record.m_strRedTeam), "广东") << name;
            EXPECT_EQ(Utf8(after->record.m_strBlackTeam), "上海") << name;
        }
        EXPECT_EQ(Utf8(after->record.m_strSite), "北京") << name;
    }
    // The coordinate record keeps its move form.
    EXPECT_NE(ReadBytes(folder / "coordinates.PGN").find("H2-E2"), std::string::npos);
}

TEST(HeaderEdit, OtherRecordsAndFailedSavesAreReported) {
    TempFolder folder;
    tool_test::CopyInto(tool_test::DataFile("xqf/test1.xqf"), folder / "test1.xqf");
    const std::string original = ReadBytes(folder / "test1.xqf");
    auto loaded = Load(folder / "test1.xqf");
    int result = RESULT_NONE;
    records::ApplyHeaderFields(EditedFields(), loaded->record, result);
    for (const fs::path& path : {folder / "test1.xqf", folder / "game.pgn.xqf", fs::path()})
        EXPECT_EQ(records::SaveEditedRecord(loaded->record, *loaded->game, path, result).outcome,
                  HeaderSave::Outcome::NotSaved)
            << path;
    EXPECT_EQ(ReadBytes(folder / "test1.xqf"), original);

    const fs::path missing = folder / "no such folder" / "game.pgn";
    const HeaderSave failed = records::SaveEditedRecord(loaded->record, *loaded->game, missing, result);
    EXPECT_EQ(failed.outcome, HeaderSave::Outcome::Failed);
    EXPECT_EQ(Utf8(failed.error), "棋谱文件保存失败：" + missing.string());
}

}  // namespace
