#include "platform/profile_text.h"

#include <cstdint>
#include <vector>

namespace platform {

namespace {

struct Line {
    std::size_t begin;  // first byte
    std::size_t end;    // end of the text, before CR LF or LF
    std::size_t next;   // first byte of the next line
};

enum class LineKind { Section, Key, Other };

struct ParsedLine {
    LineKind kind;
    std::string_view name;   // section or key name
    std::string_view value;  // for a key: its value, blanks trimmed
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t newline = text.find('\n', begin);
        if (newline == std::string_view::npos) {
            lines.push_back({begin, text.size(), text.size()});
            break;
        }
        std::size_t end = newline;
        if (end > begin && text[end - 1] == '\r') --end;
        lines.push_back({begin, end, newline + 1});
        begin = newline + 1;
    }
    return lines;
}

// 0x1A is the old end-of-file mark, which Windows skips like a blank.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1a'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsGbkLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// "]" can be the second byte of a GBK character, so the search steps over whole characters.
std::size_t FindClosingBracket(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (IsGbkLeadByte(text[i])) {
            ++i;
        } else if (text[i] == ']') {
            return i;
        }
    }
    return std::string_view::npos;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case is folded for ASCII letters only, never for the second byte of a GBK character.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsGbkLeadByte(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

ParsedLine ParseLine(std::string_view line) {
    const std::string_view text = TrimBlanks(line);
    if (text.empty() || text.front() == ';') return {LineKind::Other, {}, {}};
    if (text.front() == '[') {
        const std::size_t close = FindClosingBracket(text, 1);
        if (close == std::string_view::npos) return {LineKind::Other, {}, {}};
        return {LineKind::Section, text.substr(1, close - 1), {}};
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return {LineKind::Other, {}, {}};
    return {LineKind::Key, TrimBlanks(text.substr(0, equals)), TrimBlanks(text.substr(equals + 1))};
}

std::string Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

// Where the first section of that name, its first key of that name and its last non-blank line are.
struct Location {
    std::optional<std::size_t> section;
    std::optional<std::size_t> key;
    std::size_t lastLineOfSection = 0;
    std::string_view keyAsWritten;
};

Location Locate(std::string_view text, const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Location location;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view content = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
        const ParsedLine parsed = ParseLine(content);
        if (parsed.kind == LineKind::Section) {
            if (location.section) break;  // the first section of the name ends here
            if (SameName(parsed.name, section)) {
                location.section = i;
                location.lastLineOfSection = i;
            }
            continue;
        }
        if (!location.section) continue;
        if (!TrimBlanks(content).empty()) location.lastLineOfSection = i;
        if (parsed.kind == LineKind::Key && !location.key && SameName(parsed.name, key)) {
            location.key = i;
            location.keyAsWritten = parsed.name;
        }
    }
    return location;
}

std::string LineEndingOf(std::string_view text) {
    const std::size_t newline = text.find('\n');
    if (newline != std::string_view::npos && (newline == 0 || text[newline - 1] != '\r')) return "\n";
    return "\r\n";
}

}  // namespace

ProfileText::ProfileText(std::string bytes) : m_bytes(std::move(bytes)) {}

std::optional<std::string> ProfileText::Find(std::string_view section, std::string_view key) const {
    const std::vector<Line> lines = SplitLines(m_bytes);
    const Location location = Locate(m_bytes, lines, section, key);
    if (!location.key) return std::nullopt;
    const Line& line = lines[*location.key];
    return Unquote(ParseLine(std::string_view(m_bytes).substr(line.begin, line.end - line.begin)).value);
}

void ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::vector<Line> lines = SplitLines(m_bytes);
    const Location location = Locate(m_bytes, lines, section, key);
    const std::string eol = LineEndingOf(m_bytes);

    if (location.key) {
        // The key keeps the spelling the file gave it; only the line's text changes.
        const Line& line = lines[*location.key];
        const std::string replacement = std::string(location.keyAsWritten) + "=" + std::string(value);
        m_bytes.replace(line.begin, line.end - line.begin, replacement);
        return;
    }
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    if (location.section) {
        // After the section's last non-blank line, so blank lines before the next section stay there.
        const Line& last = lines[location.lastLineOfSection];
        if (last.next == last.end) {
            m_bytes.insert(last.end, eol + keyLine);  // the file's last line had no line end
        } else {
            m_bytes.insert(last.next, keyLine + eol);
        }
        return;
    }
    if (!m_bytes.empty() && m_bytes.back() != '\n') m_bytes += eol;
    m_bytes += "[" + std::string(section) + "]" + eol + keyLine + eol;
}

int ParseProfileInt(std::string_view value, int defaultValue) {
    if (value.empty()) return defaultValue;
    std::size_t i = 0;
    while (i < value.size() && static_cast<unsigned char>(value[i]) <= ' ') ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    std::uint32_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10 + static_cast<std::uint32_t>(value[i] - '0');
    }
    if (negative) number = 0u - number;
    return static_cast<int>(number);
}

}  // namespace platform
