// Move-generation benchmark and perft tool.
//   perft                   perft 4 and 5 from the start and two middlegame positions, with speed
//   perft --fen FEN DEPTH   the node count of FEN at DEPTH, printed alone on the last line
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/chess_game.h"
#include "core/fen.h"

namespace {

struct Measured {
    uint64_t nodes;
    double seconds;
};

Measured TimedPerft(CChessGame& game, int depth) {
    auto start = std::chrono::steady_clock::now();
    uint64_t nodes = game.Perft(depth);
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {nodes, elapsed.count()};
}

void Report(const char* name, int depth, const Measured& m) {
    std::printf("%-12s perft %d: %12llu nodes %8.0f ms %8.1f M nodes/s\n", name, depth,
                static_cast<unsigned long long>(m.nodes), m.seconds * 1000, m.nodes / m.seconds / 1e6);
}

int RunSuite(CChessGame& game) {
    const struct {
        const char* name;
        const char* fen;
    } positions[] = {
        {"start", START_FEN},
        // Chinese National Champion 1991, after 30 plies.
        {"middlegame 1", "1r2kab2/4a4/1cn1b2c1/p7p/4R4/2P2rC2/P7P/2N1C4/9/2BAKAB1R w - - 0 1"},
        // 5 Ram Cup Xiangqi Championship 1993, after 41 plies.
        {"middlegame 2", "1n1ak1br1/4a4/4b4/p1p3R1p/7nC/2P1N4/P3P1p2/9/4N4/2BAKAB2 b - - 0 1"},
    };
    uint64_t totalNodes = 0;
    double totalSeconds = 0;
    for (const auto& p : positions) {
        game.Clear();
        if (!SetPosition(p.fen, &game)) return 1;
        for (int depth : {4, 5}) {
            Measured m = TimedPerft(game, depth);
            Report(p.name, depth, m);
            totalNodes += m.nodes;
            totalSeconds += m.seconds;
        }
    }
    std::printf("%-12s          %12llu nodes %8.0f ms %8.1f M nodes/s\n", "total",
                static_cast<unsigned long long>(totalNodes), totalSeconds * 1000, totalNodes / totalSeconds / 1e6);
    return 0;
}

int RunOne(CChessGame& game, const char* fen, const char* depthText) {
    char* end = nullptr;
    long depth = std::strtol(depthText, &end, 10);
    if (*depthText == '\0' || *end != '\0' || depth < 0 || depth > 12) {
        std::fprintf(stderr, "perft: depth must be a number from 0 to 12, not \"%s\"\n", depthText);
        return 2;
    }
    game.Clear();
    if (!SetPosition(fen, &game)) {
        std::fprintf(stderr, "perft: not a valid position: \"%s\"\n", fen);
        return 2;
    }
    Measured m = TimedPerft(game, static_cast<int>(depth));
    Report("position", static_cast<int>(depth), m);
    std::printf("%llu\n", static_cast<unsigned long long>(m.nodes));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto game = std::make_unique<CChessGame>();
    if (argc == 1) return RunSuite(*game);
    if (argc == 4 && std::string(argv[1]) == "--fen") return RunOne(*game, argv[2], argv[3]);
    std::fprintf(stderr, "usage: perft [--fen FEN DEPTH]\n");
    return 2;
}
