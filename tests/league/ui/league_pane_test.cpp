// The league pane's tree, offscreen: a league whose first engine cannot be started still shows
// its settings, its whole schedule with open results and its standings, each row with its
// picture; points pairing shows the rounds not paired yet as open rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "common/screenshots.h"
#include "common/test_folder.h"
#include "common/test_paths.h"
#include "league/ui/league_pane.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"

namespace {

namespace fs = std::filesystem;

class LeaguePaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::QtTestApp();
        SetProgramFolder(folder.path());
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::InstallPrompter(&prompter);
        prompter.SetFallback(platform::Answer::Ok);
        fs::create_directories(folder.path() + "res");
        fs::copy_file(fs::path(SourceFolder()) / "res" / "league_tree.png", folder.path() + "res/league_tree.png");
        SettingFile().WriteSettingString("LeagueMatch", "LeagueEvent", "Spring");
        SettingFile().WriteSettingString("LeagueMatch", "LeaguePath", folder.path());
    }
    void TearDown() override { platform::InstallPrompter(nullptr); }

    // A league of the named participants, none of whose engines exists: it stops at its first
    // engine load and leaves its schedule in the tree.
    void StartLeague(std::vector<const char*> names, int maxRounds = 1) {
        services.askSettings = [maxRounds](league::LeagueSettings& s) {
            s.maxRounds = maxRounds;
            return true;
        };
        services.chooseParticipants = [names](std::vector<CPlayer>& chosen) {
            for (const char* name : names) {
                CPlayer p;
                p.m_strName = p.m_strUniqueName = name;
                p.m_strPath = std::string("engines/") + name;
                p.m_nProtocol = 2;
                chosen.push_back(p);
            }
            return true;
        };
        clocks.m_nRuleSet = 1;
        clocks.m_nNaturalLimit = 120;
        runner = std::make_unique<league::LeagueRunner>(
            league::LeagueParts{game, ctrl, clocks, searchTimer, controller, folder.path(), services});
        pane = std::make_unique<CChessMatchBar>(*runner, nullptr);
        runner->ChooseParticipants();
        runner->NewLeague();
        EXPECT_FALSE(runner->Running());
        EXPECT_EQ(prompter.Asked().size(), 1u) << "the load failure";
        pane->Refresh();
    }
    void SaveShot(const char* name) {
        pane->resize(360, 460);
        ::SaveShot(*pane, name);
    }
    // Every row of the tree has its picture.
    static void ExpectIcons(QTreeWidgetItem* item) {
        EXPECT_FALSE(item->icon(0).isNull()) << item->text(0).toStdString();
        for (int i = 0; i < item->childCount(); ++i) ExpectIcons(item->child(i));
    }

    TestFolder folder;
    platform::ScriptedPrompter prompter{platform::MainBus()};
    CChessGame game;
    CTimeCtrl clocks;
    CEngineCtrl ctrl;
    SearchLimitTimer searchTimer;
    std::atomic<int> sides{0}, cmdSide{0}, stopped{0}, forceDraw{0}, analyzing{0};
    play::ControllerState controller{sides, cmdSide, stopped, forceDraw, analyzing};
    league::LeagueServices services;
    std::unique_ptr<league::LeagueRunner> runner;
    std::unique_ptr<CChessMatchBar> pane;
};

TEST_F(LeaguePaneTest, ShowsSettingsScheduleAndStandings) {
    StartLeague({"alpha", "beta", "gamma"});
    QTreeWidget& tree = pane->Tree();
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    QTreeWidgetItem* settings = tree.topLevelItem(0);
    EXPECT_EQ(settings->text(0), "Spring");
    ASSERT_GE(settings->childCount(), 3);
    EXPECT_EQ(settings->child(0)->text(0), QString::fromUtf8("比赛规则：《亚洲棋规》"));
    EXPECT_EQ(settings->child(1)->text(0), QString::fromUtf8("自然限着：60 回合"));
    EXPECT_TRUE(settings->child(2)->text(0).startsWith(QString::fromUtf8("比赛地点：")));
    QTreeWidgetItem* schedule = tree.topLevelItem(1);
    EXPECT_EQ(schedule->text(0), QString::fromUtf8("循环赛对阵表"));
    ASSERT_EQ(schedule->childCount(), 1);
    EXPECT_EQ(schedule->child(0)->text(0), QString::fromUtf8("第1次循环"));
    ASSERT_EQ(schedule->child(0)->childCount(), 6);
    EXPECT_EQ(schedule->child(0)->child(0)->text(0), "1-1-1 gamma ( *-* ) beta");
    QTreeWidgetItem* standings = tree.topLevelItem(2);
    EXPECT_EQ(standings->text(0), QString::fromUtf8("引擎成绩列表"));
    EXPECT_EQ(standings->childCount(), 4);  // the title and three rows
    for (int i = 0; i < tree.topLevelItemCount(); ++i) ExpectIcons(tree.topLevelItem(i));
    // The title row and a participant's row tell themselves apart.
    EXPECT_NE(standings->child(0)->icon(0).pixmap(16).toImage(), standings->child(1)->icon(0).pixmap(16).toImage());
    SaveShot("league_pane");
}

// No row is cut short: a narrow pane scrolls across, and says how much wider it would have to be
// to show the standings' title and rows whole.
TEST_F(LeaguePaneTest, TheStandingsAreNeverCutShort) {
    StartLeague({"alpha-with-a-long-name", "beta", "gamma"});
    QTreeWidget& tree = pane->Tree();
    QTreeWidgetItem* standings = tree.topLevelItem(2);
    ASSERT_EQ(standings->childCount(), 4);
    const auto expectRowsWhole = [&] {
        const QFontMetrics metrics(tree.font());
        for (int i = 0; i < standings->childCount(); ++i) {
            QTreeWidgetItem* row = standings->child(i);
            EXPECT_GE(tree.visualItemRect(row).width(),
                      metrics.horizontalAdvance(row->text(0)) + tree.iconSize().width())
                << row->text(0).toStdString();
        }
    };
    pane->resize(300, 460);
    pane->show();
    QApplication::processEvents();
    const int lacking = pane->LackingWidth();
    EXPECT_GT(lacking, 0);
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0) << "the narrow pane scrolls across";
    expectRowsWhole();
    ::SaveShot(*pane, "league_pane_narrow");

    pane->resize(300 + lacking, 460);
    QApplication::processEvents();
    EXPECT_EQ(pane->LackingWidth(), 0);
    expectRowsWhole();
    // Then the standings are in view without scrolling (the long opening position may not be).
    const QFontMetrics metrics(tree.font());
    for (int i = 0; i < standings->childCount(); ++i) {
        QTreeWidgetItem* row = standings->child(i);
        EXPECT_LE(tree.visualItemRect(row).left() + tree.iconSize().width() + metrics.horizontalAdvance(row->text(0)),
                  tree.viewport()->width())
            << row->text(0).toStdString();
    }
    ::SaveShot(*pane, "league_pane_wide_enough");
}

TEST_F(LeaguePaneTest, PointsPairingShowsTheRoundsNotPairedYet) {
    SettingFile().WriteSettingInt("LeagueMatch", "nLMStyle", 1);
    StartLeague({"alpha", "beta", "gamma", "delta"}, 3);
    QTreeWidgetItem* schedule = pane->Tree().topLevelItem(1);
    EXPECT_EQ(schedule->text(0), QString::fromUtf8("积分编排对阵表"));
    ASSERT_EQ(schedule->childCount(), 1);
    QTreeWidgetItem* cycle = schedule->child(0);
    ASSERT_EQ(cycle->childCount(), 6) << "three rounds of two games";
    for (int i = 0; i < 2; ++i) {
        const QString row = cycle->child(i)->text(0);
        EXPECT_TRUE(row.startsWith(QString("1-1-%1 ").arg(i + 1))) << row.toStdString();
        EXPECT_FALSE(row.contains("??")) << "the first round is paired: " << row.toStdString();
    }
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(cycle->child(i)->text(0),
                  QString("1-%1-%2 ??                   ( *-* ) ??").arg(i / 2 + 1).arg(i % 2 + 1));
    ExpectIcons(schedule);
    SaveShot("league_pane_points");
}

}  // namespace
