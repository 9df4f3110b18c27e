#pragma once
// Small fixtures shared by the play tests: games set up from FEN, a clock whose answers the test
// sets, the verdict texts written in UTF-8 and turned into the program's GBK.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/codepage.h"
#include "play/play_clock.h"

namespace play::testing {

inline std::unique_ptr<CChessGame> GameFrom(const std::string& fen) {
    auto game = std::make_unique<CChessGame>();
    game->Clear();
    EXPECT_EQ(SetPosition(fen.c_str(), game.get()), 1) << fen;
    return game;
}

// Plays a coordinate move with its notation, as the move handler does, and returns the
// captured piece id.
inline int Play(CChessGame& game, const char* iccs) {
    const MOVE move = IccsToMove(iccs);
    EXPECT_TRUE(game.IsPseudoLegal(move)) << iccs;
    const std::string notation = MoveToChinese(move, game.m_board);
    std::copy_n(notation.data(), 8, game.m_notation[game.m_nPly]);
    return game.MakeMove(move);
}

class FakeClock : public PlayClock {
public:
    bool overstepped = false;
    int charge = 0;
    bool running = false;
    ClockValues values;
    std::vector<std::string> calls;

    ClockValues Values() const override { return values; }
    void AddUsedTime(int side, int ms) override {
        values.used[side] += ms;
        calls.push_back("used " + std::to_string(side) + " " + std::to_string(ms));
    }
    void ResetSpentTotals() override {
        values.spent[0] = values.spent[1] = 0;
        calls.push_back("reset spent");
    }
    void ResetTotals() override {
        values.spent[0] = values.spent[1] = values.used[0] = values.used[1] = 0;
        calls.push_back("reset totals");
    }
    void StopDisplays() override { calls.push_back("stop displays"); }
    void HoldDisplays() override { calls.push_back("hold displays"); }
    void MoveSentToPeer(int mover) override { calls.push_back("sent " + std::to_string(mover)); }

    bool ChargeMove(int mover, int& elapsed) override {
        calls.push_back("charge " + std::to_string(mover));
        elapsed = charge;
        values.spent[mover] += charge;
        values.used[mover] += charge;
        return overstepped;
    }
    void BeginPeriodAt(int lastPly) override { calls.push_back("period " + std::to_string(lastPly)); }
    void SwitchClock(int mover, int& elapsed) override {
        calls.push_back("switch " + std::to_string(mover));
        elapsed = charge;
        values.spent[mover] += charge;
        values.used[mover] += charge;
    }
    void StopClock(int side) override {
        calls.push_back("stop " + std::to_string(side));
        running = false;
    }
    void StartClock(int side) override {
        calls.push_back("start " + std::to_string(side));
        running = true;
    }
    bool Running() const override { return running; }
};

}  // namespace play::testing
