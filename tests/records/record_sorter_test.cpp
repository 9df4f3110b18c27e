// The record sorter on temporary trees of records made from a real game: both modes, the folder
// layout and the counts as golden listings.
#include "records/record_sorter.h"

#include <gtest/gtest.h>

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "records/sorter_rules.h"
#include "records/tool_tree.h"

namespace {

namespace fs = std::filesystem;
using records::SorterMode;
using records::SorterOutcome;
using records::SorterSettings;

struct Made {
    const char* file;
    const char* site;
    const char* red;
    const char* redTitle;
    const char* black;
    const char* blackTitle;
    int result;
    const char* endText;
};

class RecordSorter : public ::testing::Test {
protected:
    void Make(const Made& made) {
        tool_test::WriteInto(in() / made.file,
                             tool_test::MadeRecord(made.file, Gbk(made.endText), [&](CChessRecord& r) {
                                 r.m_strSite = Gbk(made.site);
                                 r.m_strRed = Gbk(made.red);
                                 r.m_strRedTitle = Gbk(made.redTitle);
                                 r.m_strBlack = Gbk(made.black);
                                 r.m_strBlackTitle = Gbk(made.blackTitle);
                                 r.m_nResult = made.result;
                             }));
    }

    fs::path in() const { return m_folder / "in"; }
    fs::path out() const { return m_folder / "out"; }

    SorterSettings Settings(SorterMode mode) const {
        SorterSettings settings;
        settings.inputFolder = Gbk(in().string());
        settings.outputFolder = Gbk((out() / "sorted").string());
        settings.mode = mode;
        for (bool& on : settings.endKinds) on = true;
        return settings;
    }

    SorterOutcome Run(const SorterSettings& settings) {
        records::RunReport report;
        report.showLog = [this](const std::string& text) { m_log = Utf8(text); };
        report.showPercent = [this](int percent) { m_percents.push_back(percent); };
        return records::RunRecordSorter(settings, report);
    }

    std::vector<std::string> Files() const { return tool_test::FilesOf(tool_test::Listing(out() / "sorted")); }

    TempFolder m_folder;
    std::string m_log;
    std::vector<int> m_percents;
};

// Platform games of mode 1: ends, time controls, arena, ranks and results.
const Made kTimeControlGames[] = {
    {"a-disconnect.mxq", "华山", "甲(9星)", "", "乙(9星)", "", 1, "对方断线"},
    {"b-two-ends.mxq", "华山", "甲(9星)", "", "乙(9星)", "", 3, "断线认负"},
    {"c-timeout.mxq", "弈天", "甲(1级)", "", "乙(1级)", "", 3, "局时超时"},
    {"d-agreed.mxq", "弈天", "甲(1级)", "", "乙(1级)", "", 2, "双方议和"},
    {"e-resign.mxq", "弈天", "甲(1级)", "", "乙(1级)", "", 3, "红方认负"},
    {"f-star-dan.pgn", "华山", "甲", "5星", "乙", "3段", 1, ""},
    {"g-fengmo.mxq", "华山", "甲(风魔)", "", "乙(9星)", "", 2, "正常"},
    {"h-wushang.pgn", "华山", "甲", "1级", "乙", "无上", 3, ""},
    {"i-other-fast.pgn", "弈天", "甲", "F", "乙", "", 0, ""},
    {"j-site-blank.pgn", "华山 ", "甲", "R", "乙", "", 2, ""},
    {"k-no-rank.pgn", "华山", "甲", "", "乙", "", 1, ""},
    // A trail byte that is "F" and one that is "R" before ")": no rank words.
    {"l-trail-bytes.pgn", "华山", "甲", "窮", "乙(馬)", "", 1, ""},
};

TEST_F(RecordSorter, TimeControlModeFilesByEndKindArenaRankAndResult) {
    for (const Made& made : kTimeControlGames) Make(made);
    tool_test::WriteInto(in() / "m-broken.pgn", "[Event \"cut\"]\n");
    tool_test::WriteInto(in() / "notes.txt", "not a record");
    Make({"sub/g-fengmo.mxq", "华山", "丙(风魔)", "", "丁(风魔)", "", 2, "正常"});
    SorterSettings settings = Settings(SorterMode::ByTimeControl);
    settings.rankLevel = 1;
    const SorterOutcome outcome = Run(settings);
    EXPECT_EQ(outcome.end, SorterOutcome::End::Completed);
    EXPECT_EQ(outcome.total, 14);
    EXPECT_EQ(outcome.arena, 4);
    EXPECT_EQ(outcome.other, 5);
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{
                           "其它棋谱/fast/i-other-fast.pgn",
                           "其它棋谱/slow/draw/j-site-blank.pgn",
                           "其它棋谱/unknown/m-broken.pgn",  // unread: no result folder
                           "其它棋谱/unknown/win/k-no-rank.pgn",
                           "其它棋谱/unknown/win/l-trail-bytes.pgn",
                           "华山棋谱/fast/win/f-star-dan.pgn",
                           "华山棋谱/slow/lost/h-wushang.pgn",
                           "华山棋谱/九星及以上棋谱/draw/g-fengmo (2).mxq",  // a game of the same name
                           "华山棋谱/九星及以上棋谱/draw/g-fengmo.mxq",
                           "断线棋谱/a-disconnect.mxq",
                           "断线棋谱/b-two-ends.mxq",
                           "认负棋谱/e-resign.mxq",
                           "议和棋谱/d-agreed.mxq",
                           "超时棋谱/c-timeout.mxq",
                       }));
    EXPECT_EQ(ReadBytes(out() / "sorted/华山棋谱/九星及以上棋谱/draw/g-fengmo.mxq"), ReadBytes(in() / "g-fengmo.mxq"));
    EXPECT_EQ(ReadBytes(out() / "sorted/华山棋谱/九星及以上棋谱/draw/g-fengmo (2).mxq"),
              ReadBytes(in() / "sub/g-fengmo.mxq"));
    EXPECT_EQ(m_percents.back(), 100);
    EXPECT_EQ(m_percents.size(), 14u);
}

TEST_F(RecordSorter, SortingTheSameFilesAgainAddsNoCopies) {
    Make({"a.pgn", "华山", "甲", "F", "乙", "", 1, ""});
    Make({"sub/a.pgn", "华山", "丙", "F", "丁", "", 1, ""});
    for (int run = 0; run < 2; ++run) {
        const SorterOutcome outcome = Run(Settings(SorterMode::ByTimeControl));
        EXPECT_EQ(outcome.arena, 2);
        EXPECT_EQ(outcome.failed, 0);
        EXPECT_EQ(Files(), (std::vector<std::string>{"华山棋谱/fast/win/a (2).pgn", "华山棋谱/fast/win/a.pgn"}));
    }
}

TEST_F(RecordSorter, FolderLayoutOfTimeControlMode) {
    SorterSettings settings = Settings(SorterMode::ByTimeControl);
    settings.rankLevel = 7;
    settings.endKinds[records::END_TIMEOUT] = false;
    fs::create_directories(in());
    Run(settings);
    std::vector<std::string> expected = {"其它棋谱/", "华山棋谱/", "断线棋谱/", "认负棋谱/", "议和棋谱/"};
    for (const char* folder : {"其它棋谱/fast/", "其它棋谱/slow/", "其它棋谱/unknown/", "华山棋谱/fast/",
                               "华山棋谱/slow/", "华山棋谱/北斗棋谱/", "华山棋谱/无上棋谱/"})
        for (const char* result : {"", "draw/", "lost/", "win/"}) expected.push_back(std::string(folder) + result);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tool_test::Listing(out() / "sorted"), expected);
    EXPECT_EQ(m_log,
              "----------------------棋谱统计中,请稍候!-----------------------\r\n"
              "导入" +
                  in().string() +
                  "/ 目录中mxq/pgn类型棋谱\r\n棋谱文件总数目：    0 个\r\n\r\n"
                  "----------------------棋谱分离中,请稍候!-----------------------\r\n"
                  "导出" +
                  out().string() +
                  "/sorted/华山棋谱/ 目录中mxq/pgn类型棋谱文件数目：    0 个\r\n"
                  "导出" +
                  out().string() +
                  "/sorted/其它棋谱/ 目录中mxq/pgn类型棋谱文件数目：    0 个\r\n"
                  "棋谱分离完成！！\r\n");
}

TEST_F(RecordSorter, RankLevelsNeedBothPlayersExceptTheTop) {
    struct Case {
        int level;
        Made game;
        const char* file;
    };
    const Case cases[] = {
        {1, {"x.mxq", "华山", "甲(风魔)", "", "乙(9星)", "", 2, ""}, "华山棋谱/九星及以上棋谱/draw/x.mxq"},
        {2, {"x.mxq", "华山", "甲(风魔)", "", "乙(9星)", "", 2, ""}, "华山棋谱/fast/draw/x.mxq"},
        {2, {"x.mxq", "华山", "(风魔)甲", "", "乙(北斗)", "", 2, ""}, "华山棋谱/风魔及以上棋谱/draw/x.mxq"},
        {7, {"x.pgn", "华山", "甲", "1级", "乙", "无上", 3, ""}, "华山棋谱/无上棋谱/lost/x.pgn"},
        {7, {"x.pgn", "华山", "甲", "北斗", "乙", "1星", 1, ""}, "华山棋谱/北斗棋谱/win/x.pgn"},
        {6, {"x.pgn", "华山", "甲", "至尊", "乙", "无上", 1, ""}, "华山棋谱/至尊及以上棋谱/win/x.pgn"},
        {6, {"x.pgn", "华山", "甲", "天帝", "乙", "无上", 1, ""}, "华山棋谱/slow/win/x.pgn"},
        {3, {"x.mxq", "华山", "甲(日帅)", "", "乙(月将)", "", 0, ""}, "华山棋谱/slow/x.mxq"},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_folder.path());
        Make(c.game);
        SorterSettings settings = Settings(SorterMode::ByTimeControl);
        settings.rankLevel = c.level;
        const SorterOutcome outcome = Run(settings);
        EXPECT_EQ(Files(), std::vector<std::string>{c.file}) << c.file;
        EXPECT_EQ(outcome.arena, 1) << c.file;
    }
}

TEST_F(RecordSorter, EndKindsWithTheirBoxOffAreSortedByTimeControl) {
    Make({"a.mxq", "华山", "甲(9星)", "", "乙(9星)", "", 1, "对方断线认负"});
    SorterSettings settings = Settings(SorterMode::ByTimeControl);
    settings.endKinds[records::END_DISCONNECT] = false;
    Run(settings);
    EXPECT_EQ(Files(), std::vector<std::string>{"认负棋谱/a.mxq"});
    settings.endKinds[records::END_RESIGN] = false;
    fs::remove_all(out());
    const SorterOutcome outcome = Run(settings);
    EXPECT_EQ(Files(), std::vector<std::string>{"华山棋谱/fast/win/a.mxq"});
    EXPECT_EQ(outcome.arena, 1);
}

TEST_F(RecordSorter, PlayerModeFilesByColourAndResult) {
    const Made games[] = {
        {"p1.mxq", "华山", "许银川(风魔)", "", "吕钦(9星)", "", 3, ""},
        {"p2.mxq", "华山", "吕钦(9段)", "", "许银川(9段)", "", 3, ""},
        {"p3.pgn", "北京", "许银川", "", "胡荣华", "", 2, ""},
        {"p4.mxq", "华山", "许银川(风魔)", "", "吕钦(9星)", "", 1, "对方断线"},
        {"p5.pgn", "北京", "许银川", "", "胡荣华", "", 0, ""},
        {"p6.pgn", "北京", "胡荣华", "", "吕钦", "", 1, ""},
        {"p7.pgn", "北京", "许银川川", "", "胡荣华", "", 1, ""},
        {"sub/p8.mxq", "华山", "(风魔)许银川", "", "吕钦(9星)", "", 1, ""},
    };
    for (const Made& made : games) Make(made);
    tool_test::WriteInto(in() / "broken.mxq", "Ends CommentsEnd");
    SorterSettings settings = Settings(SorterMode::ByPlayer);
    settings.playerName = Gbk(" 许银川\t");
    const SorterOutcome outcome = Run(settings);
    EXPECT_EQ(outcome.wins, 1);
    EXPECT_EQ(outcome.draws, 1);
    EXPECT_EQ(outcome.losses, 1);
    // A name that opens with its bracket is compared whole, so p8 is not the player's.
    EXPECT_EQ(Files(), (std::vector<std::string>{"许银川/p5.pgn", "许银川/先手/和/p3.pgn", "许银川/先手/负/p1.mxq",
                                                 "许银川/后手/胜/p2.mxq", "许银川/断线棋谱/p4.mxq"}));
    std::vector<std::string> folders;
    for (const std::string& entry : tool_test::Listing(out() / "sorted"))
        if (entry.back() == '/') folders.push_back(entry);
    EXPECT_EQ(folders, (std::vector<std::string>{"许银川/", "许银川/先手/", "许银川/先手/和/", "许银川/先手/胜/",
                                                 "许银川/先手/负/", "许银川/后手/", "许银川/后手/和/",
                                                 "许银川/后手/胜/", "许银川/后手/负/", "许银川/断线棋谱/",
                                                 "许银川/认负棋谱/", "许银川/议和棋谱/", "许银川/超时棋谱/"}));
    EXPECT_NE(m_log.find("导出" + out().string() +
                         "/sorted/许银川 目录中mxq/pgn类型棋谱文件数目：    3 个 (胜:    1 和:    1 负:    1) \r\n"
                         "棋谱分离完成！！\r\n"),
              std::string::npos)
        << m_log;
}

// Each game of a PGN file of many is filed on its own, as a file named by its number holding
// the game's text; sorting again adds nothing.
TEST_F(RecordSorter, EachGameOfACollectionIsFiledOnItsOwn) {
    auto made = [](const char* red, const char* black, int result) {
        return tool_test::MadeRecord("x.pgn", "", [&](CChessRecord& r) {
            r.m_strRed = Gbk(red);
            r.m_strBlack = Gbk(black);
            r.m_nResult = result;
        });
    };
    const std::string games[] = {made("许银川", "胡荣华", 2), made("吕钦", "许银川", 3), made("胡荣华", "吕钦", 1)};
    tool_test::WriteInto(in() / "many.pgn", games[0] + games[1] + games[2]);
    SorterSettings settings = Settings(SorterMode::ByPlayer);
    settings.playerName = Gbk("许银川");
    for (int run = 0; run < 2; ++run) {
        const SorterOutcome outcome = Run(settings);
        EXPECT_EQ(outcome.wins, 1);
        EXPECT_EQ(outcome.draws, 1);
        EXPECT_EQ(outcome.failed, 0);
        EXPECT_EQ(Files(), (std::vector<std::string>{"许银川/先手/和/many-1.pgn", "许银川/后手/胜/many-2.pgn"}));
    }
    EXPECT_EQ(ReadBytes(out() / "sorted" / "许银川/先手/和/many-1.pgn"), games[0]);
    EXPECT_EQ(ReadBytes(out() / "sorted" / "许银川/后手/胜/many-2.pgn"), games[1]);
    // The time-control mode files all three.
    const SorterOutcome outcome = Run(Settings(SorterMode::ByTimeControl));
    EXPECT_EQ(outcome.other, 3);
}

TEST_F(RecordSorter, StartsThatCannotGoAheadGiveAMessageAndMakeNothing) {
    struct Case {
        const char* name;
        const char* input;
        const char* output;
        const char* message;
    };
    fs::create_directories(in());
    const std::string input = in().string(), output = out().string();
    for (const Case& c : {Case{"许银川", "", output.c_str(), "请输入导入目录和导出目录！"},
                          Case{"许银川", input.c_str(), "", "请输入导入目录和导出目录！"},
                          Case{" \t", input.c_str(), output.c_str(), "请输入弈手名！\n"},
                          Case{"../up", input.c_str(), output.c_str(), "弈手名不能含有“/”、“\\”或“..”！"},
                          Case{"a/b", input.c_str(), output.c_str(), "弈手名不能含有“/”、“\\”或“..”！"},
                          Case{"a\\b", input.c_str(), output.c_str(), "弈手名不能含有“/”、“\\”或“..”！"},
                          Case{"..", input.c_str(), output.c_str(), "弈手名不能含有“/”、“\\”或“..”！"}}) {
        SorterSettings settings = Settings(SorterMode::ByPlayer);
        settings.inputFolder = Gbk(c.input);
        settings.outputFolder = Gbk(c.output);
        settings.playerName = Gbk(c.name);
        const SorterOutcome outcome = Run(settings);
        EXPECT_EQ(outcome.end, SorterOutcome::End::NotStarted) << c.name;
        EXPECT_EQ(Utf8(outcome.error), c.message) << c.name;
        EXPECT_FALSE(fs::exists(out())) << c.name;
    }
}

TEST_F(RecordSorter, FailedCopiesAreCountedAsFailuresNotAsSorted) {
    Make({"a.pgn", "华山", "甲", "F", "乙", "", 1, ""});
    Make({"b.pgn", "弈天", "甲", "F", "乙", "", 1, ""});
    tool_test::WriteInto(out() / "sorted" / "华山棋谱", "in the way");
    const SorterOutcome outcome = Run(Settings(SorterMode::ByTimeControl));
    EXPECT_EQ(outcome.arena, 0);
    EXPECT_EQ(outcome.other, 1);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_NE(m_log.find("复制失败：" + out().string() + "/sorted/华山棋谱/fast/win/a.pgn\r\n"), std::string::npos);
    EXPECT_NE(m_log.find("操作失败的棋谱文件数目：    1 个\r\n"), std::string::npos);
}

TEST_F(RecordSorter, AStopEndsTheRunBeforeTheNextFileWithoutASummary) {
    for (const Made& made : kTimeControlGames) Make(made);
    records::RunReport report;
    int asked = 0;
    report.stopRequested = [&asked] { return ++asked > 2; };
    std::string log;
    report.showLog = [&log](const std::string& text) { log = Utf8(text); };
    const SorterOutcome outcome = records::RunRecordSorter(Settings(SorterMode::ByTimeControl), report);
    EXPECT_EQ(outcome.end, SorterOutcome::End::Stopped);
    EXPECT_EQ(Files().size(), 2u);
    EXPECT_EQ(log.find("棋谱分离完成"), std::string::npos);
    EXPECT_NE(log.find("棋谱分离中,请稍候!"), std::string::npos);
}

TEST_F(RecordSorter, TheProgramShuttingDownStopsTheRun) {
    for (const Made& made : kTimeControlGames) Make(made);
    struct Case {
        std::atomic<int>* word;
        int value;
    };
    std::atomic<int> none{0};
    for (const Case& c : {Case{&g_bQuit, 1}, Case{&g_nCtrlState, kStateQuit}, Case{&none, 0}}) {
        ResetSharedWords();
        fs::remove_all(out());
        std::atomic<bool> stopFlag{c.word == &none};
        c.word->store(c.value);
        records::RunReport report;
        report.stopRequested = records::StopWithProgram(stopFlag);
        EXPECT_EQ(records::RunRecordSorter(Settings(SorterMode::ByTimeControl), report).end,
                  SorterOutcome::End::Stopped);
        EXPECT_TRUE(Files().empty());
    }
    ResetSharedWords();
}

}  // namespace
