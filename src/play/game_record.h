#pragma once
// The record of a game being played: the summary written under the verdict at its end, the
// header written with it, and the automatic saving into the LOG folder after every move.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "play/play_clock.h"

class CChessGame;
class CChessRecord;

namespace play {

// The score shown under the verdict ("红方分数"): the last move's score, from red's side as the
// game keeps it. After a loss on time a last score of 0 means the engine never answered, so the score of the
// move before is shown instead.
int FinalScore(const CChessGame& game, const std::string& verdict);

// Red's and black's thinking times in link play, summed from the recorded move times: moves in
// pairs from the first, the first of each pair the start side's, up to the pair of the last move.
struct SideTimes {
    int red = 0;
    int black = 0;
};
SideTimes MoveTimeTotals(const CChessGame& game);

// Appends the score and time summary to the verdict, keeping the verdict text's capacity.
std::string AppendSummary(const std::string& verdict, int score, const SideTimes& times);

// The header's TimeControl tag from the clock's settings: modes 2 (per move), 32 (periods) and
// 64 (base time) have one; others leave it empty.
std::string TimeControlText(const ClockValues& clock);

struct HeaderPlayers {
    std::string red;  // display names, GBK
    std::string black;
    int redUsed = 0;  // used time in milliseconds
    int blackUsed = 0;
    ClockValues timeControl;
};

// Clears header and fills Date (local date of `now`), Red, Black, RedTime, BlackTime and
// TimeControl for the game being played.
void FillGameHeader(CChessRecord& header, const HeaderPlayers& players, std::time_t now);

class GamePlayers;

// The header a record keeps (read from a file, or saved before) once the game was carried on
// here: Red and Black name who played each side on, the engine or the person, where the header
// names nobody or an engine played it (GamePlayers::NameBeside); RedTime and BlackTime are the
// times used; an empty TimeControl becomes the clock's. The rest stays as it was.
void NameCarriedOnGame(CChessRecord& header, const GamePlayers& players, const SideTimes& used,
                       const ClockValues& clock);

// Saves the running game as PGN in the LOG folder after each move. Each game gets a file of its
// own, named by the local time of its first save ("%Y.%m.%d %H.%M.%S.pgn"); a name already
// taken (two games within one second, or a file left from before) gets " (2)", " (3)", ...
// so no other game's file is ever overwritten. A new file is started at a game's first move,
// after NewGame, and whenever the game saved is not the one saved last (another start position,
// or a move before the newest that differs from the saved game's, as when a game loaded from a
// file is continued); a take-back followed by another move stays in the game's file.
class GameAutoSaver {
public:
    // logFolder: GBK, ending in "/"; made when it does not exist.
    explicit GameAutoSaver(std::string logFolder);

    // The next save starts a new file.
    void NewGame() { m_path.clear(); }

    // Writes the game with header (result code `result`). False with a reason in *error when the
    // folder or file cannot be written; the game's file name stays unset until a save succeeds.
    bool Save(const CChessGame& game, CChessRecord& header, int result, std::time_t now, std::string* error);

    // GBK path of the running game's file; empty before its first successful save.
    const std::string& Path() const { return m_path; }

private:
    std::string MakePath(std::time_t now) const;
    bool SameGameAsSaved(const CChessGame& game) const;
    bool FirstMoveSaved(const CChessGame& game) const;

    std::string m_folder;
    std::string m_path;
    // The game last saved to m_path: its start position and moves.
    std::uint64_t m_savedStartKey = 0;
    std::vector<std::uint16_t> m_savedMoves;
};

}  // namespace play
