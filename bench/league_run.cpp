// A round robin of three fairy-stockfish entries (six short games from end-game openings, a
// fixed time per move) run by the league flow through the control thread. Reported: the wall
// time from the league's start to its end, the engines' thinking time (the used times the
// games' records keep) and their ratio, which counts every cost of the league itself: engine
// start-up, game set-up, booking, files and the waits between moves.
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

// Both sides' used seconds from the headers of the league's records.
double ThinkingSeconds(const std::string& scheduleFolder) {
    double seconds = 0;
    for (const auto& e : std::filesystem::directory_iterator(*platform::ToOsPath(scheduleFolder))) {
        if (e.path().extension() != ".pgn") continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CChessRecord record;
        auto game = std::make_unique<CChessGame>();
        if (!record.ReadRecord(*game, bytes, e.path().filename().string()).ok) continue;
        seconds += std::atof(record.m_strRedTime.c_str()) + std::atof(record.m_strBlackTime.c_str());
    }
    return seconds;
}

void LeagueOfShortGames(benchmark::State& state) {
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
        std::ofstream(folder + "fens.txt") << "3ak4/9/9/9/9/9/9/9/4R4/4K4 w - - 0 1\n"
                                              "3k5/9/9/9/5PR2/9/9/9/9/4K4 w - - 0 1\n";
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

        league::LeagueServices services;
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
        const double thinking = ThinkingSeconds(folder + league::kLeagueFolder + league::kRoundRobinFolder);
        state.counters["wall_s"] = wall;
        state.counters["thinking_s"] = thinking;
        state.counters["ratio"] = thinking > 0 ? wall / thinking : 0;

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

BENCHMARK(LeagueOfShortGames)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
