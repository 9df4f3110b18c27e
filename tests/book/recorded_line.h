#pragma once
// Games of a PGN collection read with the record reader, kept as the compact lines that adding
// a game to a book reads.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "book/book_slot.h"
#include "core/chess_game.h"

struct RecordedLine {
    std::vector<std::uint32_t> history;
    std::vector<BookKey> keys, mirrorKeys;
    int startSide = SIDE_RED;
    int lastPly = 1;

    // The recorded line of a game the reader filled.
    static RecordedLine Of(const CChessGame& game);
    BookGameLine View() const { return {startSide, lastPly, history.data(), keys.data(), mirrorKeys.data()}; }
};

// Every game of the PGN file, read one after the other into `game`; `each` sees the game read.
void ReadPgnCollection(const std::string& path, CChessGame& game, const std::function<void(CChessGame&)>& each);

// The lines of every game of the PGN file.
std::vector<RecordedLine> ReadRecordedLines(const std::string& path);
