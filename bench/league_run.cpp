// A round robin of three fairy-stockfish entries (six games from real openings, 100 ms a move)
// run by the league flow through the control thread. Reported separately: engine loading (the
// busy window's time, with the loader's waits), game set-up (the rest of the time between two
// games), and the per-move overhead of the play itself: the wall time of the games minus the
// engines' thinking time (the used times the records keep), per move. Target where nothing
// prescribes the waits: per-move overhead under 5 % of the thinking time per move.
#include "app/chess_doc.h"
#include "base/config_databases.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "core/records/record.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "play/league/league_files.h"
#include "play/league/league_runner.h"
#include "play/league/league_texts.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

struct Pane : platform::MessageTarget {
    league::LeagueRunner* runner = nullptr;
    platform::LResult OnMessage(platform::Message& m) override { return runner ? runner->OnMessage(m) : 0; }
};

std::string MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorvel-league-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern + "/" : std::string();
}

struct Played {
    double thinkingSeconds = 0;  // both sides' used time of every game
    int moves = 0;
};

// The used times and move counts of the league's records.
Played ReadPlayed(const std::string& scheduleFolder) {
    Played played;
    for (const auto& e : std::filesystem::directory_iterator(*platform::ToOsPath(scheduleFolder))) {
        if (e.path().extension() != ".pgn") continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CChessRecord record;
        auto game = std::make_unique<CChessGame>();
        if (!record.ReadRecord(*game, bytes, e.path().filename().string()).ok) continue;
        played.thinkingSeconds += std::atof(record.m_strRedTime.c_str()) + std::atof(record.m_strBlackTime.c_str());
        played.moves += game->m_nLastPly - 1;
    }
    return played;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Where the league's wall time goes: engine loads (busy window shown), and the games (from the
// end of the second load to the game's result).
struct Phases {
    Clock::time_point busySince, lastLoadEnd;
    double loading = 0, games = 0;
};

void LeagueOfWholeGames(benchmark::State& state) {
    const int moveMs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::string folder = MakeFolder();
        SetProgramFolder(folder);
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        std::filesystem::create_directories(folder + "engines");
        SettingFile settings;
        settings.WriteSettingInt("ChessRule", "AutoRule", 1);
        settings.WriteSettingString("LeagueMatch", "LeaguePath", folder);
        settings.WriteSettingString("LeagueMatch", "LeagueFenFile", folder + "fens.txt");
        settings.WriteSettingInt("LeagueMatch", "bSaveLogFile", 0);
        // The start position and the central cannon: whole games, not end-game mates.
        std::ofstream(folder + "fens.txt") << "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1\n"
                                              "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b - - 1 1\n";
        Pane pane;
        platform::MainBus().Attach(pane);
        CChessDoc::Windows windows;
        windows.control.leaguePane = &pane;
        auto doc = std::make_unique<CChessDoc>(windows, folder + "LOG/");
        CEngineCtrl& ctrl = doc->Ctrl();
        const char* names[] = {"fsf-a", "fsf-b", "fsf-c"};
        ctrl.ChangeEngineList([&](CEngineCtrl::EngineListWords list) {
            for (int i = 0; i < 3; ++i) {
                std::filesystem::create_symlink(QORVEL_FAIRY_STOCKFISH, folder + "engines/" + names[i]);
                CPlayer& p = list.players[i];
                p.m_nType = PLAYER_ENGINE;
                p.m_strPath = std::string("engines/") + names[i];
                p.m_nProtocol = 2;
                p.m_bLeague = 1;
                p.m_strName = p.m_strUniqueName = names[i];
                p.m_strPositionCmd = "position fen";
                p.m_nElo = 2000;
                p.m_nK = 20;
            }
            list.count = list.leagueCount = 3;
        });
        ctrl.SaveEngineList();

        Phases phases;
        league::LeagueServices services;
        services.showBusyWindow = [&phases](bool shown) {
            const Clock::time_point now = Clock::now();
            if (shown) {
                phases.busySince = now;
                return;
            }
            phases.loading += Seconds(now - phases.busySince);
            phases.lastLoadEnd = now;
        };
        services.showResult = [&phases](const league::ResultNotice&) {
            phases.games += Seconds(Clock::now() - phases.lastLoadEnd);
        };
        services.adjustSearchLimits = [moveMs](CTimeCtrl& clocks) {
            clocks.m_nTimeMode = TM_MOVETIME;
            clocks.m_nMoveTime = moveMs;
        };
        league::LeagueRunner runner(
            {doc->Game(), doc->Ctrl(), doc->Clocks(), doc->SearchTimer(), doc->Controller(), folder, services});
        platform::MainBus().Attach(runner);
        pane.runner = &runner;
        doc->StartControlThread();

        const auto start = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(g_csRequest);
            g_nCtrlEvent = 11;
        }
        bool started = false;
        const auto limit = start + std::chrono::minutes(10);
        while (std::chrono::steady_clock::now() < limit) {
            started = started || runner.Running();
            if (started && !runner.Running()) break;
            platform::PumpMessagesWait(1);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const Played played = ReadPlayed(folder + league::kLeagueFolder + league::kRoundRobinFolder);
        state.counters["wall_s"] = wall;
        state.counters["loading_s"] = phases.loading;
        state.counters["setup_s"] = wall - phases.loading - phases.games;
        state.counters["moves"] = played.moves;
        state.counters["think_ms_per_move"] = played.moves ? 1000 * played.thinkingSeconds / played.moves : 0;
        const double overheadMs = played.moves ? 1000 * (phases.games - played.thinkingSeconds) / played.moves : 0;
        state.counters["overhead_ms_per_move"] = overheadMs;
        state.counters["overhead_pct"] =
            played.thinkingSeconds > 0 ? 100 * (phases.games - played.thinkingSeconds) / played.thinkingSeconds : 0;

        doc->StopAll();
        platform::MainBus().Detach(runner);
        doc.reset();
        platform::MainBus().DispatchPending();
        platform::MainBus().Detach(pane);
        CloseConfigDatabases();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

BENCHMARK(LeagueOfWholeGames)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
