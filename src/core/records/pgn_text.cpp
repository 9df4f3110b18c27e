#include "core/records/pgn_text.h"

#include <algorithm>

#include "core/chess_types.h"

namespace records::pgn {

bool CommentOpenAfter(std::string_view line, bool openBefore) {
    bool open = openBefore;
    if (!open && !line.empty() && line[0] == '%') return false;
    // The library's search for one byte at a time: its search for any of a set calls it for every
    // byte of the line.
    const char* at = line.data();
    const char* const end = at + line.size();
    while (at < end) {
        const auto left = [&](const char* from) { return static_cast<size_t>(end - from); };
        if (open) {
            const auto* close = static_cast<const char*>(std::memchr(at, '}', left(at)));
            if (close == nullptr) return true;
            at = close + 1;
            open = false;
            continue;
        }
        const auto* brace = static_cast<const char*>(std::memchr(at, '{', left(at)));
        const char* const before = brace == nullptr ? end : brace;
        if (brace == nullptr || std::memchr(at, ';', static_cast<size_t>(before - at)) != nullptr) return false;
        at = brace + 1;
        open = true;
    }
    return open;
}

size_t GameLineCursor::GameLength() {
    // Where reading stopped within a line, a comment may open after the last token read: that
    // line is looked at whole, from the state it began in; a line read to its end closed its
    // comments. Lines are looked at from the first move line on.
    bool open = m_cut && m_movesSeen && m_stoppedWithin && CommentOpenAfter(m_last, m_lastInComment);
    std::string_view line;
    while (Take(line, open))
        if (m_cut && m_movesSeen) open = CommentOpenAfter(line, open);
    return m_end;
}

namespace {

bool StartsLine(std::string_view text, size_t at) { return text[at - 1] == '\n' || text[at - 1] == '\r'; }

// The start of the first line after the one at `from` that starts with `c`; `to` when none does
// before it. The library's search: the move text of a game holds neither, or hardly any.
size_t NextLineStartingWith(std::string_view text, char c, size_t from, size_t to) {
    const std::string_view within = text.substr(0, to);
    size_t at = from;
    do at = within.find(c, at + 1);
    while (at != std::string_view::npos && !StartsLine(text, at));
    return at == std::string_view::npos ? to : at;
}

// Where the last line before `to` ends: before its line end, when it has one.
size_t BeforeLineEnd(std::string_view text, size_t from, size_t to) {
    if (to > from && (text[to - 1] == '\n' || text[to - 1] == '\r')) {
        --to;
        if (text[to] == '\n' && to > from && text[to - 1] == '\r') --to;
    }
    return to;
}

}  // namespace

bool GameLineCursor::NextLines(std::string_view& lines) {
    const std::string_view text = m_lines.Text();
    const size_t start = m_lines.Offset();
    if (m_ended || start >= text.size() || (m_cut && !m_movesSeen) || text[start] == '[' || text[start] == '%')
        return Take(lines, false);
    if (start >= m_nextTagOrEscape) {
        const size_t tag = NextLineStartingWith(text, '[', start, text.size());
        m_nextTagOrEscape = NextLineStartingWith(text, '%', start, tag);
    }
    lines = text.substr(start, BeforeLineEnd(text, start, m_nextTagOrEscape) - start);
    m_lines.SetOffset(m_nextTagOrEscape);
    m_last = lines;
    m_lastInComment = false;
    m_several = true;
    return true;
}

std::string_view GameLineCursor::LineAt(const char* at) {
    const char* const from = m_last.data();
    const char* const to = from + m_last.size();
    const char* const lineEnd = LastLineEnd(from, at);
    const char* const start = lineEnd == nullptr ? from : lineEnd + 1;
    const char* const end = FindLineEnd(at, to);
    const std::string_view text = m_lines.Text();
    if (end != to) m_lines.SetOffset(static_cast<size_t>(AfterLineEnd(end, text.data() + text.size()) - text.data()));
    m_last = std::string_view(start, static_cast<size_t>(end - start));
    m_several = false;
    return m_last;
}

const char* FindLineEndFar(const char* from, const char* to) {
    // A block at a time, so that a text without one of the two ends is not searched to its end
    // for every line.
    constexpr size_t kBlock = 4096;
    while (to - from >= 8) {
        const size_t size = std::min(static_cast<size_t>(to - from), kBlock);
        const void* lf = std::memchr(from, '\n', size);
        const char* upTo = lf ? static_cast<const char*>(lf) : from + size;
        if (const void* cr = std::memchr(from, '\r', static_cast<size_t>(upTo - from)))
            return static_cast<const char*>(cr);
        if (lf) return upTo;
        from += size;
    }
    while (from < to && *from != '\n' && *from != '\r') ++from;
    return from;
}

const char* LastLineEnd(const char* from, const char* to) {
    // The last "\n" first: a Windows or Unix text holds one near its end, and only the bytes
    // after it are searched for a "\r".
    const auto* lf = static_cast<const char*>(memrchr(from, '\n', static_cast<size_t>(to - from)));
    const char* after = lf == nullptr ? from : lf + 1;
    const auto* cr = static_cast<const char*>(memrchr(after, '\r', static_cast<size_t>(to - after)));
    return cr != nullptr ? cr : lf;
}

size_t FirstGameLength(std::string_view text) { return GameLineCursor(text).GameLength(); }

namespace {

bool IsGbkLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x81; }

// True when one of the eight bytes at `at` is a quote, a backslash or 0x80 or more: the bytes a
// tag value's end is looked for at.
bool QuoteBackslashOrHigh(const char* at) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    std::uint64_t eight;
    std::memcpy(&eight, at, 8);
    if ((eight & kHighs) != 0) return true;
    // With no high bit set, a byte of x is zero exactly where the borrow trick flags one.
    auto anyZero = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
    return anyZero(eight ^ (kOnes * '"')) || anyZero(eight ^ (kOnes * '\\'));
}

}  // namespace

void AppendEscapedTagValue(std::string& out, std::string_view value) {
    for (size_t i = 0; i < value.size(); ++i) {
        if (IsGbkLeadByte(value[i]) && i + 1 < value.size()) {
            out.append(value.substr(i, 2));
            ++i;
            continue;
        }
        if (value[i] == '"' || value[i] == '\\') out += '\\';
        out += value[i];
    }
}

std::string UnescapedTagValue(std::string_view written) {
    std::string value;
    value.reserve(written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        if (IsGbkLeadByte(written[i]) && i + 1 < written.size()) {
            value.append(written.substr(i, 2));
            ++i;
            continue;
        }
        if (written[i] == '\\' && i + 1 < written.size() && (written[i + 1] == '"' || written[i + 1] == '\\')) ++i;
        value += written[i];
    }
    return value;
}

size_t TagValueEnd(std::string_view line, size_t from) {
    bool highBytes;
    return TagValueEnd(line, from, highBytes);
}

size_t TagValueEnd(std::string_view line, size_t from, bool& highBytes) {
    highBytes = false;
    size_t i = from;
    // Eight bytes of plain ASCII are passed over at once (every value of a game the program saves,
    // its FEN the longest): byte by byte the search was a thirtieth of the instructions of
    // reading a game. Only bytes that the loop below would pass over alike are skipped.
    while (i + 8 < line.size() && !QuoteBackslashOrHigh(line.data() + i)) i += 8;
    for (; i + 1 < line.size(); ++i) {
        if (static_cast<unsigned char>(line[i]) >= 0x80) highBytes = true;
        if (IsGbkLeadByte(line[i])) {
            ++i;
        } else if (line[i] == '\\' && (line[i + 1] == '"' || line[i + 1] == '\\')) {
            ++i;
        } else if (line[i] == '"' && line[i + 1] == ']') {
            return i;
        }
    }
    // A value written unescaped that ends in a backslash ("C:\\"): its "\"]" was passed over.
    const size_t end = line.find("\"]", from);
    highBytes = false;
    for (size_t k = from; end != std::string_view::npos && k < end; ++k)
        highBytes = highBytes || static_cast<unsigned char>(line[k]) >= 0x80;
    return end;
}

size_t ResultTokenLength(std::string_view text) {
    // Every move number ("1.", "10.") comes through here. Picked by the first character and
    // compared in place: comparing with each result in turn took a library call apiece, 4 %
    // of the reader's instructions.
    if (text.empty()) return 0;
    auto startsWith = [text](std::string_view token) {
        if (text.size() < token.size()) return false;
        for (size_t i = 0; i < token.size(); ++i)
            if (text[i] != token[i]) return false;
        return true;
    };
    switch (text[0]) {
        case '*':
            return 1;
        case '1':
            return startsWith("1-0") ? 3 : startsWith("1/2-1/2") ? 7 : 0;
        case '0':
            return startsWith("0-1") ? 3 : startsWith("0.5-0.5") ? 7 : 0;
        default:
            return 0;
    }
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

// Unsigned arithmetic makes each range test one comparison; letters A-I and a-i are the only
// characters that `| 0x20` takes into a-i.
int FileColumn(char c) {
    const unsigned file = static_cast<unsigned char>(c | 0x20) - unsigned{'a'};
    return file <= 8 ? static_cast<int>(file) + 3 : -1;
}

int RankRow(char c) {
    const unsigned rank = static_cast<unsigned char>(c) - unsigned{'0'};
    return rank <= 9 ? 60 - c : -1;
}

// The square named by a file letter and a rank digit; -1 when either is none.
int SquareOf(char file, char rank) {
    const int column = FileColumn(file), row = RankRow(rank);
    return column < 0 || row < 0 ? -1 : MakeSquare(row, column);
}

}  // namespace

size_t ParseCoordinateMove(std::string_view text, int& from, int& to) {
    if (text.size() < 4 || (from = SquareOf(text[0], text[1])) < 0) return 0;
    if ((to = SquareOf(text[2], text[3])) >= 0) return 4;
    if (text.size() >= 5 && (to = SquareOf(text[3], text[4])) >= 0) return 5;
    return 0;
}

bool StartsWithBig5PieceName(std::string_view token) {
    static constexpr std::string_view kBig5Names[] = {"\xab\xd3", "\xa8\xae", "\xac\xb6",
                                                      "\xb0\xa8", "\xac\xdb", "\xa8\xf2"};
    // Every Chinese move read asks: two bytes compared in place, where comparing with a C string
    // measured its length and called the library: a sixth of the instructions of reading Chinese moves.
    if (token.size() < 2) return false;
    // Their lead bytes are 0xA8 to 0xB0; those of GBK piece names and numerals lie mostly above.
    const auto lead = static_cast<unsigned char>(token[0]);
    if (lead < 0xA8 || lead > 0xB0) return false;
    for (std::string_view name : kBig5Names)
        if (token[0] == name[0] && token[1] == name[1]) return true;
    return false;
}

bool IsUtf8MoveToken(std::string_view token) {
    if (token.size() < 12) return false;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(token[i]); };
    for (size_t i = 0; i < 12; i += 3)
        if ((byte(i) & 0xF0) != 0xE0 || (byte(i + 1) & 0xC0) != 0x80 || (byte(i + 2) & 0xC0) != 0x80) return false;
    return true;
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
