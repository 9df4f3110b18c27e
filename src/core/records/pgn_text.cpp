#include "core/records/pgn_text.h"

#include <algorithm>

#include "core/chess_types.h"

namespace records::pgn {

bool LineCursor::Next(std::string_view& line) {
    if (m_pos >= m_text.size()) return false;
    size_t end = m_text.find('\n', m_pos);
    size_t next = end == std::string_view::npos ? m_text.size() : end + 1;
    if (end == std::string_view::npos) end = m_text.size();
    line = m_text.substr(m_pos, end - m_pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    m_pos = next;
    return true;
}

namespace {

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t\r\x1a") == std::string_view::npos; }

}  // namespace

size_t FirstGameLength(std::string_view text) {
    LineCursor lines(text);
    std::string_view line;
    bool movesSeen = false;
    size_t lineStart = 0;
    while (lines.Next(line)) {
        if (!IsBlankLine(line)) {
            if (line[0] == '[') {
                if (movesSeen) return lineStart;
            } else {
                movesSeen = true;
            }
        }
        lineStart = lines.Offset();
    }
    return text.size();
}

namespace {

constexpr std::string_view kResultTokens[] = {"1/2-1/2", "0.5-0.5", "1-0", "0-1", "*"};

}  // namespace

size_t ResultTokenLength(std::string_view text) {
    if (text.empty() || (text[0] != '1' && text[0] != '0' && text[0] != '*')) return 0;
    // Compared character by character: every move number ("1.") comes through here, and a
    // library comparison call per token showed in the reader's profile.
    for (std::string_view token : kResultTokens)
        if (text.size() >= token.size() && std::equal(token.begin(), token.end(), text.begin())) return token.size();
    return 0;
}

int ResultOfTag(std::string_view value) {
    if (value == "1-0") return RESULT_REDWIN;
    if (value == "1/2-1/2" || value == "0.5-0.5") return RESULT_DRAW;
    if (value == "0-1") return RESULT_BLACKWIN;
    return RESULT_NONE;
}

const char* ResultTagText(int result) {
    switch (result) {
        case RESULT_REDWIN:
            return "1-0";
        case RESULT_DRAW:
            return "1/2-1/2";
        case RESULT_BLACKWIN:
            return "0-1";
        default:
            return "*";
    }
}

namespace {

int FileColumn(char c) {
    if (c >= 'a' && c <= 'i') return c - 'a' + 3;
    if (c >= 'A' && c <= 'I') return c - 'A' + 3;
    return -1;
}

int RankRow(char c) { return (c >= '0' && c <= '9') ? 60 - c : -1; }

bool SquareAt(std::string_view text, size_t at, int& square) {
    const int column = FileColumn(text[at]), row = RankRow(text[at + 1]);
    if (column < 0 || row < 0) return false;
    square = MakeSquare(row, column);
    return true;
}

}  // namespace

size_t ParseCoordinateMove(std::string_view text, int& from, int& to) {
    if (text.size() >= 4 && SquareAt(text, 0, from) && SquareAt(text, 2, to)) return 4;
    if (text.size() >= 5 && SquareAt(text, 0, from) && SquareAt(text, 3, to)) return 5;
    return 0;
}

bool StartsWithBig5PieceName(std::string_view token) {
    static constexpr const char* kBig5Names[] = {"\xab\xd3", "\xa8\xae", "\xac\xb6",
                                                 "\xb0\xa8", "\xac\xdb", "\xa8\xf2"};
    for (const char* name : kBig5Names)
        if (token.substr(0, 2) == name) return true;
    return false;
}

namespace {

std::string FullWidthDigit(char c) {
    if (c < '0' || c > '9') return std::string(1, c);
    return {'\xa3', static_cast<char>(0xb0 + (c - '0'))};
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string WidenAsciiDigits(std::string_view token) {
    if (token.size() == 6 && IsAsciiDigit(token[2]) && IsAsciiDigit(token[5]))
        return std::string(token.substr(0, 2)) + FullWidthDigit(token[2]) + std::string(token.substr(3, 2)) +
               FullWidthDigit(token[5]);
    if (token.size() == 7 && IsAsciiDigit(token[6])) return std::string(token.substr(0, 6)) + FullWidthDigit(token[6]);
    return std::string(token);
}

}  // namespace records::pgn
