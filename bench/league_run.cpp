// A round robin of three fairy-stockfish entries (six games from real openings, 100 ms a move)
// run by the league flow through the control thread. Reported separately: engine loading (the
// busy window's time, with the loader's waits), game set-up (the rest of the time between two
// games), and the per-move overhead of the play itself: the wall time of the games minus the
// engines' thinking time (the used times the records keep), per move. Target: under 5 % of the
// thinking time per move (an engine that answers by itself is not waited on after its answer).
// The engines run behind thinking_stamps, which writes down how long each really thought for a
// move; set against the time the clock charged for that move: the excess, median and maximum
// (targets: under 5 ms and under 50 ms).
#include "app/chess_doc.h"
#include "base/config_databases.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "core/records/record.h"
#include "league/league_files.h"
#include "league/league_runner.h"
#include "league/league_texts.h"
#include "platform/file_names.h"
#include "platform/messages.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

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

// The clock's charge against the engine's own thinking, move by move.
struct ChargeExcess {
    std::string stampsFolder;
    std::map<std::string, std::size_t> linesRead;  // per engine: its stamps taken so far
    std::vector<double> excessMs;
    int unmatched = 0;  // answers and charged moves that did not pair up

    // The thinking times an engine's stamps file gained since the last call, in milliseconds.
    std::vector<double> NewThinking(const std::string& engine) {
        std::ifstream in(stampsFolder + engine + ".txt");
        std::vector<double> all;
        for (long long us; in >> us;) all.push_back(us / 1000.0);
        std::size_t& read = linesRead[engine];
        std::vector<double> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(read, all.size())), all.end());
        read = all.size();
        return fresh;
    }
    // The game just ended: each side's charged moves in order against its engine's answers.
    void GameEnded(const CChessGame& game, const std::string& redEngine, const std::string& blackEngine) {
        std::vector<double> charged[2];
        int side = game.m_nStartSide >> 5 & 1;
        for (int ply = 1; ply < game.m_nLastPly; ++ply, side = 1 - side) charged[side].push_back(game.m_moveTime[ply]);
        const std::vector<double> thought[2] = {NewThinking(blackEngine), NewThinking(redEngine)};
        for (int s = 0; s < 2; ++s) {
            const std::size_t n = std::min(charged[s].size(), thought[s].size());
            for (std::size_t i = 0; i < n; ++i) excessMs.push_back(charged[s][i] - thought[s][i]);
            unmatched += static_cast<int>(std::max(charged[s].size(), thought[s].size()) - n);
        }
    }
    double Median() {
        if (excessMs.empty()) return 0;
        std::vector<double> sorted = excessMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double Max() const { return excessMs.empty() ? 0 : *std::max_element(excessMs.begin(), excessMs.end()); }
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Where the league's wall time goes: engine loads (busy window shown), and the games (from the
// end of the second load to the game's result).
struct Phases {
    Clock::time_point busySince, lastLoadEnd;
    double loading = 0, games = 0;
};

void LeagueOfWholeGames(benchmark::State& state) {
    const int moveMs = static_cast<int>(state.range(0));
    state.SetLabel("goal: charged_over_thought median < 5 ms, max < 50 ms; overhead_pct < 5");
    for (auto _ : state) {
        const std::string folder = MakeFolder();
        SetProgramFolder(folder);
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        std::filesystem::create_directories(folder + "engines");
        std::filesystem::create_directories(folder + "stamps");
        setenv("THINKING_STAMPS_DIR", (folder + "stamps").c_str(), 1);
        setenv("THINKING_STAMPS_ENGINE", QORVEL_FAIRY_STOCKFISH, 1);
        ChargeExcess excess;
        excess.stampsFolder = folder + "stamps/";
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
                std::filesystem::create_symlink(QORVEL_THINKING_STAMPS, folder + "engines/" + names[i]);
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
        services.showResult = [&phases, &excess, &doc](const league::ResultNotice&) {
            phases.games += Seconds(Clock::now() - phases.lastLoadEnd);
            const CEngineCtrl& ctrl = doc->Ctrl();
            excess.GameEnded(doc->Game(), ctrl.CurrentPlayer(1).m_strName, ctrl.CurrentPlayer(0).m_strName);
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
        const double thinkMs = played.moves ? 1000 * played.thinkingSeconds / played.moves : 0;
        const double overheadMs = played.moves ? 1000 * (phases.games - played.thinkingSeconds) / played.moves : 0;
        state.counters["overhead_ms_per_move"] = overheadMs;
        state.counters["charged_over_thought_median_ms"] = excess.Median();
        state.counters["charged_over_thought_max_ms"] = excess.Max();
        state.counters["charged_moves"] = static_cast<double>(excess.excessMs.size());
        state.counters["unpaired_moves"] = excess.unmatched;
        state.counters["think_ms_per_move"] = thinkMs;
        state.counters["overhead_pct"] = thinkMs > 0 ? 100 * overheadMs / thinkMs : 0;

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
