// The document's engine commands without windows: loading the engines the settings name (or the
// default engine), loading and unloading through the dialog's choices, and the option commands
// with what each writes to the settings and hands the control thread.
#include "app/chess_doc.h"

#include "app/startup_hooks.h"
#include "base/ctrl_states.h"
#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "platform/scripted_prompter.h"

#include "common/engine_fixture.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "platform/command_ids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

using namespace platform::command_ids;

namespace {

class DocEngineCommandsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetSharedWords();
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::InstallPrompter(&prompter);
        prompter.SetFallback(platform::Answer::Ok);
    }
    void TearDown() override {
        if (doc) doc->StopAll();
        doc.reset();
        platform::InstallPrompter(nullptr);
        ResetSharedWords();
        EngineFixture::TearDown();
    }
    void MakeDoc() {
        services();
        CChessDoc::Windows windows;
        windows.document.setStatusText = [this](int pane, const std::string& text) { status[pane] = text; };
        doc = std::make_unique<CChessDoc>(windows, folder.path() + "LOG/");
    }
    bool Asked(std::string_view words) const {
        for (const platform::Question& question : prompter.Asked())
            if (question.text.find(words) != std::string::npos) return true;
        return false;
    }
    // The default engine's place in the program folder: fairy-stockfish under its name.
    void InstallDefaultEngine() {
        std::filesystem::create_directories(folder.file("Engines/gor"));
        std::filesystem::create_symlink(FairyStockfishPath(), folder.file("Engines/gor/gor"));
    }

    platform::ScriptedPrompter prompter{platform::MainBus()};
    std::unique_ptr<CChessDoc> doc;
    std::map<int, std::string> status;
};

TEST_F(DocEngineCommandsTest, TheDefaultEngineIsLoadedForRedWhenTheSettingsNameNone) {
    InstallDefaultEngine();
    g_bPopcnt64 = 0;
    settings["Engines/LastChessFile"] = "/somewhere/old.pgn";
    MakeDoc();
    doc->OnLoadDefaultEngines();
    EXPECT_TRUE(doc->Ctrl().IsEngineLoaded(1));
    EXPECT_FALSE(doc->Ctrl().IsEngineLoaded(0));
    EXPECT_FALSE(Asked(Gbk("默认")));  // no failure message
    // At start-up the last record's name stays for the last game's restore that follows.
    EXPECT_EQ(SettingFile().ReadSettingString("Engines", "LastChessFile", "x"), "/somewhere/old.pgn");
    EXPECT_EQ(doc->m_strRecordPath, kNoRecordPath);
    // Loaded again while the program runs, the engines start a new game that has no record.
    g_bAppReady = 1;
    doc->OnLoadDefaultEngines();
    EXPECT_TRUE(doc->Ctrl().IsEngineLoaded(1));
    EXPECT_EQ(SettingFile().ReadSettingString("Engines", "LastChessFile", "x"), "");
    EXPECT_EQ(doc->m_strRecordPath, kNoRecordPath);
}

TEST_F(DocEngineCommandsTest, ConfiguredEnginesAreLoadedPerSideAndRelativePathsLieInTheProgramFolder) {
    InstallDefaultEngine();
    settings["Engines/BlkEnginePathName"] = "Engines/gor/gor";  // relative: in the program folder
    settings["Engines/BlkProtocol"] = "2";
    settings["Engines/RedEnginePathName"] = "/no/such/engine";
    MakeDoc();
    doc->OnLoadDefaultEngines();
    EXPECT_TRUE(doc->Ctrl().IsEngineLoaded(0));
    // A configured engine was found, so the default one is not tried for red.
    EXPECT_FALSE(doc->Ctrl().IsEngineLoaded(1));
    EXPECT_EQ(ConfiguredEnginePath("/opt/q/", "Engines/x"), "/opt/q/Engines/x");
    EXPECT_EQ(ConfiguredEnginePath("/opt/q/", "/usr/games/x"), "/usr/games/x");
    EXPECT_EQ(ConfiguredEnginePath("/opt/q/", ""), "");
}

TEST_F(DocEngineCommandsTest, UnloadingAllClearsBothEnginesAndTheirPaths) {
    MakeDoc();
    for (int side : {SIDE_BLACK, SIDE_RED}) doc->Ctrl().LoadEngine(side, 2, FairyStockfishPath(), nullptr);
    ASSERT_TRUE(doc->Ctrl().IsEngineLoaded(0) && doc->Ctrl().IsEngineLoaded(1));
    doc->OnEngineUnloadAll();
    EXPECT_EQ(doc->Ctrl().m_nRunning.load(), 0);
    EXPECT_EQ(SettingFile().ReadSettingString("Engines", "BlkEnginePathName", "x"), "");
    EXPECT_EQ(SettingFile().ReadSettingString("Engines", "RedEnginePathName", "x"), "");
    EXPECT_EQ(status[CChessDoc::kEngineNamePane], "");
}

TEST_F(DocEngineCommandsTest, OptionTogglesWriteTheirSettingAndTheControllerSeesThem) {
    MakeDoc();
    CEngineCtrl& ctrl = doc->Ctrl();
    const SettingFile settings;
    struct Toggle {
        unsigned id;
        const char* section;
        const char* key;
        std::function<int()> seen;  // what the controller or the shared words hold now
    };
    const Toggle toggles[] = {
        {ID_ENGINE_DEPONDER, "Engines", "DePonder", [&] { return ctrl.m_bDePonder.load(); }},
        {ID_ENGINE_BOOK_MOVES, "Engines", "PauseVynMove", [&] { return ctrl.m_bPauseVynMove.load(); }},
        {ID_ENGINE_CLOUD_ACCESS, "Engines", "PauseNetVynMove", [&] { return int(doc->Game().m_bPauseNetVynMove); }},
        {ID_LINK_MANUAL_PLAY, "MyConnect", "ManualPlay", [&] { return g_bManualPlay.load(); }},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.id);
        const int before = t.seen();
        ASSERT_TRUE(doc->OnOptionCommand(t.id));
        EXPECT_EQ(t.seen(), !before);
        EXPECT_EQ(settings.ReadSettingInt(t.section, t.key, -1), !before);
        ASSERT_TRUE(doc->OnOptionCommand(t.id));
        EXPECT_EQ(settings.ReadSettingInt(t.section, t.key, -1), before);
    }
    // Book and cloud moves are ticked while they are allowed.
    EXPECT_TRUE(doc->OptionState(ID_ENGINE_BOOK_MOVES)->checked);
    EXPECT_EQ(ctrl.m_bPauseNetVynMove, 0);
}

TEST_F(DocEngineCommandsTest, RequestCommandsHandTheControlThreadTheirWords) {
    MakeDoc();
    struct Case {
        unsigned id;
        std::atomic<int>& word;
        int value;
    };
    const Case cases[] = {{ID_ENGINE_UNLOAD, g_nCtrlEvent, kRequestUnloadEngine},
                          {ID_ENGINE_EVALUATE, g_nCtrlEvent, 21},
                          {ID_ENGINE_SCORE_CURVE, g_nCtrlEvent, 20},
                          {ID_ENGINE_PLAYS_BLACK, g_nEngineSideRequest, SIDE_BLACK},
                          {ID_ENGINE_PLAYS_RED, g_nEngineSideRequest, SIDE_RED}};
    for (const Case& c : cases) {
        c.word = 0;
        ASSERT_TRUE(doc->OnOptionCommand(c.id)) << c.id;
        EXPECT_EQ(c.word.load(), c.value) << c.id;
    }
    // Analysis needs an engine; with none nothing is asked.
    ASSERT_TRUE(doc->OnOptionCommand(ID_ENGINE_ANALYSIS));
    EXPECT_EQ(g_nAnalysisRequest, 0);
    // No engine-side request once the game has a result.
    g_nEngineSideRequest = 0;
    g_nGameResult = RESULT_DRAW;
    doc->OnOptionCommand(ID_ENGINE_PLAYS_RED);
    EXPECT_EQ(g_nEngineSideRequest, 0);
    // Resigning marks the side to move; the relay asks for a resync when switched on.
    g_nGameResult = 0;
    doc->OnOptionCommand(ID_GAME_RESIGN);
    EXPECT_EQ(g_nDrawResign, SIDE_RED);
    g_nCtrlEvent = 0;
    doc->OnOptionCommand(ID_LINK_RELAY_MOVES);
    EXPECT_EQ(g_bRelayMoves, 1);
    EXPECT_EQ(g_nCtrlEvent, 60);
    doc->OnOptionCommand(ID_ENGINE_FORCE_VARIATION);
    EXPECT_EQ(g_nCtrlState, kStateChangeMove);
    doc->OnOptionCommand(ID_LEAGUE_FORCE_DRAW);
    EXPECT_EQ(doc->Ctrl().m_bForceDraw, 1);
    EXPECT_FALSE(doc->OnOptionCommand(ID_FILE_NEW));
}

TEST_F(DocEngineCommandsTest, MenuStatesFollowTheEnginesAndTheControlState) {
    MakeDoc();
    // Without an engine: loading is offered, unloading and analysis are not.
    EXPECT_TRUE(doc->OptionState(ID_ENGINE_LOAD)->enabled);
    EXPECT_FALSE(doc->OptionState(ID_ENGINE_UNLOAD)->enabled);
    EXPECT_FALSE(doc->OptionState(ID_ENGINE_ANALYSIS)->enabled);
    EXPECT_FALSE(doc->OptionState(ID_ENGINE_FORCE_VARIATION)->enabled);
    EXPECT_TRUE(doc->OptionState(ID_GAME_RESIGN)->enabled);
    g_bLeagueRunning = 1;
    EXPECT_FALSE(doc->OptionState(ID_ENGINE_LOAD)->enabled);
    // The forced draw is offered only while a league engine thinks.
    EXPECT_FALSE(doc->OptionState(ID_LEAGUE_FORCE_DRAW)->enabled);
    g_bEngineThinking = 1;
    EXPECT_TRUE(doc->OptionState(ID_LEAGUE_FORCE_DRAW)->enabled);
    g_bLeagueRunning = 0;
    EXPECT_FALSE(doc->OptionState(ID_LEAGUE_FORCE_DRAW)->enabled);
    g_bEngineThinking = 0;
    doc->Ctrl().LoadEngine(SIDE_RED, 2, FairyStockfishPath(), nullptr);
    ASSERT_TRUE(doc->Ctrl().IsEngineLoaded(1));
    EXPECT_TRUE(doc->OptionState(ID_ENGINE_UNLOAD)->enabled);
    EXPECT_TRUE(doc->OptionState(ID_ENGINE_ANALYSIS)->enabled);
    g_nCtrlState = kStateEditing;
    EXPECT_FALSE(doc->OptionState(ID_ENGINE_ANALYSIS)->enabled);
    EXPECT_FALSE(doc->OptionState(ID_ENGINE_PLAYS_RED)->enabled);
    g_nCtrlState = kStateIdle;
    doc->Ctrl().m_nEngineSides = SIDE_RED;
    EXPECT_TRUE(doc->OptionState(ID_ENGINE_PLAYS_RED)->checked);
    EXPECT_FALSE(doc->OptionState(ID_ENGINE_PLAYS_BLACK)->checked);
    // Red is to move and played by the engine: the user cannot resign for it.
    EXPECT_FALSE(doc->OptionState(ID_GAME_RESIGN)->enabled);
    EXPECT_FALSE(doc->OptionState(ID_FILE_NEW).has_value());
}

TEST_F(DocEngineCommandsTest, TheEngineCommandTextReachesTheEngineAndItsAnswerIsRead) {
    MakeDoc();
    CEngineCtrl& ctrl = doc->Ctrl();
    doc->OnEngineCommandCombo("isready");  // no engine: nothing to send to, nothing happens
    ctrl.LoadEngine(SIDE_RED, 2, FairyStockfishPath(), nullptr);
    ASSERT_TRUE(ctrl.IsEngineLoaded(1));
    // The engine first settles the options it was given at loading.
    ctrl.SendCommand("isready");
    std::string line;
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (line != "readyok" && std::chrono::steady_clock::now() < settled) ReadEngineLineWait(ctrl, line);
    ASSERT_EQ(line, "readyok");
    const std::string log = folder.file("engine.htm");
    ASSERT_TRUE(ctrl.OpenLog(log, 0));
    ctrl.m_bLog = 1;
    doc->OnEngineCommandCombo("isready");
    ctrl.m_bLog = 0;
    const std::string written = folder.read("engine.htm");
    EXPECT_NE(written.find("isready"), std::string::npos);
    // With one engine loaded its answer was read at once, not left for the next search.
    EXPECT_NE(written.find("readyok"), std::string::npos) << written;
}

// During an online game "info" follows the typed line, so that the engine's state shows in its pane;
// once the engine has quit, nothing more is written for it.
TEST_F(DocEngineCommandsTest, TypedCommandsGoToTheEngineInPlayAndNoWhereOnceItQuit) {
    MakeDoc();
    const std::string engine = folder.addFakeEngine("typed", kUciScript);
    CEngineCtrl& ctrl = doc->Ctrl();
    ASSERT_EQ(ctrl.LoadEngine(SIDE_RED, 1, engine, nullptr), 1);
    doc->OnEngineCommandCombo("d");
    g_bOnlineGame = 1;
    doc->OnEngineCommandCombo("eval");
    g_bOnlineGame = 0;
    ctrl.QuitEngine(SIDE_RED);
    doc->OnEngineCommandCombo("nobody hears this");
    const std::vector<std::string> got = TestFolder::received(engine);
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(got.end() - 5, got.end()),
              (std::vector<std::string>{"d", "eval", "info", "quit", "quit"}));
}

// A new game gives each engine its threads and hash; the family forms follow the engine's own
// (unique) name, not the name the user shows for it.
TEST_F(DocEngineCommandsTest, ANewGamesThreadAndHashLinesFollowTheEnginesUniqueName) {
    settings["EngingSet/MultiThreads"] = "1";
    settings["EngingSet/HashSize"] = "0";
    MakeDoc();
    CEngineCtrl& ctrl = doc->Ctrl();
    ctrl.LoadEngine(SIDE_RED, 2, FairyStockfishPath(), nullptr);
    ASSERT_TRUE(ctrl.IsEngineLoaded(1));
    struct Case {
        const char* shown;
        const char* unique;
        const char* threads;  // the line the engine must receive
        const char* absent;   // and the one it must not
    };
    const Case cases[] = {
        {"ggchess by its user", "Fairy-Stockfish", "setoption threads 2", "setoption Threads value 2"},
        {"Fairy", "ggchess 2.0", "setoption Threads value 2", "setoption threads 2"},
        // Case matters: the family's name is written in lower case.
        {"Fairy", "GGChess 2.0", "setoption threads 2", "setoption Threads value 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unique);
        ctrl.ChangePlayers([&](std::array<CPlayer, 2>& cur) {
            cur[1].m_strName = c.shown;
            cur[1].m_strUniqueName = c.unique;
        });
        const std::string log = folder.file(std::string("newgame") + c.unique + ".htm");
        ASSERT_TRUE(ctrl.OpenLog(log, 0));
        ctrl.m_bLog = 1;
        doc->NewGame();
        ctrl.m_bLog = 0;
        const std::string written = folder.read(std::filesystem::path(log).filename().string());
        EXPECT_NE(written.find(c.threads), std::string::npos) << written;
        EXPECT_EQ(written.find(c.absent), std::string::npos) << written;
    }
}

TEST_F(DocEngineCommandsTest, TheCommunicationLogIsTheRecordsOwnWhenThereIsOne) {
    settings["EngingSet/EngineLogFile"] = "EngineLog.htm";
    MakeDoc();
    EXPECT_EQ(doc->CommunicationLogPath(), folder.file("EngineLog.htm"));
    std::filesystem::create_directories(folder.file("v1.2"));
    folder.write("v1.2/game.htm", "<html></html>");
    doc->m_strRecordPath = folder.file("v1.2/game.pgn");
    EXPECT_EQ(doc->CommunicationLogPath(), folder.file("v1.2/game.htm"));
    doc->m_strRecordPath = folder.file("v1.2/other");
    EXPECT_EQ(doc->CommunicationLogPath(), folder.file("EngineLog.htm"));
}

}  // namespace
