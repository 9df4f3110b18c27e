// Who plays which side, in the whole program with fairy-stockfish: an engine keeps the side it
// was given through a game and through restarts, its settings and its list entry do not change
// by themselves, the names beside the clocks and the status bar say who plays now, opening a
// record stops engine play, and "立即出招" makes a long search end at once.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/chess_doc.h"
#include "app/ui/main_frame.h"
#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "clock/time_ctrl.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "core/notation.h"
#include "engine/engine_ctrl.h"
#include "platform/command_ids.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/scripted_prompter.h"
#include "shell_fixture.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {

using namespace std::chrono_literals;

const std::string kEngineName = "fairy-stockfish";
const std::string kWaitingEngine = kEngineName + Gbk(" (未执子)");

using shell_test::PumpUntil;

class EngineSidesTest : public ShellFixture {
protected:
    // A program shut down before in this process told the event loop to end, which ends a modal
    // dialog's loop at once; a run of the application's loop clears that.
    static void AllowModalDialogs() {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    }
    CChessDoc& Doc() { return *app->Document(); }
    CChessView& View() { return *app->View(); }

    // The engine list holds fairy-stockfish, and the settings name it black's engine, as the
    // loading dialog leaves them; the next start loads it for black.
    void ChooseTheEngineForBlackAtTheNextStart() {
        Start();
        ASSERT_EQ(Doc().Ctrl().AddEngine(FairyStockfishPath(), nullptr), 2);
        Stop();
        SettingFile settings;
        settings.WriteSettingString("Engines", "BlkEnginePathName", FairyStockfishPath());
        settings.WriteSettingInt("Engines", "BlkProtocol", 2);
    }
    void SearchShallow() {
        Doc().Clocks().m_nTimeMode = TM_DEPTH;
        Doc().Clocks().m_nDepth = 3;
    }
    void GiveTheEngineBlack() {
        app->Frame()->OnCommand(ID_ENGINE_PLAYS_BLACK);
        ASSERT_TRUE(PumpUntil([&] { return g_nEngineSideRequest == 0 && Doc().Ctrl().m_nEngineSides == SIDE_BLACK; }));
    }
    std::string EngineStatus() const { return platform::QStringToGbk(app->Frame()->StatusPane(7)->text()); }
    // The control thread opens the load dialog when it serves the command: once it is open, the
    // list's entry `index` is chosen for black and OK pressed, and `seen` set.
    static void AnswerTheLoadDialogWithBlacksEngine(int index, bool& seen) {
        auto answer = std::make_shared<std::function<void()>>();
        *answer = [&seen, answer, index] {
            QDialog* dialog = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->objectName() == "LoadEngineDialog")
                    dialog = qobject_cast<QDialog*>(widget);
            if (!dialog) return QTimer::singleShot(10, *answer);
            seen = true;
            auto* black = dialog->findChild<QComboBox*>("blackEngineCombo");
            black->setCurrentIndex(index);
            emit black->activated(index);
            dialog->findChild<QPushButton*>("okButton")->click();
        };
        QTimer::singleShot(0, *answer);
    }
    bool NamesAre(const std::string& black, const std::string& red) {
        return View().ShownNames() == PlayerNames{black, red};
    }
    // The user (red) moves and the engine (black) answers.
    void UserMoveAndEngineAnswer() {
        const int ply = Doc().PlayedPly();
        ASSERT_EQ(ply % 2, 1) << "red, the user, is to move";
        ClickMove(FirstListedMove());
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == ply + 2 && g_bEngineThinking == 0; }))
            << "the engine answered at ply " << ply;
    }
};

// The engine loaded for black at start plays black from the user's first move to the last, and
// the settings, the names and engines.db say so after every session.
TEST_F(EngineSidesTest, AnEngineLoadedForBlackKeepsBlackThroughGamesAndRestarts) {
    ChooseTheEngineForBlackAtTheNextStart();
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        Start();
        ASSERT_TRUE(PumpUntil([&] { return Doc().Ctrl().IsEngineLoaded(0) != 0; }));
        ASSERT_TRUE(PumpUntil([&] { return EngineStatus() == kWaitingEngine; })) << EngineStatus();
        EXPECT_TRUE(NamesAre("Player", "Player"));
        SearchShallow();
        GiveTheEngineBlack();
        ASSERT_TRUE(PumpUntil([&] { return EngineStatus() == kEngineName && NamesAre(kEngineName, "Player"); }))
            << EngineStatus();
        for (int move = 0; move < 3; ++move) UserMoveAndEngineAnswer();

        const SettingFile settings;
        EXPECT_EQ(settings.ReadSettingString("Engines", "BlkEnginePathName", ""), FairyStockfishPath());
        EXPECT_EQ(settings.ReadSettingString("Engines", "RedEnginePathName", ""), "");
        EXPECT_NE(Doc().Ctrl().IsEngineLoaded(0), 0);
        EXPECT_EQ(Doc().Ctrl().IsEngineLoaded(1), 0);
        EXPECT_EQ(Doc().Ctrl().m_nEngineSides, SIDE_BLACK);
        EXPECT_TRUE(NamesAre(kEngineName, "Player"));
        Stop();
        // A plain restart leaves the engine's entry as it was: rating 2500, K 20.
        EXPECT_EQ(Sqlite3(folder.file("engines.db"), "select vname, velo, vk from engines;"),
                  kEngineName + "|2500|20\n");
    }
}

// Loaded through the dialog into 引擎1 (black), the engine plays nothing yet: the status bar says
// so and both clocks are the user's. A red move gets no answer; 引擎执黑 starts the engine.
TEST_F(EngineSidesTest, AnEngineLoadedThroughTheDialogWaitsForItsSideAndSaysSo) {
    AllowModalDialogs();
    Start();
    ASSERT_EQ(Doc().Ctrl().AddEngine(FairyStockfishPath(), nullptr), 2);
    bool seen = false;
    AnswerTheLoadDialogWithBlacksEngine(1, seen);
    app->Frame()->OnCommand(ID_ENGINE_LOAD);
    ASSERT_TRUE(PumpUntil([&] { return seen && Doc().Ctrl().IsEngineLoaded(0) && g_nCtrlEvent == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return EngineStatus() == kWaitingEngine; })) << EngineStatus();
    EXPECT_TRUE(NamesAre("Player", "Player"));

    SearchShallow();
    ClickMove(FirstListedMove());
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 2; }));
    EXPECT_EQ(Doc().Ctrl().m_nEngineSides, 0);
    EXPECT_EQ(g_bEngineThinking, 0);
    EXPECT_TRUE(NamesAre("Player", "Player"));

    GiveTheEngineBlack();
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 3 && g_bEngineThinking == 0; }))
        << "black, now the engine's, was to move";
    EXPECT_TRUE(PumpUntil([&] { return EngineStatus() == kEngineName && NamesAre(kEngineName, "Player"); }));
    UserMoveAndEngineAnswer();
}

// Answers OK as the shell's prompter does, and keeps the status bar's texts as they were when the
// user read the box that says the engine was loaded.
class StatusAtLoadBox : public platform::ScriptedPrompter {
public:
    StatusAtLoadBox(platform::MessageBus& bus, CMainFrame& frame) : ScriptedPrompter(bus), m_frame(frame) {
        SetFallback(platform::Answer::Ok);
    }
    std::vector<std::string> panes;

protected:
    platform::Answer Show(const platform::Question& question) override {
        // 成功加载了引擎
        if (question.text.rfind(Gbk("成功加载了引擎"), 0) == 0)
            for (int index = 0; index <= 7; ++index)
                panes.push_back(platform::QStringToGbk(m_frame.StatusPane(index)->text()));
        return ScriptedPrompter::Show(question);
    }

private:
    CMainFrame& m_frame;
};

// Another engine loaded through the dialog in place of the one that analysed: the status bar
// names the new engine and no longer shows the depth, score and move of the old one's last
// search, which the new engine never gave, already while the user reads that it was loaded.
TEST_F(EngineSidesTest, AnotherEngineLoadedThroughTheDialogClearsTheOldEnginesSearchFromTheStatusBar) {
    AllowModalDialogs();
    Start();
    ASSERT_EQ(Doc().Ctrl().AddEngine(FairyStockfishPath(), nullptr), 2);
    const std::string other =
        folder.addFakeEngine("other", "on ucci\nsay id name Other\nsay ucciok\non isready\nsay readyok\n");
    ASSERT_EQ(Doc().Ctrl().AddEngine(other, nullptr), 2);
    ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK));
    app->Frame()->OnCommand(ID_ENGINE_ANALYSIS);  // 分析模式
    auto pane = [&](int index) { return platform::QStringToGbk(app->Frame()->StatusPane(index)->text()); };
    ASSERT_TRUE(PumpUntil([&] { return pane(1).rfind("depth ", 0) == 0 && pane(2).rfind("score ", 0) == 0; }))
        << pane(1) << " / " << pane(2);

    StatusAtLoadBox atLoadBox(platform::MainBus(), *app->Frame());
    platform::InstallPrompter(&atLoadBox);
    bool seen = false;
    AnswerTheLoadDialogWithBlacksEngine(2, seen);
    app->Frame()->OnCommand(ID_ENGINE_LOAD);
    const bool loaded =
        PumpUntil([&] { return seen && g_nCtrlEvent == 0 && Doc().Ctrl().CurrentPlayer(0).m_strName == "other"; });
    platform::InstallPrompter(&prompter);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(atLoadBox.panes.size(), 8u) << "the box that says the engine was loaded";
    for (int index = 0; index <= 4; ++index) EXPECT_EQ(atLoadBox.panes[index], "") << "status pane " << index;
    EXPECT_EQ(atLoadBox.panes[7], Gbk("other (未执子)"));
}

// A record opened while the engine plays black is there to be read: engine play stops, the
// record can be stepped through to its end and stays as long as it was.
TEST_F(EngineSidesTest, OpeningARecordStopsEnginePlaySoTheRecordIsReadNotExtended) {
    Start();
    ASSERT_GT(Doc().Ctrl().LoadEngine(SIDE_BLACK, PROTOCOL_UCCI, FairyStockfishPath(), nullptr), 0);
    SearchShallow();
    GiveTheEngineBlack();
    UserMoveAndEngineAnswer();

    const std::string path = SourceFolder() + "/tests/data/pgn/chinese-notation-gbk.pgn";
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && Doc().m_strRecordPath == path; }));
    const int recordEnd = Doc().Game().m_nLastPly;
    ASSERT_GT(recordEnd, 3);
    EXPECT_EQ(Doc().Ctrl().m_nEngineSides, 0);
    EXPECT_EQ(Doc().Ctrl().m_bAnalysis, 0);

    // To the start and back to the end, as a reader does; the engine plays no move at the end.
    for (const unsigned command : {32772u, 32775u}) {
        ASSERT_TRUE(PumpUntil([&] { return app->Frame()->Action(command)->isEnabled(); }, 30s)) << command;
        app->Frame()->Action(command)->trigger();
        ASSERT_TRUE(PumpUntil([&] { return g_bUserNavigate == 0; }));
    }
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == recordEnd; }));
    // A later request served by the control thread shows that its passes went on meanwhile.
    app->Frame()->OnCommand(ID_GAME_FIRST);
    ASSERT_TRUE(PumpUntil([&] { return g_bUserNavigate == 0 && Doc().PlayedPly() == 1; }));
    EXPECT_EQ(Doc().Game().m_nLastPly, recordEnd);
    EXPECT_EQ(Doc().Ctrl().m_nEngineSides, 0);
    EXPECT_EQ(g_bEngineThinking, 0);
}

// With the search settings a fresh program has, an engine may think for minutes per move; the
// user's "立即出招" on the toolbar ends the search and the engine's best move so far is played at
// once. The engine menu was open before the engine had a side, as when the user loads one. The
// engine answers only when stopped: fairy-stockfish reads a UCCI "go time" as milliseconds, so
// it would answer by itself within a fraction of a second in some positions.
TEST_F(EngineSidesTest, MoveNowEndsALongSearchAtOnce) {
    Start();
    const std::string engine = folder.addStrictEngine("thinker", "protocol ucci\nanswer-delay 600000\n");
    ASSERT_GT(Doc().Ctrl().LoadEngine(SIDE_BLACK, PROTOCOL_UCCI, engine, nullptr), 0);
    QMenu* menu = app->Frame()->MenuOf(ID_ENGINE_MOVE_NOW);
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    EXPECT_FALSE(app->Frame()->Action(ID_ENGINE_MOVE_NOW)->isEnabled()) << "no engine plays yet";
    GiveTheEngineBlack();
    const int stepSeconds = Doc().Clocks().m_nStepTime / 1000;
    ASSERT_GE(stepSeconds, 200) << "the default step time of mode " << Doc().Clocks().m_nTimeMode;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int ply = Doc().PlayedPly();
        ClickMove(FirstListedMove());
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == ply + 1 && g_bEngineThinking != 0; }));
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_TRUE(PumpUntil([&] { return app->Frame()->Action(ID_ENGINE_MOVE_NOW)->isEnabled(); }, 30s));
        app->Frame()->Action(ID_ENGINE_MOVE_NOW)->trigger();
        ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == ply + 2; }, 120s)) << "the engine moved";
        const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - asked);
        EXPECT_LT(took.count(), stepSeconds / 4) << "well before its step time";
    }
    EXPECT_EQ(TestFolder::violations(engine), std::vector<std::string>{});
}

// "悔棋" against the engine takes back the engine's answer and the user's move before it: the
// user is to move again, the engine does not replay its answer, and the game goes on from there
// with the user's other move.
TEST_F(EngineSidesTest, TakingBackGivesTheUserTheirMoveAgainAndPlayGoesOnFromThere) {
    Start();
    ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_BLACK));
    SearchShallow();
    GiveTheEngineBlack();
    for (int move = 0; move < 2; ++move) ASSERT_NO_FATAL_FAILURE(UserMoveAndEngineAnswer());
    ASSERT_EQ(Doc().PlayedPly(), 5);
    auto before = std::make_unique<CChessGame>(Doc().Game());
    before->UndoMove();
    before->UndoMove();
    const uint64_t beforeUsersMove = before->m_key;
    const MOVE taken = static_cast<MOVE>(Doc().Game().m_history[3] & 0xFFFF);

    ASSERT_TRUE(app->Frame()->OnCommand(ID_GAME_TAKEBACK));
    ASSERT_TRUE(PumpUntil([&] {
        return g_nCtrlEvent == 0 && Doc().PlayedPly() == 3 && Doc().Game().m_nSide == SIDE_RED;
    })) << "back at ply "
        << Doc().PlayedPly();
    EXPECT_EQ(Doc().Game().m_key, beforeUsersMove);
    EXPECT_EQ(Doc().Game().m_nLastPly, 3) << "the record was cut there";
    EXPECT_EQ(Doc().Ctrl().m_nEngineSides, SIDE_BLACK) << "the engine still plays black";

    // Past the take-back: the user plays another move, the engine answers it, and on it goes.
    auto scratch = std::make_unique<CChessGame>(Doc().Game());
    scratch->RefreshMoveList();
    ASSERT_GT(scratch->m_nMoves, 1);
    MOVE other = static_cast<MOVE>(scratch->m_moves[0] & 0xFFFF);
    if (other == taken) other = static_cast<MOVE>(scratch->m_moves[1] & 0xFFFF);
    ClickMove(other);
    ASSERT_TRUE(PumpUntil([&] { return Doc().PlayedPly() == 5 && g_bEngineThinking == 0; })) << "the engine answered";
    EXPECT_EQ(static_cast<MOVE>(Doc().Game().m_history[3] & 0xFFFF), other);
    ASSERT_NO_FATAL_FAILURE(UserMoveAndEngineAnswer());
    EXPECT_EQ(Doc().Game().m_nLastPly, 7);
}

}  // namespace
