#include "core/records/record_games.h"

#include <cstring>
#include <filesystem>

#include "core/records/pgn_text.h"
#include "core/records/record.h"
#include "core/records/record_codepage.h"
#include "platform/file_names.h"

namespace records {

namespace {

constexpr std::size_t kPieceBytes = 256 * 1024;

// A line of only blanks, end-of-file marks and its line end separates nothing. Asked of every
// line: a loop, where the library's search for any of a set of bytes cost a call apiece.
bool IsBlankLine(std::string_view line) {
    for (const char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1a') return false;
    return true;
}

// Whether a "{" comment is open after the whole lines from `from` to `to`, given whether one was
// open before them.
bool CommentOpenAfterLines(const char* from, const char* to, bool open) {
    // Only a line that holds a brace can change whether a comment is open: the search goes from
    // one to the next (most games hold none at all), and each is looked at from its line's start,
    // where a ";" or "%" before the brace makes it comment text.
    while (from < to) {
        const auto* brace =
            static_cast<const char*>(std::memchr(from, open ? '}' : '{', static_cast<std::size_t>(to - from)));
        if (brace == nullptr) return open;
        if (const char* lineEnd = pgn::LastLineEnd(from, brace)) from = lineEnd + 1;
        const char* lineEnd = pgn::FindLineEnd(from, to);
        open = pgn::CommentOpenAfter(std::string_view(from, static_cast<std::size_t>(lineEnd - from)), open);
        from = lineEnd == to ? to : pgn::AfterLineEnd(lineEnd, to);
    }
    return open;
}

}  // namespace

RecordFileGames::RecordFileGames(std::string gbkPath)
    : m_path(std::move(gbkPath)), m_pgn(RecordFormatOfName(m_path) == RF_PGN) {}

RecordFileGames::~RecordFileGames() = default;

// Inlined into its one caller: a Chinese-notation game has a line a move.
[[gnu::always_inline]] inline bool RecordFileGames::ReadLine(std::string_view& line) {
    for (;;) {
        const char* from = m_buffer.data() + m_bufferPos;
        const char* to = m_buffer.data() + m_buffer.size();
        const char* end = pgn::FindLineEnd(from, to);
        // A "\r\n" cut by the end of what has been read gives a line of its own "\n", blank.
        if (end != to) {
            const std::size_t next = static_cast<std::size_t>(pgn::AfterLineEnd(end, to) - m_buffer.data());
            line = std::string_view(m_buffer).substr(m_bufferPos, next - m_bufferPos);
            m_bufferPos = next;
            return true;
        }
        // A line longer than a game may be is no record's (a file of one line of a gigabyte):
        // memory stays bounded on any bytes, and the rest of the file is not looked at.
        if (m_buffer.size() - m_bufferPos > kMaxRecordFileBytes) {
            m_lineTooLong = true;
            return false;
        }
        Collect(m_bufferPos);
        m_buffer.erase(0, m_bufferPos);
        m_bufferPos = 0;
        m_collectFrom = 0;
        if (!m_in || m_in->eof()) break;
        const std::size_t had = m_buffer.size();
        m_buffer.resize(had + kPieceBytes);
        m_in->read(m_buffer.data() + had, static_cast<std::streamsize>(kPieceBytes));
        m_buffer.resize(had + static_cast<std::size_t>(m_in->gcount()));
        if (m_in->bad()) {
            m_failed = true;
            return false;
        }
    }
    if (m_buffer.empty()) return false;
    // The last line, with no line end: given where it lies, and taken from the buffer.
    line = m_buffer;
    m_bufferPos = m_buffer.size();
    return true;
}

GameStep RecordFileGames::Next(std::string& bytes) {
    bytes.clear();
    if (m_ended) return GameStep::END;
    if (!m_pgn) {
        if (m_wholeFileGiven) return GameStep::END;
        m_wholeFileGiven = true;
        m_number = 1;
        switch (ReadWholeFileChecked(m_path, bytes)) {
            case FileRead::OK:
                return GameStep::GAME;
            case FileRead::TOO_LARGE:
                return GameStep::TOO_LARGE;
            case FileRead::UNREADABLE:
                return GameStep::UNREADABLE;
        }
    }
    if (!m_opened) {
        m_opened = true;
        // Only a file has an end: a device or a pipe behind a record's name could be read forever.
        const std::optional<std::filesystem::path> file = platform::ToOsPath(m_path);
        std::error_code error;
        if (file && std::filesystem::is_regular_file(*file, error))
            m_in = std::make_unique<std::ifstream>(*file, std::ios::binary);
        if (!m_in || !*m_in) return Unreadable();
        // The mark a Windows editor begins a UTF-8 file with is no line of the first game.
        char mark[kUtf8Mark.size()];
        m_in->read(mark, static_cast<std::streamsize>(sizeof mark));
        m_utf8Marked =
            static_cast<std::size_t>(m_in->gcount()) == sizeof mark && kUtf8Mark == std::string_view(mark, sizeof mark);
        if (!m_utf8Marked) m_buffer.assign(mark, static_cast<std::size_t>(m_in->gcount()));
        if (m_in->bad()) return Unreadable();
    }
    bool tooLarge = false, movesSeen = false, anyLine = false;
    if (m_pendingLine) {
        bytes.swap(m_next);
        m_next.clear();
        m_pendingLine = false;
        anyLine = true;
    }
    // A game ends where a tag line follows a move line outside a comment, the rule the PGN reader
    // cuts a text by.
    // The lines are looked at where they lie in the buffer, and the game's bytes are copied from
    // it in stretches (up to the end of the buffer, or of the game), where copying them a line at
    // a time took half the instructions of cutting a Chinese-notation game.
    m_collect = &bytes;
    m_collectFrom = m_bufferPos;
    std::string_view line;
    while (ReadLine(line)) {
        anyLine = true;
        // A tag line is never blank; whether a line is blank matters only until a move line is seen.
        if (!m_commentOpen && !line.empty() && line[0] == '[') {
            if (movesSeen) {
                Collect(m_bufferPos - line.size());
                m_collect = nullptr;  // the line is the next game's
                m_next.assign(line);
                m_pendingLine = true;
                break;
            }
        } else if (!movesSeen && !IsBlankLine(line) && line[0] != '%') {
            movesSeen = true;
        }
        if (movesSeen) {
            m_commentOpen = pgn::CommentOpenAfter(line, m_commentOpen);
            PassMoveLines();
        }
        if (tooLarge) continue;
        if (bytes.size() + (m_bufferPos - m_collectFrom) > kMaxRecordFileBytes) {
            tooLarge = true;
            m_collect = nullptr;
            std::string().swap(bytes);
        }
    }
    Collect(m_bufferPos);
    m_collect = nullptr;
    if (m_failed) return Unreadable();
    if (m_lineTooLong) {
        m_ended = true;
        std::string().swap(bytes);
        ++m_number;
        return GameStep::TOO_LARGE;
    }
    if (!anyLine) return GameStep::END;
    ++m_number;
    if (tooLarge) return GameStep::TOO_LARGE;
    // Each game of a marked file carries the mark: read alone, it is known to be UTF-8 too.
    if (m_utf8Marked) bytes.insert(0, kUtf8Mark);
    return GameStep::GAME;
}

void RecordFileGames::PassMoveLines() {
    // Once a move line is seen, only a line that starts with "[" outside a comment matters: the
    // whole lines of the buffer before the next one are passed over at once. The search for "["
    // takes a block at a time where taking the lines one by one looked at every move line of a
    // game; the lines before a "[" are looked at for comments only when they hold a "{".
    const char* const begin = m_buffer.data();
    const char* const end = begin + m_buffer.size();
    const char* const from = begin + m_bufferPos;
    const char* lookedAt = from;  // comments are known up to here, a line's start
    for (const char* at = from; at < end;) {
        const auto* bracket = static_cast<const char*>(std::memchr(at, '[', static_cast<std::size_t>(end - at)));
        if (bracket == nullptr) break;
        if (bracket == from || bracket[-1] == '\n' || bracket[-1] == '\r') {
            m_commentOpen = CommentOpenAfterLines(lookedAt, bracket, m_commentOpen);
            lookedAt = bracket;
            if (!m_commentOpen) {
                m_bufferPos = static_cast<std::size_t>(bracket - begin);
                return;
            }
        }
        at = bracket + 1;
    }
    // No tag line in the buffer: its whole lines are passed over; ReadLine takes the rest.
    if (const char* lineEnd = pgn::LastLineEnd(from, end)) {
        m_commentOpen = CommentOpenAfterLines(lookedAt, lineEnd + 1, m_commentOpen);
        m_bufferPos = static_cast<std::size_t>(lineEnd + 1 - begin);
    }
}

void RecordFileGames::Collect(std::size_t upTo) {
    if (m_collect != nullptr) m_collect->append(m_buffer, m_collectFrom, upTo - m_collectFrom);
    m_collectFrom = upTo;
}

// The game that could not be read counts as the next one.
GameStep RecordFileGames::Unreadable() {
    m_ended = true;
    ++m_number;
    return GameStep::UNREADABLE;
}

FileGameCount ReadGameOfFile(const std::string& gbkPath, int number, std::string& bytes) {
    FileGameCount count;
    bytes.clear();
    RecordFileGames games(gbkPath);
    std::string game;
    for (;;) {
        const GameStep step = games.Next(game);
        if (step == GameStep::END) break;
        if (step == GameStep::UNREADABLE) return count;
        ++count.games;
        // A line too long ends the scan: the file's games are not known beyond it.
        if (games.LineTooLong()) {
            count.tooLarge = true;
            bytes.clear();
            break;
        }
        if (count.games != number) continue;
        if (step == GameStep::TOO_LARGE)
            count.tooLarge = true;
        else
            bytes.swap(game);
    }
    count.readable = true;
    return count;
}

}  // namespace records
