// The settings request of the control thread (the engine settings sheet closed with OK): what
// the loaded engines hear, in order, and how the clocks, the main game, the panes and the log
// take the new settings. Scripted fake engines; the test thread is the GUI thread.
#include "control/control_fixture.h"

#include "base/ctrl_states.h"
#include "common/gbk_text.h"

namespace {

using namespace control_test;

class SettingsRequest : public ControlTest {
protected:
    void TearDown() override {
        g_bOnlineRules = 0;
        ControlTest::TearDown();
    }
    // Asks the running control thread to read the settings again and waits until it has.
    void RequestSettings() {
        const int before = Commands(frame, platform::ID_THREADS_HASH_CHANGED);
        {
            std::lock_guard lock(g_csRequest);
            g_nSettingsRequest = 1;
        }
        ASSERT_TRUE(PumpUntil([&] {
            return g_nSettingsRequest == 0 && Commands(frame, platform::ID_THREADS_HASH_CHANGED) == before + 1;
        }));
    }
    // Waits until the side's engine has read every line sent to it so far. A load writes its
    // last option lines and returns; the engine reads and records them in its own time, on a
    // busy machine after the test has counted its lines. The engine answers an "isready" only
    // after the lines before it. The test thread owns the engines: the control thread is not
    // running yet.
    void AwaitAllRead(int side) {
        CEngineCtrl& ctrl = doc->Ctrl();
        ctrl.m_nCmdSide = side;
        ctrl.SendCommand("isready");
        std::string line;
        ASSERT_TRUE(PumpUntil([&] { return ctrl.ReadLine(line) && line == "readyok"; }, kEngineHang)) << side;
    }
    static Lines ReceivedSince(const std::string& path, std::size_t count) {
        const Lines got = TestFolder::received(path);
        return Lines(got.begin() + static_cast<std::ptrdiff_t>(std::min(count, got.size())), got.end());
    }
    int Sent(platform::RecordingTarget& target, unsigned id) {
        int n = 0;
        for (const auto& r : target.Records())
            n += r.message.id == id && r.message.wparam == reinterpret_cast<platform::WParam>(&doc->Game());
        return n;
    }
};

TEST_F(SettingsRequest, TheEnginesHearBookRuleAndEngineOptionsInTurn) {
    const std::string black = folder.addFakeEngine(
        "engines/settings-ucci", "on ucci\n" + kUcciOptions + "say ucciok\non isready\nsay readyok\n");
    const std::string red = Fake("");
    Load(SIDE_BLACK, black, PROTOCOL_UCCI);
    Load(SIDE_RED, red);
    // The red load told both engines the threads and hash in force.
    ASSERT_NO_FATAL_FAILURE(AwaitAllRead(SIDE_BLACK));
    ASSERT_NO_FATAL_FAILURE(AwaitAllRead(SIDE_RED));
    const std::size_t blackBefore = TestFolder::received(black).size();
    const std::size_t redBefore = TestFolder::received(red).size();

    // The sheet left these: a book file and an endgame table for engines that do not load
    // their own, Asian rules with the 50-move limit, two threads and the third hash size.
    SettingFile settings;
    settings.WriteSettingInt("EngingSet", "UseOpenningBook", 1);
    settings.WriteSettingInt("EngingSet", "AutoLoadOpenningBook", 0);
    settings.WriteSettingString("EngingSet", "OpenningBookFile", "books/main.obk");
    settings.WriteSettingInt("EngingSet", "UseEndGameBook", 1);
    settings.WriteSettingInt("EngingSet", "AutoLoadEndGameBook", 0);
    settings.WriteSettingString("EngingSet", "EndGameBookFile", "egtb");
    settings.WriteSettingInt("EngingSet", "MultiThreads", 1);
    settings.WriteSettingInt("EngingSet", "HashSize", 2);
    settings.WriteSettingInt("ChessRule", "ChessRule", 1);
    settings.WriteSettingInt("ChessRule", "NatureLimitMoves", 0);
    settings.WriteSettingInt("ChessRule", "AutoRule", 0);
    // The match rules go to the engines only during a league.
    g_bLeagueRunning = 1;
    doc->StartControlThread();
    RequestSettings();

    const int hash = HashSizeMB(2);
    const Lines blackExpected = {"setoption usebook true",
                                 "setoption bookfiles books/main.obk",
                                 "setoption useegtb true",
                                 "setoption egtbpaths egtb",
                                 "setoption repetition asianrule",
                                 "setoption drawmoves 100",
                                 BuildOptionCommand(PROTOCOL_UCCI, OPTION_HASH, hash),
                                 BuildOptionCommand(PROTOCOL_UCCI, OPTION_THREADS, 2),
                                 BuildOptionCommand(PROTOCOL_UCCI, OPTION_PONDER, 0)};
    const Lines redExpected = {"setoption name OwnBook value true",
                               "setoption name BookFile value books/main.obk",
                               "setoption name NalimovPath value egtb",
                               BuildOptionCommand(PROTOCOL_UCI, OPTION_HASH, hash),
                               BuildOptionCommand(PROTOCOL_UCI, OPTION_THREADS, 2),
                               BuildOptionCommand(PROTOCOL_UCI, OPTION_PONDER, 0)};
    // The engines record what they read in their own time.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return ReceivedSince(black, blackBefore).size() >= blackExpected.size() &&
                   ReceivedSince(red, redBefore).size() >= redExpected.size();
        },
        5s));
    EXPECT_EQ(ReceivedSince(black, blackBefore), blackExpected) << "each line once, the book lines first";
    EXPECT_EQ(ReceivedSince(red, redBefore), redExpected);

    // The rules reach the clocks and the game; the panes look the position up again.
    EXPECT_EQ(doc->Clocks().m_nRuleSet, 1);
    EXPECT_EQ(doc->Clocks().m_nNaturalLimit, 100);
    EXPECT_EQ(doc->Game().m_nRuleSet, 1);
    EXPECT_EQ(doc->Game().m_bAutoRule, 0);
    EXPECT_EQ(doc->Ctrl().m_nThreadsIndex, 1);
    EXPECT_EQ(doc->Ctrl().m_nHashIndex, 2);
    EXPECT_EQ(Sent(gameDb, platform::UM_DJK_QUERY), 1);
    EXPECT_EQ(Sent(cloudPane, platform::UM_CLOUD_QUERY), 1);
}

TEST_F(SettingsRequest, TheOnlinePlatformsRulesKeepTheLongNaturalLimit) {
    SettingFile().WriteSettingInt("ChessRule", "NatureLimitMoves", 0);
    g_bOnlineRules = 1;
    doc->StartControlThread();
    RequestSettings();
    EXPECT_EQ(doc->Clocks().m_nNaturalLimit, 120);
}

TEST_F(SettingsRequest, KeepingTheLogOpensItAndTheEngineOptionsGoInIt) {
    const std::string red = Fake("");
    Load(SIDE_RED, red);
    ASSERT_EQ(doc->Ctrl().m_bLog, 0);
    SettingFile settings;
    settings.WriteSettingInt("EngingSet", "SaveEngineLog", 1);
    settings.WriteSettingString("EngingSet", "EngineLogFile", "settings-log.htm");
    doc->StartControlThread();
    RequestSettings();
    EXPECT_EQ(doc->Ctrl().m_bLog, 1);
    EXPECT_NE(folder.read("settings-log.htm").find(BuildOptionCommand(PROTOCOL_UCI, OPTION_PONDER, 0)),
              std::string::npos);
}

// A clock game goes on under the new time control: both sides start the new period or base
// time afresh, and the clock that ran goes on for the same side.
TEST_F(SettingsRequest, AClockGameRestartsTheRemainingTimesUnderTheNewControl) {
    struct Case {
        const char* name;
        int searchMode;  // 5 periods, 6 base time
        int expectedMode;
        int newTime;  // ms
    };
    const Case cases[] = {{"Periods", 5, TM_PERIODS, 7 * 60000}, {"BaseTime", 6, TM_BASE, 12 * 60000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingFile settings;
        settings.WriteSettingInt("SearchMode", "SearchMode", c.searchMode);
        settings.WriteSettingInt("SearchMode", "MovestogoTime1", 7);
        settings.WriteSettingInt("SearchMode", "Movestogo1", 25);
        settings.WriteSettingInt("SearchMode", "LimitTime", 12);
        // The game so far: ten minutes each, red used four and a half, black three and in
        // byo-yomi, red's clock running.
        CTimeCtrl& clocks = doc->Clocks();
        clocks.m_nTimeMode = TM_BASE;
        clocks.m_nBaseTime = 10 * 60000;
        clocks.m_nBase[0] = clocks.m_nBase[1] = clocks.m_nLeft[0] = clocks.m_nLeft[1] = 10 * 60000;
        clocks.m_nUsed[1] = clocks.m_nSpentRed = 270000;
        clocks.m_nUsed[0] = clocks.m_nSpentBlack = 180000;
        clocks.m_bOverBlack = 1;
        clocks.StartClock(1);
        doc->StartControlThread();
        RequestSettings();

        EXPECT_EQ(clocks.m_nTimeMode, c.expectedMode);
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(clocks.m_nLeft[s], c.newTime) << s;
            EXPECT_EQ(clocks.m_nBase[s], c.newTime) << s;
        }
        EXPECT_TRUE(clocks.IsClockRunning());
        EXPECT_EQ(clocks.m_nRunningSide, 1);
        // The user hears that both clocks start afresh.
        ASSERT_FALSE(prompter.Asked().empty());
        EXPECT_NE(prompter.Asked().back().text.find(Gbk("双方时钟")), std::string::npos)
            << prompter.Asked().back().text;
        EXPECT_EQ(clocks.m_nUsed[0], 0);
        EXPECT_EQ(clocks.m_nSpentBlack, 0);
        EXPECT_EQ(clocks.m_bOverBlack, 0) << "byo-yomi of the old control is over";
        // Red keeps only its move in progress, counted up to the request.
        EXPECT_LT(clocks.m_nUsed[1], 60000);
        EXPECT_EQ(clocks.m_nSpentRed, clocks.m_nUsed[1]);
        if (c.expectedMode == TM_PERIODS) {
            EXPECT_EQ(clocks.m_nUsed[1], 0) << "a new period forgets the used times";
            EXPECT_EQ(clocks.m_nPeriodMoves, 25);
        }

        EndDocument();
        RecreateDocument();
    }
}

// OK in the sheet with the time control as it was (another depth, another log) leaves a clock
// game's clocks as they stand, however often it is pressed: no used time goes back, the running
// clock is not stopped and started again, and nobody is told anything.
TEST_F(SettingsRequest, TheSameTimeControlLeavesAClockGamesClocksAlone) {
    SettingFile settings;
    settings.WriteSettingInt("SearchMode", "SearchMode", 6);
    settings.WriteSettingInt("SearchMode", "LimitTime", 28);
    settings.WriteSettingInt("SearchMode", "SearchDepth", 9);
    CTimeCtrl& clocks = doc->Clocks();
    clocks.LoadSearchMode();
    settings.WriteSettingInt("SearchMode", "SearchDepth", 14);
    ASSERT_EQ(clocks.m_nTimeMode, TM_BASE);
    clocks.m_nUsed[0] = clocks.m_nSpentBlack = 51000;
    clocks.m_nUsed[1] = clocks.m_nSpentRed = 20000;
    clocks.StartClock(1);
    const std::uint32_t moveStart = clocks.m_dwMoveStart;
    doc->StartControlThread();
    for (int press = 0; press < 3; ++press) ASSERT_NO_FATAL_FAILURE(RequestSettings());

    EXPECT_EQ(clocks.m_nUsed[0], 51000);
    EXPECT_EQ(clocks.m_nSpentBlack, 51000);
    EXPECT_EQ(clocks.m_nUsed[1], 20000) << "red's move under way is not charged by an OK";
    EXPECT_TRUE(clocks.IsClockRunning());
    EXPECT_EQ(clocks.m_nRunningSide, 1);
    EXPECT_EQ(clocks.m_dwMoveStart, moveStart) << "red's move is counted from where it began";
    for (int s = 0; s < 2; ++s) EXPECT_EQ(clocks.m_nBase[s], 28 * 60000) << s;
    EXPECT_EQ(clocks.m_nDepth, 14) << "the search limits are taken";
    EXPECT_TRUE(prompter.Asked().empty());

    // Red's move ends: it is charged from its start, after the three presses.
    int elapsed = 0;
    clocks.ChargeMove(1, &elapsed);
    EXPECT_GE(clocks.m_nUsed[1], 20000);
    EXPECT_EQ(clocks.m_nUsed[1], 20000 + elapsed);
    EXPECT_EQ(clocks.m_nRunningSide, 0) << "black's clock runs on from its 51 s";
}

}  // namespace
