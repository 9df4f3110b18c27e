// The league in the main window: the league menu's commands reach the league flow through the
// control thread, the pane shows the league, and a league of two fairy-stockfish entries resumed
// from the menu runs to its report.
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "app/chess_doc.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "common/gbk_text.h"
#include "common/scripted_browser.h"
#include "common/temp_folder.h"
#include "core/chess_types.h"
#include "core/records/record.h"
#include "league/ui/league_pane.h"
#include "league/ui/result_dialog.h"
#include "platform/command_ids.h"
#include "platform/file_names.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_prompter.h"
#include "shell_fixture.h"
#include "view/player_names.h"

using namespace platform::command_ids;

namespace {

using shell_test::PumpUntil;

// A league game of two engines on a loaded machine takes longer than one step of a game.
constexpr std::chrono::seconds kLeagueGameLimit(240);

class LeagueDockTest : public ShellFixture {
protected:
    // Two league entries of the engine list, both fairy-stockfish under their own names.
    void EnterTwoEngines() {
        CEngineCtrl& ctrl = app->Document()->Ctrl();
        std::filesystem::create_directory(folder.file("engines"));
        ctrl.ChangeEngineList([&](CEngineCtrl::EngineListWords list) {
            for (int i = 0; i < 2; ++i) {
                const std::string name = i == 0 ? "fsf-a" : "fsf-b";
                std::filesystem::create_symlink(FairyStockfishPath(), folder.file("engines/" + name));
                CPlayer& p = list.players[i];
                p = CPlayer();
                p.m_nType = PLAYER_ENGINE;
                p.m_strPath = "engines/" + name;
                p.m_nProtocol = PROTOCOL_UCCI;
                p.m_bLeague = 1;
                p.m_strName = p.m_strUniqueName = name;
                p.m_strPositionCmd = "position fen";
                p.m_nElo = 2000;
                p.m_nK = 20;
            }
            list.count = list.leagueCount = 2;
        });
        ctrl.SaveEngineList();
    }
    // A short league: one cycle from a mate in one, one minute per game.
    void WriteLeagueSettings() {
        folder.write("fens.txt", "3k5/8R/9/9/9/9/9/9/9/R3K4 w - - 0 1\r\n");
        SettingFile settings;
        settings.WriteSettingString("LeagueMatch", "LeaguePath", folder.path());
        settings.WriteSettingString("LeagueMatch", "LeagueFenFile", folder.path() + "fens.txt");
        settings.WriteSettingString("LeagueMatch", "LeagueEvent", "Dock");
        settings.WriteSettingInt("LeagueMatch", "LimitTime", 1);
        settings.WriteSettingInt("LeagueMatch", "MatchPauseTime", 0);
    }
    bool Enabled(unsigned id) {
        app->Frame()->MenuOf(id)->aboutToShow();
        return app->Frame()->Action(id)->isEnabled();
    }
};

TEST_F(LeagueDockTest, ALeagueResumedFromTheMenuRunsInThePaneToItsReport) {
    const ScriptedBrowser browser(0);
    Start();
    app->Frame()->resize(1366, 740);
    QApplication::processEvents();
    EmptyPane* pane = app->Frame()->Pane(ID_PANE_LEAGUE);
    auto* tree = pane->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr) << "the league tree sits in the league pane";
    EXPECT_EQ(tree->topLevelItemCount(), 0);

    // Fewer than two league engines: starting and resuming are greyed, and so is pausing.
    EXPECT_FALSE(Enabled(ID_LEAGUE_NEW_REQUEST));
    EXPECT_FALSE(Enabled(ID_LEAGUE_RESUME_REQUEST));
    EXPECT_FALSE(Enabled(ID_LEAGUE_PAUSE_REQUEST));
    EnterTwoEngines();
    WriteLeagueSettings();
    EXPECT_TRUE(Enabled(ID_LEAGUE_NEW_REQUEST));
    EXPECT_TRUE(Enabled(ID_LEAGUE_RESUME_REQUEST));

    ASSERT_TRUE(app->Frame()->OnCommand(ID_LEAGUE_RESUME_REQUEST));
    ASSERT_TRUE(PumpUntil([] { return g_bLeagueRunning != 0; }, kLeagueGameLimit));
    EXPECT_TRUE(Enabled(ID_LEAGUE_PAUSE_REQUEST));
    EXPECT_FALSE(Enabled(ID_LEAGUE_RESUME_REQUEST));
    ASSERT_TRUE(PumpUntil([&] { return g_bLeagueRunning == 0 && !browser.Opened().empty(); }, kLeagueGameLimit));

    // The report went to the desktop's opener and tells the final result; the tree shows it.
    const std::string report = browser.Opened().front();
    EXPECT_NE(ReadBytes(report).find("Final Result:"), std::string::npos) << report;
    ASSERT_EQ(tree->topLevelItemCount(), 3) << "settings, schedule and standings";
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Dock");
    // The window has room beside the board: the pane took what the standings need.
    QApplication::processEvents();
    const auto* bar = pane->findChild<CChessMatchBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->LackingWidth(), 0) << pane->width();
    EXPECT_GE(View().width(), View().sizeHint().width()) << "the board kept its room";
    SaveShot(app->Frame()->grab().toImage(), "league_pane_beside_the_board");
    tree->expandAll();
    pane->show();
    pane->resize(320, 400);
    SaveShot(pane->grab().toImage(), "league_pane_in_frame");
}

// Holds back the result windows' timed close until the box has come: on a loaded machine the
// league's end can take longer than the window's two seconds, and the box would come over nothing.
// The held closes are then made, as the timer would have made them.
class ResultWindowCloseHold : public QObject {
public:
    ResultWindowCloseHold() { qApp->installEventFilter(this); }
    ~ResultWindowCloseHold() override { qApp->removeEventFilter(this); }
    void Release() {
        m_released = true;
        for (const QPointer<QWidget>& window : m_held)
            if (window) window->close();
        m_held.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<CResultDlg*>(watched);
        if (m_released || window == nullptr || event->type() != QEvent::Close) return false;
        m_held.emplace_back(window);
        event->ignore();
        return true;
    }

private:
    bool m_released = false;
    std::vector<QPointer<QWidget>> m_held;
};

// At the league's end the desktop cannot open the report: the box that says so comes up over the
// last game's result window, which its timer then closes and deletes. The box, a real one, stays up
// until it is answered, and the program goes on.
TEST_F(LeagueDockTest, TheBoxAboutAnUnopenedReportOutlivesTheResultWindowUnderIt) {
    const ScriptedBrowser browser(1);
    Start();
    platform::QtPrompter boxes(platform::MainBus());
    platform::InstallPrompter(&boxes);
    EnterTwoEngines();
    WriteLeagueSettings();
    ResultWindowCloseHold hold;
    // Plays the user while the box waits: notes whether a result window was up when the box came,
    // and presses Ok once no result window is left.
    bool overResultWindow = false, answered = false;
    QString said;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        const bool resultShown = !app->Frame()->findChildren<CResultDlg*>().isEmpty();
        if (said.isEmpty()) {
            said = box->text();
            overResultWindow = resultShown;
            hold.Release();
        }
        if (resultShown) return;
        user.stop();
        answered = true;
        box->button(QMessageBox::Ok)->click();
    });
    user.start(5);
    ASSERT_TRUE(app->Frame()->OnCommand(ID_LEAGUE_RESUME_REQUEST));
    ASSERT_TRUE(PumpUntil([&] { return answered && g_bLeagueRunning == 0; }, kLeagueGameLimit));
    platform::InstallPrompter(&prompter);
    EXPECT_TRUE(overResultWindow) << "the box came up over the result window";
    ASSERT_FALSE(browser.Opened().empty());
    EXPECT_TRUE(said.startsWith(platform::GbkToQString(platform::DesktopCannotOpenText(""))));
    EXPECT_TRUE(said.endsWith(QString::fromStdString(browser.Opened().front()))) << said.toStdString();
    // The program answers as ever.
    EXPECT_TRUE(Enabled(ID_LEAGUE_RESUME_REQUEST));
}

// The second game of a league shows on a board cleared of the first: no verdict of the first game
// stays in the title or the status bar while the next is played.
TEST_F(LeagueDockTest, TheNextLeagueGameStartsWithoutTheLastGamesVerdict) {
    const ScriptedBrowser browser(0);
    Start();
    EnterTwoEngines();
    WriteLeagueSettings();
    // A rook ending: short games.
    folder.write("fens.txt", "3ak4/9/9/9/9/9/9/9/4R4/4K4 w - - 0 1\r\n");
    auto* verdict = app->Frame()->findChild<QLabel*>("GameVerdict");
    ASSERT_NE(verdict, nullptr);
    // Looked at when the title first names the second game: the test's own look could come after
    // the second game's end on a loaded machine, when its own verdict (the same words for a game
    // of the same winner) stands rightly.
    QString first;
    std::optional<std::string> atSecondStart;
    const QObject watching;  // the watch ends with the test
    // The first game's verdict is taken here too: its title and the second game's can come in one
    // turn of the loop, before a look from the test.
    QObject::connect(app->Frame(), &QWidget::windowTitleChanged, &watching, [&](const QString& title) {
        if (first.isEmpty() && title.contains("fsf-a(-vs-)fsf-b")) first = verdict->text();
        if (first.isEmpty() || atSecondStart || !title.contains("fsf-b(-vs-)fsf-a")) return;
        atSecondStart = verdict->text().isEmpty() && !title.startsWith(first)
                            ? std::string()
                            : verdict->text().toStdString() + " | " + title.toStdString();
    });
    ASSERT_TRUE(app->Frame()->OnCommand(ID_LEAGUE_RESUME_REQUEST));
    ASSERT_TRUE(PumpUntil([&] { return app->Frame()->windowTitle().contains("fsf-a(-vs-)fsf-b"); }, kLeagueGameLimit));
    ASSERT_TRUE(PumpUntil([&] { return !first.isEmpty(); }, kLeagueGameLimit))
        << "the first game ends with its verdict";
    ASSERT_TRUE(PumpUntil([&] { return g_bLeagueRunning == 0 && !browser.Opened().empty(); }, kLeagueGameLimit));
    ASSERT_TRUE(atSecondStart) << "the second game's title was seen";
    EXPECT_EQ(*atSecondStart, "") << "no verdict when the second game began";
}

// A league started after a record was opened plays games of its own: the names beside the clocks
// are its engines', not the record's players, and its clock judges: a side that passes the minute
// of its game loses on time, in both games, and the league ends with its report.
TEST_F(LeagueDockTest, ALeagueAfterAnOpenedRecordJudgesItsClockAndNamesItsEngines) {
    const ScriptedBrowser browser(0);
    Start();
    EnterTwoEngines();
    WriteLeagueSettings();
    folder.write("fens.txt", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1\r\n");
    const std::string record = DataFolder() + "/pgn/chinese-notation-gbk.pgn";
    ASSERT_TRUE(Doc().OnOpenDocument(record));
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && Doc().m_strRecordPath == record; }, kLeagueGameLimit));
    const PlayerNames recordNames{Doc().m_header.m_strBlack, Doc().m_header.m_strRed};
    ASSERT_FALSE(recordNames.red.empty());

    ASSERT_TRUE(app->Frame()->OnCommand(ID_LEAGUE_RESUME_REQUEST));
    for (const auto& [red, black] : {std::pair<std::string, std::string>{"fsf-a", "fsf-b"}, {"fsf-b", "fsf-a"}}) {
        SCOPED_TRACE(red + " has red");
        const QString pairing = QString::fromStdString(red + "(-vs-)" + black);
        // The game is under way: both engines play, and the board names them.
        ASSERT_TRUE(PumpUntil(
            [&] {
                return app->Frame()->windowTitle().contains(pairing) && Doc().Ctrl().m_nEngineSides == SIDE_BOTH &&
                       g_nGameResult == RESULT_NONE && Doc().PlayedPly() > 2;
            },
            kLeagueGameLimit));
        ASSERT_TRUE(PumpUntil(
            [&] {
                View().RefreshPlayerNames();
                return View().ShownNames() == PlayerNames{black, red};
            },
            kLeagueGameLimit))
            << View().ShownNames().black << " / " << View().ShownNames().red;
        EXPECT_EQ(Doc().Flags().gameFromFile, 0);
        {
            // Both sides have all but a tenth of a second of their minute behind them: the next
            // move passes it. The clocks are the control thread's; it rests meanwhile.
            EngineAccess::Hold hold(Doc().Ctrl().m_access);
            auto lock = Doc().Clocks().LockCounters();
            Doc().Clocks().m_nSpentRed = Doc().Clocks().m_nBase[1] - 100;
            Doc().Clocks().m_nSpentBlack = Doc().Clocks().m_nBase[0] - 100;
        }
        ASSERT_TRUE(PumpUntil([&] { return g_nGameResult != RESULT_NONE || !g_bLeagueRunning; }, kLeagueGameLimit));
    }
    ASSERT_TRUE(PumpUntil([&] { return g_bLeagueRunning == 0 && !browser.Opened().empty(); }, kLeagueGameLimit));
    // Both games were lost on time; the records the league wrote say so.
    int lostOnTime = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (entry.path().extension() != ".pgn") continue;
        CChessGame game;
        CChessRecord header;
        const std::optional<std::string> path = platform::FromOsPath(entry.path());
        ASSERT_TRUE(path && header.ReadRecordFile(game, *path).ok) << entry.path();
        const std::string& verdict = game.m_comments[game.m_nLastPly - 1];
        lostOnTime += verdict.find(Gbk("超时判负")) != std::string::npos;
        EXPECT_NE(header.m_strRed, recordNames.red) << entry.path();
    }
    EXPECT_EQ(lostOnTime, 2);
}

}  // namespace

#include "common/test_paths.h"
