// The league flow's refusals that need no engine: too many games in one pass, and a league
// folder that cannot hold the report.
#include "play/league/league_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "common/test_folder.h"
#include "platform/codepage.h"
#include "platform/scripted_prompter.h"

namespace league {
namespace {

std::string Gbk(const std::string& utf8) { return platform::Utf8ToGbk(utf8).value(); }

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

}  // namespace
}  // namespace league
