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

    // A move was played for the side here, by whoever played it.
    void Moved(int sideIndex);
    // Whether a move has been played for the side here since the game came (a game read from a
    // record file and carried on).
    bool MovedHere(int sideIndex) const;
    // The side's player for the kept header of a record carried on here: the engine that played
    // the side, else the name the header gives it, else the person at the board. A side nobody
    // played here keeps the header's name.
    std::string NameBeside(int sideIndex, const std::string& headerName) const;

private:
    mutable std::mutex m_lock;
    std::string m_engine[2];
    std::string m_given[2];
    bool m_moved[2] = {false, false};
};

// Whether a record's name for the side (1 red, 0 black) names nobody: empty, or the "RedPly" or
// "BlkPly" a record with one name only holds for the other.
bool NamesNobody(int sideIndex, const std::string& name);

}  // namespace play
