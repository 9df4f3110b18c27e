#pragma once
// Lexical pieces of PGN move text shared by the reader and the game splitter.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace records::pgn {

// The first line end from `from` on, or `to` when there is none: "\n", or "\r", which ends a line
// alone in files of old Macintosh editors and stands before the "\n" of Windows ones. A line of
// move text written a move a line is a few dozen bytes, and calling the library for each cost
// more than looking at its first 32 bytes eight at a time: the borrow trick flags the first byte
// below 0x0E exactly, the line end unless a tab or another control byte stands before it.
// Longer lines, and lines with those, are searched by FindLineEndFar.
const char* FindLineEndFar(const char* from, const char* to);
inline const char* FindLineEnd(const char* from, const char* to) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    static_assert(std::endian::native == std::endian::little);  // the lowest bits are the first byte
    for (int word = 0; word < 4 && to - from >= 8; ++word, from += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, from, 8);
        if (const std::uint64_t low = (eight - kOnes * 0x0E) & ~eight & kHighs; low != 0) {
            const char* at = from + std::countr_zero(low) / 8;
            return *at == '\n' || *at == '\r' ? at : FindLineEndFar(at + 1, to);
        }
    }
    return FindLineEndFar(from, to);
}

// Where the line after the line end at `end` begins: "\r\n" is one line end.
inline const char* AfterLineEnd(const char* end, const char* to) {
    return end + 1 < to && end[0] == '\r' && end[1] == '\n' ? end + 2 : end + 1;
}

// The last line end before `to` ("\n" or "\r"); null when there is none from `from` on.
const char* LastLineEnd(const char* from, const char* to);

// Lines of a text with their end (LF, CR LF, CR) removed.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : m_text(text) {}
    // Inline: a Chinese-notation game has a line a move.
    bool Next(std::string_view& line) {
        if (m_pos >= m_text.size()) return false;
        const char* begin = m_text.data() + m_pos;
        const char* textEnd = m_text.data() + m_text.size();
        const char* end = FindLineEnd(begin, textEnd);
        line = std::string_view(begin, static_cast<size_t>(end - begin));
        m_pos = static_cast<size_t>((end == textEnd ? textEnd : AfterLineEnd(end, textEnd)) - m_text.data());
        return true;
    }
    size_t Offset() const { return m_pos; }  // start of the next line
    std::string_view Text() const { return m_text; }
    // The next line starts at `offset`, the start of a line.
    void SetOffset(size_t offset) { m_pos = offset; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// Whether a "{" comment is open at the end of a line of move text, given whether one was open at
// its start. A "{" comment runs to the next "}", across lines; ";" makes the rest of its line a
// comment and a line that starts with "%" is one as a whole (the standard's escape), so a "{"
// after either opens nothing, nor does a "{" inside a "{" comment. The game cutter and the reader
// go by this one rule, so that a line of a comment is never taken for the next game's tags.
bool CommentOpenAfter(std::string_view line, bool openBefore);

// The lines of the first game of a text: they end before the first tag line that follows a move
// line outside a comment (or with the text). The reader cuts the game as it takes its lines,
// where cutting it first went over every line twice.
class GameLineCursor {
public:
    // `cut` false: every line of the text, for a text already cut to one game.
    explicit GameLineCursor(std::string_view text, bool cut = true) : m_lines(text), m_cut(cut) {}
    // Inline, as LineCursor::Next. The line starts outside any comment.
    [[gnu::always_inline]] bool Next(std::string_view& line) { return Take(line, false); }
    // The next line and the lines after it up to the next that starts with "[" or "%" (a tag line,
    // an escape line), as one text with their line ends in it, once a move line has been taken.
    // Taking the lines of a game written a move a line one at a time cost 7 % of the instructions
    // of reading it, and 4 % of the time. A line that starts with either is taken alone, as Next
    // takes it. The text starts outside any comment.
    bool NextLines(std::string_view& lines);
    // The line that holds `at`, of the lines the last call of NextLines took, taken alone: the
    // lines after it are taken again. Reading goes a line at a time wherever a line's end matters
    // (a comment, a variation, a line converted, where reading stops).
    std::string_view LineAt(const char* at);
    // The text last taken holds more than one line: it came from NextLines, and LineAt has not
    // taken one of them alone.
    bool TookSeveral() const { return m_several; }
    // The next line of a "{" comment left open by the last: comment text, whatever it starts with.
    bool NextInComment(std::string_view& line) { return Take(line, true); }
    // Reading stopped before the end of the last line taken: a comment may open in its rest.
    void StoppedWithinLine() { m_stoppedWithin = true; }
    // The game's length in bytes: its lines not yet taken are passed over, and so are the
    // comments they hold.
    size_t GameLength();

private:
    [[gnu::always_inline]] bool Take(std::string_view& line, bool inComment) {
        if (m_ended) return false;
        const size_t start = m_lines.Offset();
        if (!m_lines.Next(line)) {
            m_ended = true;
            m_end = start;
            return false;
        }
        m_last = line;
        m_lastInComment = inComment;
        m_several = false;
        if (!m_cut || line.empty() || inComment) return true;
        // A tag line is never blank; whether a line is blank matters only until a move line is seen.
        if (line[0] == '[') {
            if (m_movesSeen) {
                m_ended = true;
                m_end = start;
                return false;
            }
        } else if (!m_movesSeen && line[0] != '%' && !IsBlankLine(line)) {
            m_movesSeen = true;
        }
        return true;
    }

    static bool IsBlankLine(std::string_view line) {
        for (char c : line)
            if (c != ' ' && c != '\t' && c != '\r' && c != '\x1a') return false;
        return true;
    }

    LineCursor m_lines;
    bool m_cut;
    bool m_movesSeen = false;
    bool m_ended = false;
    size_t m_end = 0;
    std::string_view m_last;       // the last line taken
    bool m_lastInComment = false;  // it began inside a "{" comment
    bool m_stoppedWithin = false;
    bool m_several = false;
    // The start of the next line that starts with "[" or "%" (the text's size when none does),
    // where the lines NextLines takes end: looked for once for all the lines before it.
    size_t m_nextTagOrEscape = 0;
};

// Length of the first game of `text`: up to the first tag line that follows a move line outside
// a comment (or the whole text). A file of many games is read game by game with it.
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
// The same, telling whether the value holds a byte of 0x80 or more.
size_t TagValueEnd(std::string_view line, size_t from, bool& highBytes);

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
