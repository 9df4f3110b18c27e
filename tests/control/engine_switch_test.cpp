// Who plays: switching engine sides (players, state, search-limit timer), the analysis and
// human-machine requests of a screen link, the shift to another engine of the list, the
// tactics table's switch in an online game, the link and online requests, and the document's
// commands and new games around them. Real engine processes (the scripted fake) throughout;
// the test thread is the GUI thread and pumps the bus while it waits.
#include "control/control_fixture.h"

#include "base/ctrl_states.h"
#include "common/gbk_text.h"
#include "engine/engine_output.h"

#include <map>

namespace {

using namespace control_test;

class SwitchTest : public ControlTest {
protected:
    void AddWindows(CChessDoc::Windows& windows) override {
        windows.control.showBusyWindow = [this](bool shown) { busy.push_back(shown); };
        windows.control.selectEngineCombo = [this](int index) { comboSelections.push_back(index); };
        windows.control.link.stopTimer = [this] { linkEvents.push_back("stop"); };
        windows.control.link.startTimer = [this](int ms) { linkEvents.push_back("start " + std::to_string(ms)); };
        windows.control.link.copyBoard = [this] { linkEvents.push_back("copy"); };
        windows.document.setStatusText = [this](int pane, const std::string& text) { status[pane] = text; };
        windows.document.selectThreadsCombo = [this](int index) { threadsCombo.push_back(index); };
    }
    void Toggle(int side) { doc->Control().ToggleEngineSide(side); }

    std::vector<std::string> linkEvents;
    std::vector<bool> busy;
    std::vector<int> comboSelections, threadsCombo;
    std::map<int, std::string> status;
};

// ---- Switching engine sides ----

TEST_F(SwitchTest, EachSideGetsAPlayerAsEngineSidesAreSwitched) {
    const std::string path = Fake("");
    Load(SIDE_RED, path);
    CEngineCtrl& ctrl = doc->Ctrl();
    const std::string name = ctrl.m_cur[1].m_strName;
    ctrl.m_bPonder = 1;

    Toggle(SIDE_RED);
    EXPECT_EQ(ctrl.m_cur[1].m_nType, PLAYER_ENGINE);
    EXPECT_EQ(ctrl.m_cur[0].m_nType, PLAYER_HUMAN);

    // Black has no engine of its own: it plays with red's.
    Toggle(SIDE_BLACK);
    EXPECT_EQ(ctrl.m_nEngineSides, SIDE_BOTH);
    EXPECT_EQ(ctrl.m_cur[0].m_nType, PLAYER_ENGINE);
    EXPECT_EQ(ctrl.m_cur[0].m_strName, name);
    EXPECT_EQ(ctrl.m_cur[0].m_nPipeIndex, 1);
    EXPECT_FALSE(ctrl.IsEngineLoaded(0)) << "still one engine";
    EXPECT_EQ(ctrl.m_bPonder, 0) << "no pondering when engines play both sides";
    EXPECT_EQ(g_nCtrlState, kStateIdle);

    Toggle(SIDE_RED);
    EXPECT_EQ(ctrl.m_cur[1].m_nType, PLAYER_HUMAN);
    EXPECT_EQ(ctrl.m_cur[1].m_hIcon, ctrl.m_hIconDefault[1]);
    EXPECT_EQ(ctrl.m_cur[0].m_nType, PLAYER_ENGINE);
    EXPECT_TRUE(ctrl.IsEngineLoaded(1)) << "red's engine stays loaded for black";
    Toggle(SIDE_BLACK);
    EXPECT_EQ(ctrl.m_nEngineSides, 0);
    EXPECT_EQ(ctrl.m_cur[0].m_nType, PLAYER_HUMAN);
    EXPECT_EQ(ctrl.m_cur[0].m_hIcon, ctrl.m_hIconDefault[0]);
}

TEST_F(SwitchTest, AnEngineWaitingForTheOpponentWorksOnlyWithWorkOn) {
    struct Case {
        int work;
        std::vector<int> toggles;  // red is to move
        int state;
    };
    const Case cases[] = {
        {1, {SIDE_BLACK}, kStateWaitOpponent},
        {0, {SIDE_BLACK}, kStateIdle},
        {1, {SIDE_RED}, kStateIdle},
        {1, {SIDE_RED, SIDE_BLACK, SIDE_RED}, kStateWaitOpponent},  // from both sides back to black's
    };
    Load(SIDE_RED, Fake(""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggles.size() * 10 + c.work);
        doc->Ctrl().m_bookSet.Work = c.work;
        doc->Ctrl().m_nEngineSides = 0;
        g_nCtrlState = kStateIdle;
        for (int side : c.toggles) Toggle(side);
        EXPECT_EQ(g_nCtrlState, c.state);
    }
}

TEST_F(SwitchTest, OnlyTheProgramsOwnSideCanBeSwitchedInALinkOrOnlineGame) {
    struct Case {
        const char* name;
        std::function<void()> set;
        int side;
        bool switched;
    };
    const Case cases[] = {
        {"link plays red, black asked", [] { g_bLinkActive = 1, g_nLinkSide = 1; }, SIDE_BLACK, false},
        {"link plays red, red asked", [] { g_bLinkActive = 1, g_nLinkSide = 1; }, SIDE_RED, true},
        {"online seat red, black asked", [] { g_bOnlineGame = 1, g_nOnlineSide = 0; }, SIDE_BLACK, false},
        {"online seat black, black asked", [] { g_bOnlineGame = 1, g_nOnlineSide = 1; }, SIDE_BLACK, true},
        {"online watched", [] { g_bOnlineGame = 1, g_bOnlineWatch = 1, g_nOnlineSide = 0; }, SIDE_RED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSharedWords();
        doc->Ctrl().m_nEngineSides = 0;
        c.set();
        Toggle(c.side);
        EXPECT_EQ(doc->Ctrl().m_nEngineSides, c.switched ? c.side : 0);
    }
}

TEST_F(SwitchTest, SwitchingOnArmsTheSearchLimitTimer) {
    Load(SIDE_RED, Fake(""));
    CTimeCtrl& clocks = doc->Clocks();
    clocks.m_nTimeMode = TM_MOVETIME;
    clocks.m_nMoveTime = 5000;
    clocks.m_nDelayTime = 300;
    clocks.m_nOverTime = 8000;
    Toggle(SIDE_RED);
    EXPECT_TRUE(doc->SearchTimer().IsRunning());
    EXPECT_EQ(doc->SearchTimer().Interval(), 4700);

    // Any time mode gets the extra time; without one a depth search has no limit, and the timer
    // of the last switch goes.
    Toggle(SIDE_RED);
    clocks.m_nTimeMode = TM_DEPTH;
    Toggle(SIDE_RED);
    EXPECT_EQ(doc->SearchTimer().Interval(), 8000);
    Toggle(SIDE_RED);
    clocks.m_nOverTime = 0;
    Toggle(SIDE_RED);
    EXPECT_FALSE(doc->SearchTimer().IsRunning());
}

// ---- Screen link: analysis and back to play ----

TEST_F(SwitchTest, ALinkedGameGoesFromAnalysisBackToEnginePlay) {
    const std::string path = Fake(
        "on-prefix go infinite\n"
        "say info depth 1 score 5 pv h2e2\n"
        "on stop\n"
        "say bestmove h2e2\n"
        "on-prefix go depth\n"
        "say bestmove b2e2\n");
    Load(SIDE_RED, path);
    g_bLinkActive = 1;
    g_nLinkSide = 1;
    SettingFile().WriteSettingInt("MyConnect", "FrequencyIndex", 2);
    doc->StartControlThread();

    Request(g_nAnalysisRequest, 1);
    ASSERT_TRUE(PumpUntil([&] { return Received(path, "go infinite") && g_nAnalysisRequest == 0; }));
    EXPECT_EQ(g_bManualPlay, 1);
    EXPECT_EQ(g_bRelayMoves, 0);
    EXPECT_EQ(doc->Ctrl().m_nEngineSides, 0);
    EXPECT_EQ(linkEvents, (std::vector<std::string>{"stop", "copy", "start 100"}));
    EXPECT_EQ(doc->PlayedPly(), 1) << "an analysis plays nothing";

    // The link's human-machine command ends the manual play: the engine plays red again.
    linkEvents.clear();
    g_bManualPlay = 0;
    Request(g_bHumanMachine, 1, g_csHumanMachine);
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 2; }));
    EXPECT_EQ(PlayedAt(1), IccsToMove("b2e2"));
    EXPECT_EQ(doc->Ctrl().m_nEngineSides, SIDE_RED);
    EXPECT_EQ(doc->Ctrl().m_bPonder, 1);
    EXPECT_EQ(g_bRelayMoves, 1);
    EXPECT_EQ(linkEvents, (std::vector<std::string>{"stop", "copy", "start 100"}));
}

TEST_F(SwitchTest, LinkAndOnlineRequestsReachTheirWindowsAndStopTheLink) {
    doc->StartControlThread();
    struct Case {
        std::atomic<int>* word;
        int value;
        platform::RecordingTarget* target;
        unsigned command;
    };
    const Case cases[] = {
        {&g_nLinkRequest, 1, &frame, platform::ID_LINK_RED},
        {&g_nLinkRequest, 2, &frame, platform::ID_LINK_BLACK},
        {&g_nLinkRequest, 3, &document, platform::ID_LINK_START},
        {&g_nLinkRequest, 4, &document, platform::ID_LINK_GENERIC},
        {&g_nOnlineRequest, 2, &frame, platform::ID_YT_GAMEOVER},
        {&g_nOnlineRequest, 4, &frame, platform::ID_YT_LOGIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const int before = Commands(*c.target, c.command);
        Request(*c.word, c.value);
        ASSERT_TRUE(PumpUntil([&] { return *c.word == 0 && Commands(*c.target, c.command) == before + 1; }));
    }

    g_bLinkActive = 1;
    g_nLinkSide = 0;
    g_bRelayMoves = 1;
    Request(g_nLinkRequest, 5);
    ASSERT_TRUE(PumpUntil([&] { return g_nLinkRequest == 0; }));
    EXPECT_EQ(g_bLinkActive, 0);
    EXPECT_EQ(g_nLinkSide, 2);
    EXPECT_EQ(g_bRelayMoves, 0);
    EXPECT_EQ(linkEvents, std::vector<std::string>{"stop"});
}

TEST_F(SwitchTest, TheEndOfAPlatformGameBringsBackTheChosenEngine) {
    const std::string chosen = Fake("");
    const std::string other = Fake("");
    const int chosenIndex = LoadListed(SIDE_RED, chosen);
    ASSERT_GE(chosenIndex, 0);
    Load(SIDE_RED, other);  // as the tactics table leaves it during a game
    SettingFile().WriteSettingInt("Engines", "ChooseIndex", chosenIndex);
    doc->StartControlThread();
    Request(g_nOnlineRequest, 2);
    CEngineCtrl& ctrl = doc->Ctrl();
    ASSERT_TRUE(PumpUntil([&] { return g_nOnlineRequest == 0 && ctrl.m_cur[1].m_nListIndex == chosenIndex; }));
    EXPECT_EQ(Commands(frame, platform::ID_YT_GAMEOVER), 1);
    EXPECT_TRUE(Received(other, "quit"));
    EXPECT_TRUE(ctrl.IsEngineLoaded(1));
    EXPECT_EQ(ctrl.m_nEngineSides, 0);
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));

    // A chosen entry without an engine keeps the loaded one.
    SettingFile().WriteSettingInt("Engines", "ChooseIndex", 30);
    Request(g_nOnlineRequest, 2);
    ASSERT_TRUE(PumpUntil([&] { return g_nOnlineRequest == 0 && Commands(frame, platform::ID_YT_GAMEOVER) == 2; }));
    EXPECT_EQ(ctrl.m_cur[1].m_nListIndex, chosenIndex);
    EXPECT_TRUE(ctrl.IsEngineLoaded(1));
    EXPECT_EQ(busy.size(), 2u) << "no second reload";
}

// ---- Engine shift ----

TEST_F(SwitchTest, AShiftReplacesTheEngineAndPlayGoesOn) {
    const std::string first = Fake("on-prefix go\nsay bestmove h9g7\n");
    const std::string second = Fake("on-prefix go\nsay bestmove b9c7\n");
    const int secondIndex = LoadListed(SIDE_RED, second);
    Load(SIDE_RED, first);
    ASSERT_GE(secondIndex, 0);
    Toggle(SIDE_BLACK);  // the engine plays black; red, the user, is to move
    doc->StartControlThread();

    doc->OnEngineSwitchCombo(secondIndex);
    EXPECT_EQ(g_bEngineShift, 1);
    ASSERT_TRUE(PumpUntil([&] { return g_bEngineShift == 0; }));
    CEngineCtrl& ctrl = doc->Ctrl();
    EXPECT_TRUE(Received(first, "quit"));
    EXPECT_EQ(ctrl.m_cur[1].m_nListIndex, secondIndex);
    EXPECT_EQ(ctrl.m_nEngineSides, SIDE_BLACK) << "the engine still plays black";
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    SettingFile settings;
    EXPECT_EQ(settings.ReadSettingInt("Engines", "ChooseIndex", -1), secondIndex);
    EXPECT_EQ(settings.ReadSettingString("Engines", "RedEnginePathName", ""), ctrl.EngineEntry(secondIndex).m_strPath);
    EXPECT_EQ(settings.ReadSettingString("Engines", "BlkEnginePathName", "x"), "");
    const auto& records = frame.Records();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const auto& r) {
        return r.message.id == platform::UM_ENGINESTATUS && r.message.payload.type() == typeid(ENGINE_STATUS) &&
               std::any_cast<ENGINE_STATUS>(r.message.payload).name == ctrl.m_cur[1].m_strName;
    }));

    // The user's move is answered by the new engine, once the thread has seen that its engine
    // only waits (a move taken while the waiting state stands would leave the engine analysing).
    ASSERT_TRUE(PumpUntil([&] { return g_nCtrlState == kStateIdle; }));
    doc->Control().SetPendingMove(IccsToMove("h2e2"), 0);
    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 3; }));
    EXPECT_EQ(PlayedAt(2), IccsToMove("b9c7"));
    EXPECT_FALSE(ReceivedStarting(first, "go"));
}

TEST_F(SwitchTest, AShiftToAMissingEngineLeavesNoEngineAndResetsTheCombo) {
    const std::string path = Fake("");
    const int index = LoadListed(SIDE_RED, path);
    doc->StartControlThread();
    std::filesystem::remove(path);  // the entry stays in the list, its program is gone
    doc->OnEngineSwitchCombo(index);
    ASSERT_TRUE(PumpUntil([&] { return g_bEngineShift == 0; }));
    EXPECT_FALSE(doc->Ctrl().IsEngineLoaded(1));
    EXPECT_EQ(comboSelections, std::vector<int>{-1});
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

TEST_F(SwitchTest, TheEngineSwitchComboRefusesEmptyEntriesAndTakesFarEntriesAsTheFirst) {
    const int index = LoadListed(SIDE_RED, Fake(""));
    ASSERT_EQ(index, 0);
    struct Case {
        int selection;
        int chosenIndex;  // written to "ChooseIndex"
        bool shift;       // else the missing-engine message
    };
    const Case cases[] = {{0, 0, true}, {40, 40, true}, {-1, 40, true}, {5, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        g_bEngineShift = 0;
        g_nEngineShiftIndex = 9;
        const std::size_t asked = prompter.Asked().size();
        doc->OnEngineSwitchCombo(c.selection);
        EXPECT_EQ(SettingFile().ReadSettingInt("Engines", "ChooseIndex", -1), c.chosenIndex);
        EXPECT_EQ(g_bEngineShift, c.shift ? 1 : 0);
        EXPECT_EQ(g_nEngineShiftIndex, c.shift ? 0 : 9);
        if (!c.shift) {
            ASSERT_EQ(prompter.Asked().size(), asked + 1);
            // "Engine 6 of the engine manager does not exist?"
            EXPECT_EQ(prompter.Asked().back().text, Gbk("引擎管理器中6引擎不存在?"));
        }
    }
}

// ---- Tactics table ----

TEST_F(SwitchTest, TheTacticsTableSwitchesTheEngineOfAnUnattendedOnlineGame) {
    const std::string first = Fake("on-prefix go\nsay bestmove h2e2\n");
    const std::string second = Fake("on-prefix go\nsay bestmove b2e2\n");
    const int secondIndex = LoadListed(SIDE_RED, second);
    Load(SIDE_RED, first);
    CEngineCtrl& ctrl = doc->Ctrl();
    TacticsTable& table = ctrl.m_tactics;
    table.enabled = 1;
    table.engine[0] = secondIndex;
    table.startMinute[0] = 0;
    table.endMinute[0] = 30;
    CTimeCtrl& clocks = doc->Clocks();
    clocks.m_bOnlineClock = 1;
    clocks.m_nOnlineGameMinutes = 10;
    clocks.m_onlineBase[0] = clocks.m_onlineBase[1] = 600;
    g_bOnlineGame = 1;
    g_nOnlineSide = 0;  // the program plays red, which is to move
    Toggle(SIDE_RED);
    ASSERT_EQ(ctrl.m_nEngineSides, SIDE_RED);
    doc->StartControlThread();

    ASSERT_TRUE(PumpUntil([&] { return doc->PlayedPly() == 2; }));
    EXPECT_EQ(PlayedAt(1), IccsToMove("b2e2")) << "the table's engine moved";
    EXPECT_TRUE(Received(first, "quit"));
    EXPECT_FALSE(ReceivedStarting(first, "go"));
    EXPECT_EQ(ctrl.m_cur[1].m_nListIndex, secondIndex);
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Captions().empty());
}

TEST_F(SwitchTest, AFailedTacticsSwitchShowsInTheCaption) {
    const std::string gone = Fake("");
    const int goneIndex = LoadListed(SIDE_RED, gone);
    Load(SIDE_RED, Fake("on-prefix go\nsay bestmove h2e2\n"));
    std::filesystem::remove(gone);
    CEngineCtrl& ctrl = doc->Ctrl();
    ctrl.m_tactics.enabled = 1;
    ctrl.m_tactics.engine[0] = goneIndex;
    ctrl.m_tactics.startMinute[0] = 0;
    ctrl.m_tactics.endMinute[0] = 30;
    doc->Clocks().m_bOnlineClock = 1;
    doc->Clocks().m_nOnlineGameMinutes = 10;
    doc->Clocks().m_onlineBase[0] = doc->Clocks().m_onlineBase[1] = 600;
    g_bOnlineGame = 1;
    g_nOnlineSide = 0;
    Toggle(SIDE_RED);
    doc->StartControlThread();
    ASSERT_TRUE(PumpUntil([&] { return !Captions().empty(); }));
    // "Reload failed while switching engines automatically!"
    EXPECT_EQ(Captions()[0].text, Gbk("引擎自动切换中重载失败!"));
    EXPECT_FALSE(Captions()[0].redLoaded);
}

// ---- Document commands ----

TEST(ThreadsHashStatus, ShowsThreadsAndTheHashTableEntry) {
    EXPECT_EQ(ThreadsHashStatus(false, 0, 1), "T:1 H:128");
    EXPECT_EQ(ThreadsHashStatus(false, 3, 7), "T:4 H:2048");
    EXPECT_EQ(ThreadsHashStatus(false, -5, -3), "T:1 H:128");   // a negative index counts as 1
    EXPECT_EQ(ThreadsHashStatus(false, 0, 40), "T:1 H:65536");  // held to the table's last entry
    EXPECT_EQ(ThreadsHashStatus(true, 3, 7), "T:? H:?");
}

TEST_F(SwitchTest, TheThreadsComboReachesTheEnginesThroughTheControlThread) {
    const std::string path = Fake("");
    Load(SIDE_RED, path);
    doc->StartControlThread();
    doc->OnThreadsCombo(3);
    EXPECT_EQ(SettingFile().ReadSettingInt("EngingSet", "MultiThreads", 0), 3);
    ASSERT_TRUE(PumpUntil([&] { return Commands(frame, platform::ID_ENGINE_OPTIONS_REFRESH) == 1; }));
    // The frame hands the command to the document.
    doc->OnEngineOptionsRefresh();
    EXPECT_EQ(status[CChessDoc::kEnginePane], "T:4 H:128");
    ASSERT_TRUE(PumpUntil([&] { return Received(path, "setoption name Threads value 4"); }));

    doc->OnThreadsHashChanged();
    EXPECT_EQ(status[CChessDoc::kEnginePane], "T:4 H:128");
    EXPECT_EQ(status[CChessDoc::kTimeControlPane], doc->Clocks().ShowTimeControl({1, SIDE_RED}));
    EXPECT_EQ(threadsCombo, std::vector<int>{3});
}

TEST_F(SwitchTest, SwitchedOffThreadSettingsTurnTheComboBack) {
    SettingFile settings;
    settings.WriteSettingInt("EngingSet", "Disabled", 1);
    settings.WriteSettingInt("EngingSet", "MultiThreads", 2);
    doc->OnThreadsCombo(5);
    EXPECT_EQ(settings.ReadSettingInt("EngingSet", "MultiThreads", 0), 2);
    EXPECT_EQ(threadsCombo, std::vector<int>{2});
    EXPECT_EQ(g_nSettingsRequest, 0);
    ASSERT_EQ(prompter.Asked().size(), 1u);
    doc->OnThreadsHashChanged();
    EXPECT_EQ(status[CChessDoc::kEnginePane], "T:? H:?");
}

// ---- New games ----

TEST_F(SwitchTest, TheNextLinkedGameStartsOrTheUserEndsTheLink) {
    struct Case {
        const char* name;
        int side;
        bool watch;
        platform::Answer answer;
    };
    const Case cases[] = {
        {"engine plays red", 1, false, platform::Answer::Yes},
        {"engine plays black", 0, false, platform::Answer::Yes},
        {"watching", 1, true, platform::Answer::Yes},
        {"declined", 1, false, platform::Answer::No},
    };
    const std::string path = Fake("on-prefix go\nsay bestmove h2e2\n");
    Load(SIDE_RED, path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSharedWords();
        linkEvents.clear();
        g_bLinkActive = 1;
        g_nLinkSide = c.side;
        g_bLinkWatch = c.watch;
        g_bNewChessAsk = 1;
        ASSERT_EQ(doc->Control().PlayMove(IccsToMove("h2e2"), 0, false), 0);
        const int rotations = Commands(view, platform::ID_VIEW_ROTATE);
        const std::size_t asked = prompter.Asked().size();
        if (!c.watch) prompter.Expect(c.answer);
        doc->ContinueLinkGame();
        const bool declined = c.answer == platform::Answer::No;
        EXPECT_EQ(prompter.Asked().size(), asked + (c.watch ? 0 : 1)) << "only a playing link asks";
        EXPECT_EQ(g_bLinkActive, declined ? 0 : 1);
        EXPECT_EQ(doc->Game().m_nPly, declined ? 2 : 1);
        if (declined) {
            EXPECT_EQ(linkEvents, std::vector<std::string>{"stop"});
            continue;
        }
        EXPECT_EQ(g_nLinkSide, c.side);
        // The poll stops first, the boards are copied, the poll runs again last.
        ASSERT_FALSE(linkEvents.empty());
        EXPECT_EQ(linkEvents.front(), "stop");
        EXPECT_EQ(linkEvents.back(), "start 333");
        EXPECT_EQ(std::count(linkEvents.begin(), linkEvents.end(), "copy"), 1);
        EXPECT_EQ(Commands(view, platform::ID_VIEW_ROTATE), rotations + (c.side == 0));
        EXPECT_EQ(doc->Ctrl().m_nEngineSides, c.watch ? 0 : c.side ? SIDE_RED : SIDE_BLACK);
        EXPECT_EQ(doc->Ctrl().m_bAnalysis, c.watch ? 1 : 0);
        EXPECT_EQ(g_bRelayMoves, c.watch ? 0 : 1);
        EXPECT_EQ(g_bManualPlay, c.watch ? 1 : 0);
    }
}

TEST_F(SwitchTest, ReloadLeavesBoardEditingAndStartsANewGame) {
    g_bAppReady = 1;
    SettingFile().WriteSettingString("Engines", "LastChessFile", "old.pgn");
    ASSERT_EQ(doc->Control().PlayMove(IccsToMove("h2e2"), 0, false), 0);
    g_nCtrlState = kStateEditing;
    doc->OnReloadGame();
    EXPECT_EQ(Commands(view, platform::ID_VIEW_CANCEL_EDIT), 1);
    EXPECT_EQ(Commands(view, platform::ID_VIEW_NEWPOSITION), 1);
    EXPECT_EQ(doc->Game().m_nPly, 1);
    EXPECT_EQ(g_nCtrlState, kStateIdle);
    EXPECT_EQ(SettingFile().ReadSettingString("Engines", "LastChessFile", "x"), "");
}

TEST_F(SwitchTest, TheDocumentKeepsANamedBlockForOtherProcesses) {
    EXPECT_TRUE(doc->SharedMemory().IsOpen());
    EXPECT_EQ(doc->SharedMemory().Size(), 65536u);
}

}  // namespace
