#pragma once
// A league run headless through the real control thread: the document of the control tests,
// the league flow as the league pane's message target, engine-list entries for the
// participants and the league settings in the program folder.
#include "control/control_fixture.h"

#include "common/gbk_text.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "core/records/record.h"
#include "engine/engine_timings.h"
#include "league/league_runner.h"
#include "league/league_texts.h"
#include "platform/codepage.h"
#include "platform/file_names.h"

#include <filesystem>
#include <memory>

namespace league_test {

using namespace control_test;

struct Entry {
    std::string name;
    std::string path;  // as the engine list keeps it
    int protocol = PROTOCOL_UCCI;
};

class LeagueGameTest : public ControlTest {
protected:
    // The league pane the control thread sends to; it hands on to the runner once it exists.
    struct Pane : platform::MessageTarget {
        league::LeagueRunner* runner = nullptr;
        platform::LResult OnMessage(platform::Message& m) override { return runner ? runner->OnMessage(m) : 0; }
    };

    void SetUp() override {
        // A league starts its engines for every game: on a machine busy with other work an engine
        // at the lowest priority may miss the load's waits, so these run at normal priority and
        // are given far longer.
        savedEngineTimings = engine::engineTimings();
        engine::engineTimings().lowPriority = false;
        engine::engineTimings().loadIdleFailPolls = 1200;
        ControlTest::SetUp();
        platform::MainBus().Attach(pane);
    }
    void TearDown() override {
        EndDocument();
        runner.reset();
        platform::MainBus().Detach(pane);
        ControlTest::TearDown();
        engine::engineTimings() = savedEngineTimings;
    }
    engine::EngineTimings savedEngineTimings;
    void AddWindows(CChessDoc::Windows& windows) override { windows.control.leaguePane = &pane; }

    // A fairy-stockfish entry under its own file name in the program folder.
    Entry Stockfish(const std::string& name) {
        std::filesystem::create_directories(folder.path() + "engines");
        const std::string rel = "engines/" + name;
        std::filesystem::create_symlink(FairyStockfishPath(), folder.path() + rel);
        return {name, rel, PROTOCOL_UCCI};
    }

    // The participants become the league-flagged entries of the engine list, then the league's
    // settings are written and the runner made.
    void Prepare(const std::vector<Entry>& entries, int mode = 0, int cycles = 1) {
        CEngineCtrl& ctrl = doc->Ctrl();
        ctrl.ChangeEngineList([&](CEngineCtrl::EngineListWords list) {
            for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
                CPlayer& p = list.players[i];
                p = CPlayer();
                p.m_nType = PLAYER_ENGINE;
                p.m_strPath = entries[i].path;
                p.m_nProtocol = entries[i].protocol;
                p.m_bLeague = 1;
                p.m_strName = p.m_strUniqueName = entries[i].name;
                p.m_strPositionCmd = "position fen";
                p.m_nElo = 2000;
                p.m_nK = 20;
            }
            list.count = list.leagueCount = static_cast<int>(entries.size());
        });
        ctrl.SaveEngineList();
        SettingFile settings;
        settings.WriteSettingString("LeagueMatch", "LeaguePath", folder.path());
        settings.WriteSettingString("LeagueMatch", "LeagueFenFile", folder.path() + "fens.txt");
        settings.WriteSettingString("LeagueMatch", "LeagueEvent", "Headless");
        settings.WriteSettingInt("LeagueMatch", "bSaveLogFile", 1);
        settings.WriteSettingInt("LeagueMatch", "nLMStyle", mode);
        settings.WriteSettingInt("LeagueMatch", "nCycle", cycles);

        league::LeagueServices services;
        services.askSettings = [this](league::LeagueSettings& s) { return runnerSettings ? runnerSettings(s) : true; };
        services.adjustSearchLimits = [this](CTimeCtrl& clocks) {
            if (leagueClock) return;
            clocks.m_nTimeMode = TM_DEPTH;
            clocks.m_nDepth = depth;
        };
        services.openReport = [this](const std::string& path) { opened.push_back(path); };
        services.shutDownComputer = [this] { ++shutdowns; };
        services.showResult = [this](const league::ResultNotice& n) {
            notices.push_back(n);
            if (onResult) onResult();
        };
        services.showPane = [this] { ++paneShown; };
        services.showTimeControl = [this](const std::string& text) { timeControls.push_back(text); };
        services.showBusyWindow = [this](bool shown) { busyShown += shown ? 1 : 0; };
        services.chooseParticipants = [this](std::vector<CPlayer>& chosen) {
            chosen = managerChoice;
            return !chosen.empty();
        };
        // What the pane would show when the game's engines are up: the title is set last.
        services.stateChanged = [this] { paneOpening = runner->Snapshot().info.openingNumber; };
        services.setTitle = [this](const std::string& path) { titles.push_back({path, paneOpening}); };
        runner = std::make_unique<league::LeagueRunner>(league::LeagueParts{
            doc->Game(), doc->Ctrl(), doc->Clocks(), doc->SearchTimer(), doc->Controller(), folder.path(), services});
        platform::MainBus().Attach(*runner);
        pane.runner = runner.get();
    }
    // The league's draw rule with a score bound no evaluation short of a mate reaches: a game still
    // open after so many moves of each side is drawn instead of running on to the natural move
    // limit. A test that steps in at a ply (a pause, a close) must find the game still under way
    // there, however fast the engines answer at their small depth and however late the test
    // thread is woken: such a game runs for far more moves than the test waits for.
    static void DrawAfterMoves(int moves) {
        SettingFile settings;
        settings.WriteSettingInt("LeagueMatch", "bAutoDraw", 1);
        settings.WriteSettingInt("LeagueMatch", "DrawRound", moves);
        settings.WriteSettingInt("LeagueMatch", "DrawScore", 10000);
    }
    void WriteOpenings(const std::vector<std::string>& fens) {
        std::string text;
        for (const auto& f : fens) text += f + "\r\n";
        folder.write("fens.txt", text);
    }
    // Asks the control thread for a league request as the menus do.
    static void Ask(int request) { Request(g_nCtrlEvent, request); }
    bool WaitForLeagueEnd(std::chrono::milliseconds limit = 240s) {
        return PumpUntil([&] { return started && !runner->Running(); }, limit);
    }
    void StartFromFiles() {
        doc->StartControlThread();
        Ask(11);
        ASSERT_TRUE(PumpUntil([&] { return runner->Running() || !prompter.Asked().empty(); }));
        started = true;
    }

    std::string ScheduleFolder(const char* name) { return folder.path() + league::kLeagueFolder + name; }
    std::string ReportText(const char* schedule, const char* report) {
        const std::string gbk = ScheduleFolder(schedule) + report;
        return ReadBytes(*platform::ToOsPath(gbk));
    }
    std::vector<std::filesystem::path> GameFiles(const char* schedule) {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(*platform::ToOsPath(ScheduleFolder(schedule))))
            if (e.path().extension() == ".pgn") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // The record reads back and its moves replay legally; its result code.
    int ReplayRecord(const std::filesystem::path& file) {
        CChessRecord record;
        auto game = std::make_unique<CChessGame>();
        const auto read = record.ReadRecord(*game, ReadBytes(file), file.filename().string());
        EXPECT_TRUE(read.ok) << file << read.error;
        while (game->m_nPly > 1) game->UndoMove();
        while (game->m_nPly < game->m_nLastPly) {
            const MOVE m = static_cast<MOVE>(game->m_history[game->m_nPly] & 0xFFFF);
            EXPECT_EQ(game->GetMoveFlags(m) & (MF_ILLEGAL | MF_SUICIDE), 0u) << file;
            game->MakeMove(m);
        }
        return record.m_nResult;
    }
    std::string Sql(const std::string& query) { return Sqlite3(folder.path() + "engines.db", query); }

    Pane pane;
    std::unique_ptr<league::LeagueRunner> runner;
    std::vector<std::string> opened;
    std::vector<league::ResultNotice> notices;
    std::function<void()> onResult;  // at a game's result, while its game is still on the board
    int depth = 3;
    bool leagueClock = false;  // the engines play on the league's own clocks, not to a depth
    int shutdowns = 0;
    int paneShown = 0;
    int busyShown = 0;                      // the busy window goes up once per game whose engines load
    std::vector<std::string> timeControls;  // the status bar's texts, one per game started
    std::function<bool(league::LeagueSettings&)> runnerSettings;  // the settings dialog's part
    std::vector<CPlayer> managerChoice;                           // the engine manager's part: the engines ticked on OK
    struct Title {
        std::string recordPath;
        int paneOpening = 0;  // the opening the pane showed then
    };
    std::vector<Title> titles;  // one per game whose engines were loaded
    int paneOpening = -1;
    bool started = false;
};

}  // namespace league_test
