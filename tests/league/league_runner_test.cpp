// The league flow's refusals that need no engine: too many games in one pass, and a league
// folder that cannot hold the report.
#include "league/league_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "common/test_folder.h"
#include "platform/codepage.h"
#include "platform/scripted_prompter.h"

namespace league {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace league_runner_cases {

class LeagueRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(folder.path());
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::InstallPrompter(&prompter);
        prompter.SetFallback(platform::Answer::Ok);
        SettingFile().WriteSettingString("LeagueMatch", "LeaguePath", folder.path());
    }
    void TearDown() override { platform::InstallPrompter(nullptr); }
    // A league of `players` participants with the settings the dialog gives.
    bool Run(int players, const std::function<void(LeagueSettings&)>& dialog) {
        services.askSettings = [dialog](LeagueSettings& s) {
            dialog(s);
            return true;
        };
        services.chooseParticipants = [players](std::vector<CPlayer>& chosen) {
            for (int i = 0; i < players; ++i) {
                CPlayer p;
                p.m_strName = p.m_strUniqueName = "e" + std::to_string(i);
                p.m_strPath = "engines/e" + std::to_string(i);
                chosen.push_back(p);
            }
            return true;
        };
        SearchLimitTimer searchTimer;
        LeagueRunner runner({game, ctrl, clocks, searchTimer, controller, folder.path(), services});
        runner.ChooseParticipants();
        runner.NewLeague();
        return runner.Running();
    }

    TestFolder folder;
    platform::ScriptedPrompter prompter{platform::MainBus()};
    CChessGame game;
    CTimeCtrl clocks;
    CEngineCtrl ctrl;
    std::atomic<int> sides{0}, cmdSide{0}, stopped{0}, forceDraw{0}, analyzing{0};
    play::ControllerState controller{sides, cmdSide, stopped, forceDraw, analyzing};
    LeagueServices services;
};

TEST_F(LeagueRunnerTest, MoreThan32767GamesInAPassAreRefused) {
    // 33 participants, 32 cycles: 33 * 32 * 32 = 33792 slots.
    EXPECT_FALSE(Run(33, [](LeagueSettings& s) { s.cycles = 32; }));
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, Gbk("对弈局数过多，请调整设置!"));
    EXPECT_EQ(g_bLeagueRunning, 0);
}

TEST_F(LeagueRunnerTest, ReportThatCannotBeCreatedRefusesTheLeague) {
    // The league folder's place is taken by a file.
    folder.write("blocked", "x");
    EXPECT_FALSE(Run(2, [&](LeagueSettings& s) { s.leaguePath = folder.path() + "blocked/"; }));
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text.rfind(Gbk("不能创建文件：\n"), 0), 0u);
}

// The engine list's league entries, as a resumption takes its participants from them.
void EnterLeagueEngines(CEngineCtrl& ctrl) {
    ctrl.ChangeEngineList([](CEngineCtrl::EngineListWords list) {
        for (int i = 0; i < 2; ++i) {
            CPlayer& p = list.players[i];
            p.m_nType = PLAYER_ENGINE;
            p.m_bLeague = 1;
            p.m_strName = p.m_strUniqueName = "e" + std::to_string(i);
            p.m_strPath = "engines/e" + std::to_string(i);
        }
        list.count = list.leagueCount = 2;
    });
}

// A new league in the folder of an earlier one plays its own games: the earlier league's records
// and report are kept beside, under the folder's name and the time, not taken as this league's
// results. A resumption goes on in the folder as it is.
TEST_F(LeagueRunnerTest, ANewLeagueSetsTheEarlierLeaguesFilesAsideAndAResumptionKeepsThem) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(folder.path()) / "引擎联赛";
    const fs::path schedule = root / "循环制";
    fs::create_directories(schedule);
    const fs::path earlierGame = schedule / "e1(-vs-)e0(01)(00000).pgn";
    WriteBytes(earlierGame, "[Result \"1-0\"]\n");
    WriteBytes(schedule / "循环制.ini", "the earlier report");

    EXPECT_FALSE(Run(2, [](LeagueSettings&) {})) << "the engines cannot be started here";
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, Gbk("文件：engines/e1\n加载失败，请双击文件，确认是否能运行。"));
    EXPECT_FALSE(fs::exists(earlierGame)) << "the new league would book it as its own";
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path() != schedule) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename().string().rfind("循环制_", 0), 0u) << aside[0];
    EXPECT_EQ(ReadBytes(aside[0] / earlierGame.filename()), "[Result \"1-0\"]\n");
    EXPECT_EQ(ReadBytes(aside[0] / "循环制.ini"), "the earlier report");
    const std::string report = ReadBytes(schedule / "循环制.ini");
    EXPECT_NE(report.find(Gbk("比赛异常终止")), std::string::npos) << "the new league's own report";

    // Resumed: the league's folder stays where it is, the earlier one beside it.
    EnterLeagueEngines(ctrl);
    SearchLimitTimer searchTimer;
    LeagueRunner runner({game, ctrl, clocks, searchTimer, controller, folder.path(), services});
    runner.OpenLeagueFile();
    EXPECT_EQ(prompter.Asked().size(), 2u) << "the load failure once more";
    std::size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(root)) folders += entry.is_directory() ? 1 : 0;
    EXPECT_EQ(folders, 2u);
    EXPECT_TRUE(fs::exists(schedule / "循环制.ini"));
}

}  // namespace league_runner_cases
}  // namespace
}  // namespace league
