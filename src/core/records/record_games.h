#pragma once
// The games of a record file one at a time. A PGN file may be a collection of many games (other
// programs and game sites write them so, 100,000 games and more): it is read as a stream, one
// game's text at a time, so that no collection is ever held whole. A file of another format is
// one game, read whole.
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "core/records/record_file.h"

namespace records {

enum class GameStep {
    GAME,        // the next game's bytes
    TOO_LARGE,   // a game longer than kMaxRecordFileBytes: passed over, the next call goes on;
                 // after a line that long END follows (see LineTooLong)
    UNREADABLE,  // the file cannot be opened or read: END follows
    END,         // no game follows
};

class RecordFileGames {
public:
    // The GBK path; its last extension picks the format, as the record readers do.
    explicit RecordFileGames(std::string gbkPath);
    ~RecordFileGames();
    RecordFileGames(const RecordFileGames&) = delete;
    RecordFileGames& operator=(const RecordFileGames&) = delete;

    GameStep Next(std::string& bytes);
    // The number of the game last given (from 1).
    int Number() const { return m_number; }
    // True once a second game has been seen: known with the first game already, as the reader
    // looks at the line behind each game.
    bool IsCollection() const { return m_number > 1 || m_pendingLine; }
    const std::string& Path() const { return m_path; }
    // The last game given ended at a line longer than a game may be: the rest of the file is not
    // read, its games are not known.
    bool LineTooLong() const { return m_lineTooLong; }

private:
    // The next line, its end included, where it lies in the buffer: valid until the next call.
    bool ReadLine(std::string_view& line);
    GameStep Unreadable();
    // Passes over the whole lines from m_bufferPos on that do not start with "[" outside a comment.
    void PassMoveLines();
    // Appends the buffer's bytes from m_collectFrom up to `upTo` to the game being cut, if any.
    void Collect(std::size_t upTo);

    std::string m_path;
    bool m_pgn = false;
    bool m_opened = false;
    bool m_failed = false;
    bool m_wholeFileGiven = false;
    bool m_ended = false;  // an unreadable file was reported: nothing more comes
    std::unique_ptr<std::ifstream> m_in;
    std::string m_buffer;  // bytes read and not yet taken into lines
    std::size_t m_bufferPos = 0;
    std::string* m_collect = nullptr;  // the game's bytes while Next cuts it; null once too large
    std::size_t m_collectFrom = 0;     // the buffer's first byte not yet appended to them
    std::string m_next;                // the tag line that starts the next game, when one was read
    bool m_pendingLine = false;
    bool m_commentOpen = false;  // a "{" comment runs on past the lines taken so far
    bool m_utf8Marked = false;   // the file begins with the UTF-8 mark
    bool m_lineTooLong = false;
    int m_number = 0;
};

// Counts the games of a file and reads game `number` (from 1) into `bytes`; a PGN file is read
// as a stream. False when the file cannot be read; `bytes` stays empty when the file holds no
// such game or the game is too large. A line too long for any game ends the count: the file is
// said to hold a game too large, whichever was asked for.
struct FileGameCount {
    bool readable = false;
    int games = 0;
    bool tooLarge = false;  // the game asked for is longer than kMaxRecordFileBytes
};
FileGameCount ReadGameOfFile(const std::string& gbkPath, int number, std::string& bytes);

}  // namespace records
