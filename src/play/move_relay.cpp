#include "play/move_relay.h"

#include <algorithm>
#include <cstdio>

#include "core/chess_game.h"
#include "core/notation.h"
#include "platform/blocking_socket.h"
#include "platform/timings.h"

namespace play {

std::string PlatformMoveText(MOVE move, const std::string& suffix) {
    const std::string iccs = MoveToIccs(move);
    auto file = [](char letter) { return static_cast<char>(letter - 0x31); };  // a..i -> 0..8
    auto rank = [](char digit) { return static_cast<char>(digit + 0x31); };    // 0..9 -> a..j
    std::string text;
    text += file(iccs[0]);
    text += rank(iccs[1]);
    text += '-';
    text += file(iccs[2]);
    text += rank(iccs[3]);
    text += ' ';
    return text + suffix;
}

std::string JudgeLine(JudgeClaim claim, const std::string& suffix) {
    char line[50];
    std::snprintf(line, sizeof line, claim == JudgeClaim::DrawByRule ? "judge %s 6 bpi" : "judge %s 4 opa",
                  suffix.c_str());
    return line;
}

int RelayedQuietPlies(const CChessGame& game, int linkPly) {
    // The quiet plies the relay has seen (the entry at linkPly is the one of the move not yet
    // made, 0 in a record extended at its end), less one, less the checks among them: checks
    // do not count towards the move limit.
    if (linkPly < 0 || linkPly >= MAX_PLIES) return 0;
    const int quiet = std::max(0, game.m_quietPlies[linkPly] - 1);
    int counted = quiet;
    for (int k = 0; k < quiet && linkPly - k >= 0; ++k) {
        if ((game.m_history[linkPly - k] >> 24) != 0) --counted;
    }
    return counted;
}

std::optional<JudgeClaim> ClaimAgainstMove(const CChessGame& game, MOVE move, int linkPly, int naturalLimitPlies) {
    if (linkPly >= 0 && linkPly < MAX_PLIES && RelayedQuietPlies(game, linkPly) >= naturalLimitPlies - 1)
        return JudgeClaim::DrawByRule;
    for (int i = 0; i < game.m_nMoves; ++i) {
        if ((game.m_moves[i] & 0xFFFF) != move) continue;
        if (game.m_moves[i] & (MF_CHASEBAN | MF_BANNED)) return JudgeClaim::OpponentBreaksRule;
        if (game.m_moves[i] & MF_REPEAT) return JudgeClaim::DrawByRule;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string LanMoveLine(MOVE move) { return "4 " + MoveToIccs(move) + "\r\n"; }

std::string LanGameOverLine(int result) { return "gameover 0 " + std::to_string(result) + "\r\n"; }

bool SendLanLine(platform::BlockingSocket& socket, const std::string& line, std::string* error) {
    try {
        socket.Send(line, platform::programTimings().lan.sendTimeoutS);
        return true;
    } catch (const platform::BlockingSocketException& e) {
        if (error != nullptr) *error = e.GetErrorMessage();
        return false;
    }
}

Point LinkSquarePoint(int square, const LinkGrid& grid, int linkSide) {
    int index = (SquareRow(square) - 3) * 9 + (SquareColumn(square) - 3);
    if (linkSide == 0) index = 89 - index;
    return {(index % 9) * grid.vw + grid.vx, (index / 9) * grid.vw + grid.vy};
}

bool RelayInStep(int linkPly, int plyAfterMove) { return linkPly == plyAfterMove - 1; }

}  // namespace play
