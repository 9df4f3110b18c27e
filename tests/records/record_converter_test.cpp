// The batch converter on a temporary tree of real records, in every output format.
#include "records/record_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/records/pgn_text.h"

#include "records/tool_tree.h"

namespace {

namespace fs = std::filesystem;
using records::ConverterInput;
using records::ConverterOutcome;
using records::ConverterOutput;
using records::ConverterSettings;

// The same game as iccs-1125-games.pgn's first, with a cut header: no moves section.
constexpr char kCutRecord[] = "[Event \"cut\"]\n";

class RecordConverter : public ::testing::Test {
protected:
    void SetUp() override {
        using tool_test::CopyInto;
        using tool_test::DataFile;
        using tool_test::WriteInto;
        CopyInto(DataFile("pgn/chinese-notation-gbk.pgn"), in() / "a-gbk.pgn");
        WriteInto(in() / "b-iccs.pgn", tool_test::FirstGameOf("pgn/iccs-1125-games.pgn"));
        WriteInto(in() / "c-arena.pgn", ArenaCopy(".pgn"));
        WriteInto(in() / "d-dash.pgn", tool_test::RewrittenRecord(DataFile("pgn/iccs-1125-games.pgn"), "d.pgn",
                                                                  [](CChessRecord& r) { r.m_strBlack = "--"; }));
        WriteInto(in() / "e-cut.pgn", kCutRecord);
        WriteInto(in() / "f-badfen.PGN", "[FEN \"not a position\"]\n1. h2e2 h9g7\n");
        WriteInto(in() / "notes.txt", "not a record");
        WriteInto(in() / "sub" / "b-iccs.pgn", tool_test::FirstGameOf("pgn/chinese-notation-utf8.iccs.pgn"));
    }

    static std::string ArenaCopy(const char* extension) {
        return tool_test::RewrittenRecord(tool_test::DataFile("pgn/iccs-1125-games.pgn"),
                                          std::string("arena") + extension,
                                          [](CChessRecord& r) { r.m_strSite = Gbk("华山"); });
    }

    fs::path in() const { return m_folder / "in"; }
    fs::path out() const { return m_folder / "out"; }

    ConverterSettings Settings(ConverterInput input, ConverterOutput output) const {
        ConverterSettings settings;
        settings.inputFolder = Gbk(in().string());
        settings.outputFolder = Gbk(out().string());
        settings.input = input;
        settings.output = output;
        settings.nameByTitle = false;
        settings.withSubFolders = true;
        return settings;
    }

    ConverterOutcome Run(const ConverterSettings& settings) {
        records::RunReport report;
        report.showLog = [this](const std::string& text) { m_log = Utf8(text); };
        report.showPercent = [this](int percent) { m_percents.push_back(percent); };
        return records::RunRecordConverter(settings, report);
    }

    std::vector<std::string> Files() const { return tool_test::FilesOf(tool_test::Listing(out())); }

    TempFolder m_folder;
    std::string m_log;
    std::vector<int> m_percents;
};

std::string WithExtension(std::string name, const std::string& extension) {
    return name.substr(0, name.rfind('.') + 1) + extension;
}

TEST_F(RecordConverter, EachOutputFormatGivesTheExactTreeAndGamesThatReadBack) {
    struct Case {
        ConverterOutput output;
        const char* extension;
    };
    for (const Case& c : {Case{ConverterOutput::Pgn, "pgn"}, Case{ConverterOutput::IccsPgn, "pgn"},
                          Case{ConverterOutput::Mxq, "mxq"}}) {
        fs::remove_all(out());
        m_percents.clear();
        const ConverterOutcome outcome = Run(Settings(ConverterInput::Pgn, c.output));
        const std::string ext = c.extension;
        EXPECT_EQ(outcome.end, ConverterOutcome::End::Completed);
        EXPECT_EQ(tool_test::Listing(out()),
                  (std::vector<std::string>{"其它棋谱/", "其它棋谱/已转换/", "其它棋谱/已转换/a-gbk." + ext,
                                            "其它棋谱/已转换/b-iccs (2)." + ext, "其它棋谱/已转换/b-iccs." + ext,
                                            "其它棋谱/未转换/", "其它棋谱/未转换/d-dash.pgn",
                                            "其它棋谱/未转换/e-cut.pgn", "其它棋谱/未转换/f-badfen.PGN", "华山棋谱/",
                                            "华山棋谱/已转换/", "华山棋谱/已转换/c-arena." + ext, "华山棋谱/未转换/"}))
            << ext;
        EXPECT_EQ(outcome.total, 7);
        EXPECT_EQ(outcome.arenaConverted, 1);
        EXPECT_EQ(outcome.otherConverted, 3);
        EXPECT_EQ(outcome.notConverted, 3);
        EXPECT_EQ(outcome.failed, 0);
        EXPECT_EQ(m_percents, (std::vector<int>{14, 28, 42, 57, 71, 85, 100}));

        const std::map<std::string, fs::path> sources = {
            {"其它棋谱/已转换/a-gbk." + ext, in() / "a-gbk.pgn"},
            {"其它棋谱/已转换/b-iccs." + ext, in() / "b-iccs.pgn"},
            {"其它棋谱/已转换/b-iccs (2)." + ext, in() / "sub" / "b-iccs.pgn"},
            {"华山棋谱/已转换/c-arena." + ext, in() / "c-arena.pgn"}};
        for (const auto& [output, source] : sources) {
            const std::vector<std::string> moves = tool_test::MovesOfFile(source);
            ASSERT_FALSE(moves.empty()) << source;
            EXPECT_EQ(tool_test::MovesOfFile(out() / output), moves) << output;
        }
        for (const char* copied : {"d-dash.pgn", "e-cut.pgn", "f-badfen.PGN"})
            EXPECT_EQ(ReadBytes(out() / "其它棋谱/未转换" / copied), ReadBytes(in() / copied)) << copied;
        const std::string written = ReadBytes(out() / ("华山棋谱/已转换/c-arena." + ext));
        if (c.output == ConverterOutput::IccsPgn) {
            EXPECT_NE(written.find("H2-E2"), std::string::npos);
        }
        if (c.output == ConverterOutput::Pgn) {
            EXPECT_NE(Utf8(written).find("炮二平五"), std::string::npos);
        }
    }
}

// A PGN file of many games gives a file for each game, named by its number; a game the reader
// refuses goes to the unconverted folder as a file of its own.
TEST_F(RecordConverter, EachGameOfACollectionBecomesAFileOfItsOwn) {
    fs::remove_all(in());
    const std::string whole = ReadBytes(tool_test::DataFile("pgn/iccs-1125-games.pgn"));
    std::string_view rest = whole;
    std::vector<std::string> games;
    for (int i = 0; i < 3; ++i) {
        const size_t length = records::pgn::FirstGameLength(rest);
        games.emplace_back(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    const std::string broken = "[Event \"broken\"]\n[FEN \"not a position\"]\n1. h2e2\n";
    // A game of the moves a game did not take too, as other programs write them.
    const std::string variation = "[Event \"variation\"]\n1. h2e2 h9g7 (1... h7e7 2. h0g2) 2. h0g2 i9h9 3. i0h0 *\n";
    const std::string cutShort = "[Event \"cut short\"]\n1. h2e2 h9g7 2. h0g2 a9a5 3. i0h0 *\n";
    // Saved by a Windows editor as UTF-8: the mark starts no game.
    tool_test::WriteInto(in() / "many.pgn",
                         "\xEF\xBB\xBF" + games[0] + games[1] + broken + games[2] + cutShort + variation);
    const ConverterOutcome outcome = Run(Settings(ConverterInput::Pgn, ConverterOutput::Mxq));
    EXPECT_EQ(outcome.total, 1);
    EXPECT_EQ(outcome.otherConverted, 4);
    EXPECT_EQ(outcome.notConverted, 2);
    EXPECT_EQ(outcome.readInPart, 1);
    EXPECT_EQ(Files(), (std::vector<std::string>{"其它棋谱/已转换/many-1.mxq", "其它棋谱/已转换/many-2.mxq",
                                                 "其它棋谱/已转换/many-4.mxq", "其它棋谱/已转换/many-6.mxq",
                                                 "其它棋谱/未转换/many-3.pgn", "其它棋谱/未转换/many-5.pgn"}));
    // A game kept as it is says it is UTF-8 as its file did.
    EXPECT_EQ(ReadBytes(out() / "其它棋谱/未转换/many-3.pgn"), "\xEF\xBB\xBF" + broken);
    EXPECT_EQ(ReadBytes(out() / "其它棋谱/未转换/many-5.pgn"), "\xEF\xBB\xBF" + cutShort);
    games.push_back(variation);
    for (int i : {0, 1, 2, 3}) {
        const fs::path written = out() / ("其它棋谱/已转换/many-" + std::to_string(i < 2 ? i + 1 : i * 2) + ".mxq");
        tool_test::WriteInto(m_folder / "game.pgn", games[i]);
        EXPECT_EQ(tool_test::MovesOfFile(written), tool_test::MovesOfFile(m_folder / "game.pgn")) << i;
        EXPECT_FALSE(tool_test::MovesOfFile(written).empty());
    }
    EXPECT_EQ(tool_test::MovesOfFile(out() / "其它棋谱/已转换/many-6.mxq").size(), 5u);
    for (const std::string& line : {"无法读取：" + in().string() + "/many.pgn #3\r\n",
                                    "遇到不合理的着法，未转换：" + in().string() + "/many.pgn #5\r\n",
                                    std::string("遇到不合理着法而未转换的棋谱数目：    1 个\r\n")})
        EXPECT_NE(m_log.find(line), std::string::npos) << line << m_log;
}

// Each file left unconverted is named with its reason, and counted apart from the converted.
TEST_F(RecordConverter, TheLogCountsTheTreesInTheirFolders) {
    Run(Settings(ConverterInput::Pgn, ConverterOutput::Mxq));
    const std::string input = in().string() + "/", output = out().string() + "/";
    EXPECT_EQ(m_log,
              "----------------------棋谱统计中,请稍候!-----------------------\r\n"
              "导入" +
                  input +
                  " 目录中pgn/html/txt类型棋谱文件数目：    7 个\r\n\r\n"
                  "----------------------棋谱转换中,请稍候!-----------------------\r\n"
                  "棋手名含有“--”，未转换：" +
                  input +
                  "d-dash.pgn\r\n"
                  "无法读取：" +
                  input +
                  "e-cut.pgn\r\n"
                  "无法读取：" +
                  input +
                  "f-badfen.PGN\r\n"
                  "导出" +
                  output +
                  "华山棋谱/ 目录中mxq类型棋谱文件数目：    1 个\r\n"
                  "导出" +
                  output +
                  "其它棋谱/ 目录中mxq类型棋谱文件数目：    3 个\r\n"
                  "棋谱转换完成！！\r\n"
                  "未转换的棋谱文件数目：    3 个\r\n");
}

TEST_F(RecordConverter, ASecondRunNeverReplacesTheFirstRunsFiles) {
    const ConverterSettings settings = Settings(ConverterInput::Pgn, ConverterOutput::Pgn);
    Run(settings);
    const std::vector<std::string> first = Files();
    std::map<std::string, std::string> bytes;
    for (const std::string& file : first) bytes[file] = ReadBytes(out() / file);
    const ConverterOutcome again = Run(settings);
    EXPECT_EQ(again.arenaConverted + again.otherConverted + again.notConverted, 7);
    EXPECT_EQ(again.failed, 0);
    for (const auto& [file, content] : bytes) EXPECT_EQ(ReadBytes(out() / file), content) << file;
    const std::vector<std::string> second = Files();
    EXPECT_EQ(second.size(), 2 * first.size());
    for (const char* added :
         {"其它棋谱/已转换/a-gbk (2).pgn", "其它棋谱/已转换/b-iccs (3).pgn", "其它棋谱/已转换/b-iccs (4).pgn",
          "其它棋谱/未转换/d-dash (2).pgn", "华山棋谱/已转换/c-arena (2).pgn"})
        EXPECT_NE(std::find(second.begin(), second.end(), added), second.end()) << added;
}

TEST_F(RecordConverter, FailedWritesAndCopiesAreCountedAndReported) {
    // A file where the other games' folder should be: nothing can be made below it.
    tool_test::WriteInto(out() / "其它棋谱", "in the way");
    const ConverterOutcome outcome = Run(Settings(ConverterInput::Pgn, ConverterOutput::Pgn));
    EXPECT_EQ(outcome.arenaConverted, 1);
    EXPECT_EQ(outcome.otherConverted, 0);
    EXPECT_EQ(outcome.notConverted, 0);
    EXPECT_EQ(outcome.failed, 6);
    const std::string output = out().string() + "/";
    for (const std::string& line :
         {"无法创建目录：" + output + "其它棋谱/已转换\r\n", "写入失败：" + output + "其它棋谱/未转换/a-gbk.pgn\r\n",
          "复制失败：" + output + "其它棋谱/未转换/d-dash.pgn\r\n",
          std::string("操作失败的棋谱文件数目：    6 个\r\n")})
        EXPECT_NE(m_log.find(line), std::string::npos) << line << m_log;
    EXPECT_EQ(Files(), (std::vector<std::string>{"其它棋谱", "华山棋谱/已转换/c-arena.pgn"}));
}

TEST_F(RecordConverter, NamesAfterTheTitleCarryTheListIndex) {
    ConverterSettings settings = Settings(ConverterInput::Pgn, ConverterOutput::Pgn);
    settings.nameByTitle = true;
    settings.withSubFolders = false;
    const ConverterOutcome outcome = Run(settings);
    EXPECT_EQ(outcome.total, 6);
    // The display title (date, players, result, ply count, ratings), a blank and the index; these
    // games give no date.
    EXPECT_EQ(Files(), (std::vector<std::string>{"其它棋谱/已转换/ LIU DianZhong x LIU DaHua 77 0 0 1.pgn",
                                                 "其它棋谱/已转换/ 象棋巫师(大师) x 象棋爱好者 26 0 0 0.pgn",
                                                 "其它棋谱/未转换/d-dash.pgn", "其它棋谱/未转换/e-cut.pgn",
                                                 "其它棋谱/未转换/f-badfen.PGN",
                                                 "华山棋谱/已转换/ LIU DianZhong x LIU DaHua 77 0 0 2.pgn"}));
}

// A title holding characters no file name may hold (the "??" result of a game without names or
// result, a ":" or "/" in a player's title) gives a name with "_" in their place, and the game is
// converted; the files that are not converted are each named with their reason.
TEST_F(RecordConverter, TitlesThatNoFileNameCanHoldAreConvertedUnderUsableNames) {
    fs::remove_all(in());
    const std::string moves = "1. h2e2 h9g7 2. h0g2 i9h9 3. i0h0 b9c7\n";
    tool_test::WriteInto(in() / "a-nameless.pgn", moves);
    tool_test::WriteInto(in() / "b-titles.pgn", Gbk("[Red \"许银川\"]\n[RedTitle \"特级大师:冠军\"]\n[Black \"吕钦\"]\n"
                                                    "[BlackTitle \"九段/甲级\"]\n[Result \"1-0\"]\n\n") +
                                                    moves);
    tool_test::WriteInto(in() / "c-marks.pgn",
                         Gbk("[Red \"王天一\"]\n[RedTitle \"<特大>?\"]\n[Black \"郑惟桐\"]\n\n") + moves);
    tool_test::WriteInto(in() / "d-dash.pgn", "[Black \"--\"]\n\n" + moves);
    tool_test::WriteInto(in() / "e-cut.pgn", kCutRecord);
    ConverterSettings settings = Settings(ConverterInput::Pgn, ConverterOutput::Pgn);
    settings.nameByTitle = true;
    const ConverterOutcome outcome = Run(settings);

    EXPECT_EQ(outcome.otherConverted, 3);
    EXPECT_EQ(outcome.notConverted, 2);
    // The title ends in the game's last ply number, 7; the list index follows.
    const std::vector<std::string> converted = {
        "其它棋谱/已转换/ 先__ 7 0.pgn", "其它棋谱/已转换/ 王天一(_特大__) x 郑惟桐 7 0 0 2.pgn",
        "其它棋谱/已转换/ 许银川(特级大师_冠军) 胜 吕钦(九段_甲级) 7 0 0 1.pgn"};
    std::vector<std::string> expected = converted;
    expected.insert(expected.end(), {"其它棋谱/未转换/d-dash.pgn", "其它棋谱/未转换/e-cut.pgn"});
    EXPECT_EQ(Files(), expected);
    for (const std::string& file : converted)
        EXPECT_EQ(tool_test::MovesOfFile(out() / file),
                  (std::vector<std::string>{"h2e2", "h9g7", "h0g2", "i9h9", "i0h0", "b9c7"}))
            << file;
    const std::string input = in().string() + "/", output = out().string() + "/";
    EXPECT_NE(m_log.find("----------------------棋谱转换中,请稍候!-----------------------\r\n"
                         "棋手名含有“--”，未转换：" +
                         input + "d-dash.pgn\r\n无法读取：" + input + "e-cut.pgn\r\n导出" + output +
                         "华山棋谱/ 目录中pgn类型棋谱文件数目：    0 个\r\n导出" + output +
                         "其它棋谱/ 目录中pgn类型棋谱文件数目：    3 个\r\n棋谱转换完成！！\r\n"
                         "未转换的棋谱文件数目：    2 个\r\n"),
              std::string::npos)
        << m_log;
}

// The real XQF records named after their titles, one of them without names or result (" 先?? 1"):
// each is converted, the games written are the records' games, and the summary counts them all.
TEST_F(RecordConverter, EveryXqfRecordNamedAfterItsTitleIsConverted) {
    fs::remove_all(in());
    std::multiset<std::vector<std::string>> sourceMoves, writtenMoves;
    for (const auto& entry : fs::directory_iterator(tool_test::DataFile("xqf")))
        if (entry.path().extension() == ".xqf") {
            tool_test::CopyInto(entry.path(), in() / entry.path().filename());
            sourceMoves.insert(tool_test::MovesOfFile(entry.path()));
        }
    ConverterSettings settings = Settings(ConverterInput::Xqf, ConverterOutput::Pgn);
    settings.nameByTitle = true;
    const ConverterOutcome outcome = Run(settings);
    EXPECT_EQ(outcome.total, 9);
    EXPECT_EQ(outcome.otherConverted, 9);
    EXPECT_EQ(outcome.notConverted, 0);
    const std::vector<std::string> files = Files();
    EXPECT_EQ(files.size(), 9u);
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& file) { return file.find(" 先__ 1 ") != std::string::npos; }),
              1);
    for (const std::string& file : files) writtenMoves.insert(tool_test::MovesOfFile(out() / file));
    EXPECT_EQ(writtenMoves, sourceMoves);
    EXPECT_NE(m_log.find("其它棋谱/ 目录中pgn类型棋谱文件数目：    9 个\r\n棋谱转换完成！！\r\n"), std::string::npos)
        << m_log;
    EXPECT_EQ(m_log.find("未转换"), std::string::npos) << m_log;
}

TEST_F(RecordConverter, MxqAndXqfInputsConvertTheirOwnFilesOnly) {
    tool_test::WriteInto(in() / "arena.mxq", ArenaCopy(".mxq"));
    tool_test::WriteInto(
        in() / "sub" / "other.MXQ",
        tool_test::RewrittenRecord(tool_test::DataFile("pgn/chinese-notation-gbk.pgn"), "o.mxq", [](CChessRecord&) {}));
    tool_test::WriteInto(in() / "broken.mxq", "Ends CommentsEnd");
    const ConverterOutcome outcome = Run(Settings(ConverterInput::Mxq, ConverterOutput::Pgn));
    EXPECT_EQ(outcome.total, 3);
    EXPECT_EQ(Files(), (std::vector<std::string>{"其它棋谱/已转换/other.pgn", "其它棋谱/未转换/broken.mxq",
                                                 "华山棋谱/已转换/arena.pgn"}));
    EXPECT_EQ(tool_test::MovesOfFile(out() / "华山棋谱/已转换/arena.pgn"), tool_test::MovesOfFile(in() / "arena.mxq"));

    fs::remove_all(in());
    fs::remove_all(out());
    for (const auto& entry : fs::directory_iterator(tool_test::DataFile("xqf")))
        if (entry.path().extension() == ".xqf") tool_test::CopyInto(entry.path(), in() / entry.path().filename());
    const ConverterOutcome xqf = Run(Settings(ConverterInput::Xqf, ConverterOutput::Pgn));
    EXPECT_EQ(xqf.total, 9);
    EXPECT_EQ(xqf.arenaConverted + xqf.otherConverted + xqf.notConverted, 9);
    EXPECT_EQ(xqf.failed, 0);
    for (const std::string& file : Files()) {
        if (file.find("/已转换/") == std::string::npos) continue;
        const fs::path source = in() / WithExtension(fs::path(file).filename().string(), "xqf");
        EXPECT_EQ(tool_test::MovesOfFile(out() / file), tool_test::MovesOfFile(source)) << file;
    }
}

TEST_F(RecordConverter, WebPagesBecomePgnFilesBesideTheirConvertedGames) {
    fs::remove_all(in());
    const std::string game =
        Gbk("[DhtmlXQ_event]e[/DhtmlXQ_event][DhtmlXQ_result]红胜[/DhtmlXQ_result]"
            "'[DhtmlXQ_movelist]77477062[/DhtmlXQ_movelist]'");
    tool_test::WriteInto(in() / "a.htm", "<p>" + game + "</p>");
    tool_test::WriteInto(in() / "b.HTML", game);
    tool_test::WriteInto(in() / "c.txt", game);
    tool_test::WriteInto(in() / "nogame.htm", "<p>no game here</p>");
    tool_test::WriteInto(in() / "offboard.htm",
                         Gbk("[DhtmlXQ_event]e[/DhtmlXQ_event]'[DhtmlXQ_movelist]9747[/DhtmlXQ_movelist]'"));
    tool_test::WriteInto(in() / "d.pgn", "not a page");

    ConverterOutcome outcome = Run(Settings(ConverterInput::WebPage, ConverterOutput::Pgn));
    EXPECT_EQ(outcome.total, 5);
    EXPECT_EQ(outcome.otherConverted, 3);
    EXPECT_EQ(outcome.notConverted, 1);
    EXPECT_EQ(Files(), (std::vector<std::string>{"东萍棋谱/a.pgn", "东萍棋谱/b.pgn", "东萍棋谱/c.pgn",
                                                 "东萍棋谱/offboard.htm"}));
    EXPECT_EQ(tool_test::MovesOfFile(out() / "东萍棋谱/a.pgn"), (std::vector<std::string>{"h2e2", "h9g7"}));
    EXPECT_NE(m_log.find("offboard.htm: 网页棋谱的着法超出棋盘！\r\n"), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("东萍棋谱/ 目录中pgn类型棋谱文件数目：    3 个\r\n棋谱转换完成！！\r\n"
                         "未转换的棋谱文件数目：    1 个\r\n"),
              std::string::npos)
        << m_log;

    fs::remove_all(out());
    outcome = Run(Settings(ConverterInput::WebPage, ConverterOutput::Mxq));
    EXPECT_EQ(Files(), (std::vector<std::string>{"东萍棋谱/a.mxq", "东萍棋谱/a.pgn", "东萍棋谱/b.mxq", "东萍棋谱/b.pgn",
                                                 "东萍棋谱/c.mxq", "东萍棋谱/c.pgn", "东萍棋谱/offboard.htm"}));
    EXPECT_EQ(tool_test::MovesOfFile(out() / "东萍棋谱/c.mxq"), (std::vector<std::string>{"h2e2", "h9g7"}));

    // Named after the title, each page's PGN file itself is renamed. The pages give no date, event
    // or names: the title is the one of a game without them.
    fs::remove_all(out());
    ConverterSettings titled = Settings(ConverterInput::WebPage, ConverterOutput::Pgn);
    titled.nameByTitle = true;
    Run(titled);
    EXPECT_EQ(Files(), (std::vector<std::string>{"东萍棋谱/ 先胜 3 0.pgn", "东萍棋谱/ 先胜 3 1.pgn",
                                                 "东萍棋谱/ 先胜 3 2.pgn", "东萍棋谱/offboard.htm"}));
}

TEST_F(RecordConverter, AMissingFolderTextStartsNothingAndAStopEndsBeforeTheNextFile) {
    ConverterSettings settings = Settings(ConverterInput::Pgn, ConverterOutput::Pgn);
    settings.outputFolder.clear();
    const ConverterOutcome refused = Run(settings);
    EXPECT_EQ(refused.end, ConverterOutcome::End::NotStarted);
    EXPECT_EQ(Utf8(refused.error), "请输入导入目录和导出目录！");
    EXPECT_FALSE(fs::exists(out()));

    int asked = 0;
    records::RunReport report;
    report.stopRequested = [&asked] { return ++asked > 3; };  // once after listing, then per file
    const ConverterOutcome stopped =
        records::RunRecordConverter(Settings(ConverterInput::Pgn, ConverterOutput::Pgn), report);
    EXPECT_EQ(stopped.end, ConverterOutcome::End::Stopped);
    EXPECT_EQ(stopped.otherConverted, 2);
    EXPECT_EQ(Files().size(), 2u);
}

}  // namespace
