// The controller's overhead per engine move, with an engine that answers at once: the answer
// line is handed to the wait as the loop hands it on, and the move is decoded, checked against
// the position's legal moves and handed on. The engine's own time and the pipe are not counted.
#include "base/config_databases.h"
#include "base/program_folder.h"
#include "base/shared_words.h"
#include "control/engine_wait.h"
#include "core/fen.h"
#include "platform/messages.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <thread>

namespace {

const char* const kStart = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

struct Controller {
    Controller() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorvel-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data()) ? pattern : std::string();
        SetProgramFolder(folder);
        ctrl = std::make_unique<CEngineCtrl>();
        ctrl->m_cur[1].m_nProtocol = 1;
        ctrl->m_cur[1].m_nPipeIndex = 1;
        ctrl->m_nCmdSide = SIDE_RED;
        ctrl->m_nEngineSides = SIDE_RED;
        game = std::make_unique<CChessGame>();
        SetPosition(kStart, game.get());
        // This thread plays the control thread: the GUI thread is elsewhere.
        platform::MainBus().SetGuiThread(std::thread::id());
    }
    ~Controller() {
        ctrl.reset();
        CloseConfigDatabases();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::unique_ptr<CEngineCtrl> ctrl;
    std::unique_ptr<CChessGame> game;
};

void Answer(benchmark::State& state, const std::vector<std::string>& lines) {
    Controller c;
    control::WaitServices services;
    std::string position = std::string("position fen ") + kStart;
    control::WaitContext context{c.game.get(), c.ctrl.get(), &position, nullptr, &services};
    int handedOn = 0;
    for (auto _ : state) {
        int answer = 0, ponder = 0, marked = 0;
        control::EngineWait wait(context, c.game->m_board, 1, &answer, &ponder, &marked);
        for (const std::string& line : lines) wait.HandleLine(line);
        if (!(c.game->GetMoveFlags(static_cast<MOVE>(answer)) & (MF_ILLEGAL | MF_SUICIDE))) handedOn = answer;
        benchmark::DoNotOptimize(handedOn);
    }
    state.SetLabel(handedOn ? "legal answer" : "NO ANSWER");
}

void BM_BestMoveToHandedOnMove(benchmark::State& state) { Answer(state, {"bestmove h2e2 ponder h9g7"}); }
BENCHMARK(BM_BestMoveToHandedOnMove)->Unit(benchmark::kMicrosecond);

// The same with a typical search's last lines before the answer (no analysis pane open).
void BM_InfoLinesAndBestMove(benchmark::State& state) {
    Answer(
        state,
        {"info depth 18 seldepth 24 multipv 1 score cp 35 nodes 2500000 nps 1800000 time 1400 pv h2e2 h9g7 h0g2 i9h9",
         "info depth 19 currmove h2e2 currmovenumber 1",
         "info depth 19 seldepth 26 multipv 1 score cp 31 nodes 4800000 nps 1800000 time 2600 pv h2e2 h9g7 h0g2 i9h9",
         "bestmove h2e2 ponder h9g7"});
}
BENCHMARK(BM_InfoLinesAndBestMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
