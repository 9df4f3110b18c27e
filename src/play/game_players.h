#pragma once
// Who played each side of the running game, for the header of its saved record: the engine that
// made the side's moves, else the name the game came with (the record it was read from, the LAN
// peer), else the person at the board. The engine loaded is not a player by being loaded: a side
// the user moved for is the user's. Written by the control thread as moves are played and by the
// document at a new game; read by both when the game is saved.
#include <mutex>
#include <string>

namespace play {

// The name of the person at the board, as the board shows it beside a side no engine plays.
inline constexpr const char* kHumanPlayerName = "Player";

class GamePlayers {
public:
    // Nobody has played yet and the game came with no names.
    void NewGame();
    // The names the game came with, GBK; an empty one leaves that side to who plays it, and so do
    // "RedPly" and "BlkPly", which a record read with one name only holds for the other.
    void SetGivenNames(const std::string& red, const std::string& black);
    // An engine made a move for the side (1 red, 0 black).
    void EnginePlayed(int sideIndex, const std::string& engineName);
    // Who has played the side so far: the engine, else the name the game came with; empty when
    // only the person at the board has.
    std::string PlayedBy(int sideIndex) const;
    // The engine that has played the side; empty when none has.
    std::string EngineOf(int sideIndex) const;
    // The side's player for the record header.
    std::string Name(int sideIndex) const;

private:
    mutable std::mutex m_lock;
    std::string m_engine[2];
    std::string m_given[2];
};

}  // namespace play
