#pragma once
// Reading one record file in a builder run: the reader's tests that accept or reject a game, and
// what each kind of run takes from an accepted game. Runs on the run's reading threads: it uses
// only the game and record it is given.
#include <cstdint>
#include <string>
#include <vector>

#include "book/book_move.h"
#include "book/builder_settings.h"

class CChessGame;
class CChessRecord;

// One move of a kept game as the book writer receives it. The outcome is +1 win, 0 draw, -1 loss
// for the side that plays the move; ply 1 is the game's first move.
struct BookOccurrence {
    BookKey key;
    BookKey mirrorKey;
    std::uint16_t move;
    std::uint16_t mirrorMove;
    std::int16_t outcome;
    std::int16_t ply;
};

// What a game-database run stores of a game (names as UTF-8, blobs as the tables hold them).
struct DjkGame {
    std::string redUtf8;
    std::string blackUtf8;
    double date = 0;
    std::string fenBlob;
    std::string moveBlob;
    std::vector<std::uint64_t> keys;  // key of the position before each move
    std::vector<std::uint16_t> moves;
};

// Why a game was not accepted.
enum class GameDrop {
    NONE,
    UNREADABLE,  // the file cannot be read, or the reader refused the game or read it only up to a
                 // move that breaks the rules
    NO_RESULT,   // the game has no result, and games without one are not taken as draws
    FILTERED,    // too few moves, or a name the run leaves out
};

// A game as read on a reading thread, handed to the run in the files' order.
struct GameReading {
    std::string path;         // how the run's reports name the game (GameSource::name)
    int number = 1;           // the game's number in its file
    std::string md5;          // of the game's bytes, empty when unreadable
    bool readFailed = false;  // the reader refused the game (it goes to "err.txt")
    GameDrop drop = GameDrop::NONE;
    int result = 0;  // 1 red won, 2 draw, 3 black won: accepted; 0 rejected
    int moves = 0;
    bool kept = false;  // an accepted game that the run's line test and type keep
    std::vector<BookOccurrence> occurrences;
    DjkGame djk;
    std::vector<std::string> uploadLines;
};

struct GameSource;

// Reads a game into game and record and applies the reader's tests; the result code of an
// accepted game (the game then stands at its start position), else 0 and reading.drop tells why.
// A game the reader refuses sets reading.readFailed. reading.md5 is filled either way.
int ReadGameLine(const GameSource& source, const BookBuildSettings& settings, CChessGame& game, CChessRecord& record,
                 GameReading& reading);

// The run keeps an accepted game of `moves` moves: it has at least m_nLeastMoves moves and its
// result fits the type (2 red wins only, 3 black wins only, 1 and 5 every result).
bool KeepsGame(const BookBuildSettings& settings, int result, int moves);

// The moves a book run takes from a game at its start position: plies 1 to the ply limit, never
// the game's last move, each with the keys of the position before it.
std::vector<BookOccurrence> BookOccurrences(const CChessGame& game, int moves, int result, int pickUpPly);
