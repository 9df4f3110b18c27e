// The league pane's tree, offscreen: a league whose first engine cannot be started still shows
// its settings, its whole schedule with open results and its standings.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <atomic>
#include <filesystem>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "common/test_folder.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"
#include "play/league/ui/league_pane.h"

namespace {

namespace fs = std::filesystem;

TEST(LeaguePane, ShowsSettingsScheduleAndStandings) {
    platform::QtTestApp();
    TestFolder folder;
    SetProgramFolder(folder.path());
    platform::MainBus().SetGuiThread(std::this_thread::get_id());
    platform::ScriptedPrompter prompter{platform::MainBus()};
    platform::InstallPrompter(&prompter);
    prompter.SetFallback(platform::Answer::Ok);
    SettingFile().WriteSettingString("LeagueMatch", "LeagueEvent", "Spring");
    SettingFile().WriteSettingString("LeagueMatch", "LeaguePath", folder.path());

    CChessGame game;
    CTimeCtrl clocks;
    CEngineCtrl ctrl;
    std::atomic<int> sides{0}, cmdSide{0}, stopped{0}, forceDraw{0}, analyzing{0};
    play::ControllerState controller{sides, cmdSide, stopped, forceDraw, analyzing};
    league::LeagueServices services;
    services.askSettings = [](league::LeagueSettings&) { return true; };
    services.chooseParticipants = [](std::vector<CPlayer>& chosen) {
        for (const char* name : {"alpha", "beta", "gamma"}) {
            CPlayer p;
            p.m_strName = p.m_strUniqueName = name;
            p.m_strPath = std::string("engines/") + name;  // none of them exists
            p.m_nProtocol = 2;
            chosen.push_back(p);
        }
        return true;
    };
    league::LeagueRunner runner({game, ctrl, clocks, controller, folder.path(), services});
    CChessMatchBar pane(runner, nullptr);
    runner.ChooseParticipants();
    runner.NewLeague();
    EXPECT_FALSE(runner.Running());
    EXPECT_EQ(prompter.Asked().size(), 1u) << "the load failure";
    pane.Refresh();

    QTreeWidget& tree = pane.Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Spring");
    QTreeWidgetItem* schedule = tree.topLevelItem(1);
    EXPECT_EQ(schedule->text(0), QString::fromUtf8("循环赛对阵表"));
    ASSERT_EQ(schedule->childCount(), 1);
    EXPECT_EQ(schedule->child(0)->text(0), QString::fromUtf8("第1次循环"));
    ASSERT_EQ(schedule->child(0)->childCount(), 6);
    EXPECT_EQ(schedule->child(0)->child(0)->text(0), "1-1-1 gamma ( *-* ) beta");
    QTreeWidgetItem* standings = tree.topLevelItem(2);
    EXPECT_EQ(standings->text(0), QString::fromUtf8("引擎成绩列表"));
    EXPECT_EQ(standings->childCount(), 4);  // the title and three rows

    pane.resize(360, 420);
    pane.show();
    platform::QtTestApp().processEvents();
    fs::create_directories(fs::path(QORVEL_BINARY_DIR) / "screenshots");
    pane.grab().save(
        QString::fromStdString((fs::path(QORVEL_BINARY_DIR) / "screenshots" / "league_pane.png").string()));
    platform::InstallPrompter(nullptr);
}

}  // namespace
