// Garbled engine output through the interpreter and the answer logic, under the sanitizers:
// whatever an engine prints, nothing reads or writes out of bounds, the record table stays
// within its size, and every answer is a move on the board, kNoMove or 0.
#include "base/shared_words.h"
#include "control/engine_wait.h"

#include "base/config_databases.h"
#include "base/program_folder.h"
#include "core/fen.h"
#include "platform/recording_target.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <thread>

namespace {

const char* const kPositions[] = {
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1",
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b - - 0 1",
    "3k5/4R4/3R5/9/9/9/9/9/9/4K4 b - - 0 1",
};
const char* const kWords[] = {"info",       "depth",    "seldepth", "score",      "cp",     "mate",   "pv",
                              "multipv",    "currmove", "time",     "nodes",      "nps",    "tbhits", "lowerbound",
                              "upperbound", "bestmove", "ponder",   "nobestmove", "(none)", "null",   "0000",
                              "a1a1",       "draw",     "resign",   "readyok",    "string"};

std::string RandomToken(std::mt19937& random) {
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> any(0, 255);
    switch (kind(random)) {
        case 0:
        case 1:
            return kWords[random() % std::size(kWords)];
        case 2: {  // a move, on the board or off it
            std::string m(4, ' ');
            for (int i = 0; i < 4; ++i)
                m[i] = static_cast<char>((i % 2 ? '0' : 'a') + static_cast<int>(random() % 14) - 2);
            return m;
        }
        case 3:
            return std::to_string(static_cast<long long>(random()) - (1LL << 31));
        case 4:
            return "99999999999";
        default: {
            std::string bytes(random() % 6, ' ');
            for (char& c : bytes) c = static_cast<char>(any(random));
            return bytes;
        }
    }
}

TEST(EngineOutputFuzz, AnyLineIsHandledWithinBounds) {
    std::string folder = (std::filesystem::temp_directory_path() / "qorvel-fuzz-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    SetProgramFolder(folder);
    platform::MainBus().SetGuiThread(std::this_thread::get_id());
    platform::RecordingTarget frame, pane;
    platform::MainBus().Attach(frame);
    platform::MainBus().Attach(pane);
    {
        CEngineCtrl ctrl;
        ctrl.m_cur[1].m_nProtocol = 1;
        ctrl.m_cur[0].m_nProtocol = 2;
        control::WaitServices services;
        services.mainFrame = &frame;
        services.analysisPane = &pane;
        auto game = std::make_unique<CChessGame>();
        std::string position;
        control::WaitContext context{game.get(), &ctrl, &position, nullptr, &services};
        std::mt19937 random(20161224);
        const int states[] = {0, 3, 4, 5, 6, 7, 15, 16, 21, 22};
        for (int round = 0; round < 400; ++round) {
            const char* fen = kPositions[round % std::size(kPositions)];
            SetPosition(fen, game.get());
            position = std::string("position fen ") + fen;
            ctrl.m_nCmdSide = game->m_nSide;
            ctrl.m_nEngineSides = game->m_nSide;
            ctrl.m_bPonder = static_cast<int>(random() % 2);
            g_nCtrlState = states[random() % std::size(states)];
            g_bDrawArrow = static_cast<int>(random() % 2);
            g_bTimeUp = static_cast<int>(random() % 2);
            int answer = 0, ponder = 0, marked = static_cast<int>(random() % 2 ? random() & 0xFFFF : 0);
            control::EngineWait wait(context, game->m_board, SideIndex(game->m_nSide), &answer, &ponder, &marked);
            for (int n = 0; n < 40; ++n) {
                std::string line = random() % 3 ? "info " : "bestmove ";
                for (int t = random() % 30; t > 0; --t) line += RandomToken(random) + (random() % 8 ? " " : "");
                if (wait.HandleLine(line)) break;
            }
            ASSERT_LE(g_engineInfo.Count(), EngineInfoTable::kMaxRecords);
            for (int m : {answer, ponder}) {
                bool onBoard =
                    m == 0 || m == kNoMove ||
                    (game->m_board[m >> 8 & 0xFF] >= 0 && (m >> 8 & 15) >= 3 && (m >> 8 & 15) <= 11 && (m >> 12) >= 3 &&
                     (m >> 12) <= 12 && (m & 15) >= 3 && (m & 15) <= 11 && (m >> 4 & 15) >= 3 && (m >> 4 & 15) <= 12);
                ASSERT_TRUE(onBoard) << m;
            }
            platform::MainBus().DispatchPending();
        }
    }
    platform::MainBus().Detach(frame);
    platform::MainBus().Detach(pane);
    g_nCtrlState = g_bDrawArrow = g_bTimeUp = 0;
    CloseConfigDatabases();
    SetProgramFolder("");
    std::filesystem::remove_all(folder);
}

}  // namespace
