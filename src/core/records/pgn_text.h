#pragma once
// Lexical pieces of PGN move text shared by the reader and the game splitter.
#include <cstdint>
#include <string>
#include <string_view>

namespace records::pgn {

// Lines of a text with their end (LF, CR LF) removed.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : m_text(text) {}
    // Inline: a Chinese-notation game has a line a move.
    bool Next(std::string_view& line) {
        if (m_pos >= m_text.size()) return false;
        size_t end = m_text.find('\n', m_pos);
        const size_t next = end == std::string_view::npos ? m_text.size() : end + 1;
        if (end == std::string_view::npos) end = m_text.size();
        line = m_text.substr(m_pos, end - m_pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        m_pos = next;
        return true;
    }
    size_t Offset() const { return m_pos; }  // start of the next line

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// The lines of the first game of a text: they end before the first tag line that follows a move
// line (or with the text). The reader cuts the game as it takes its lines, where cutting it
// first went over every line twice.
class GameLineCursor {
public:
    // `cut` false: every line of the text, for a text already cut to one game.
    explicit GameLineCursor(std::string_view text, bool cut = true) : m_lines(text), m_cut(cut) {}
    bool Next(std::string_view& line);
    // The game's length in bytes: its lines not yet taken are passed over.
    size_t GameLength();

private:
    LineCursor m_lines;
    bool m_cut;
    bool m_movesSeen = false;
    bool m_ended = false;
    size_t m_end = 0;
};

// Length of the first game of `text`: up to the first tag line that follows a move line (or
// the whole text). A file of many games is read game by game with it.
size_t FirstGameLength(std::string_view text);

// The result token at `text`, "*", "1-0", "0-1", "1/2-1/2" or "0.5-0.5"; its length or 0.
size_t ResultTokenLength(std::string_view text);
// Result code of a Result tag value.
int ResultOfTag(std::string_view value);
// Result tag text by result code.
const char* ResultTagText(int result);

// Tag values as the PGN standard writes them: a quote or a backslash in the value stands behind
// a backslash. The text is GBK, whose second bytes may equal either: whole characters are passed
// over.
void AppendEscapedTagValue(std::string& out, std::string_view value);
// The value as written: "\"" and "\\" give back their character; any other backslash stays, as
// files written before escaping hold them (folder names).
std::string UnescapedTagValue(std::string_view written);
// Where the value that starts at `from` ends (the quote of its closing "\"]"): escaped quotes are
// passed over; a line that ends no other way ends at its first "\"]". npos when none.
size_t TagValueEnd(std::string_view line, size_t from);

// A coordinate move at the start of `text`: "H2-E2" (any separator) or "h2e2", either case.
// Returns the characters taken (5 or 4) and sets `from`/`to` squares, or 0.
size_t ParseCoordinateMove(std::string_view text, int& from, int& to);

// True when a Chinese move token starts with a Big5 piece name (帥 車 炮 馬 相 卒).
bool StartsWithBig5PieceName(std::string_view token);
// True when a move token is four characters of UTF-8 (three bytes each), as a file saved by a
// current editor holds them: GBK writes a move in eight bytes.
bool IsUtf8MoveToken(std::string_view token);
// A Chinese move token written with ASCII digits (6 or 7 bytes) made into the 8-byte form with
// full-width digits; other tokens are returned as they are.
std::string WidenAsciiDigits(std::string_view token);

}  // namespace records::pgn
