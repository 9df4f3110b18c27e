// Reading PGN records: tag lines, then moves in Chinese notation or coordinate text, with
// comments. Big5 and UTF-8 move text is recognised by its first move and converted first; UTF-8
// moves are mostly read in place (see PgnParser::MoveLine), after Chinese tag values too (see
// ReadWithHeaderConverted). A game whose moves do not tell is UTF-8 when its whole text reads so
// (records::ReadsAsUtf8), and a file's UTF-8 mark is taken at its word for the games that are.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/text_encoding.h"
#include "core/records/pgn_text.h"
#include "core/records/record.h"
#include "core/records/record_codepage.h"
#include "core/records/record_dates.h"
#include "core/records/record_play.h"
#include "core/records/record_words.h"

namespace {

using records::pgn::GameLineCursor;

enum class MoveForm { UNKNOWN, COORDINATE, FOUR_LETTER, CHINESE };

// Tags in the order they are tried against a header line.
enum PgnTag {
    TAG_GAME,
    TAG_EVENT,
    TAG_ROUND,
    TAG_DATE,
    TAG_SITE,
    TAG_RED_TEAM,
    TAG_RED,
    TAG_BLACK_TEAM,
    TAG_BLACK,
    TAG_TIME_CONTROL,
    TAG_RED_TIME,
    TAG_BLACK_TIME,
    TAG_RESULT,
    TAG_ECCO,
    TAG_OPENING,
    TAG_VARIATION,
    TAG_FORMAT,
    TAG_FEN,
    TAG_FEN_LOWER,
    TAG_RED_TITLE,
    TAG_BLACK_TITLE,
    TAG_COUNT
};
constexpr std::string_view kTagNames[TAG_COUNT] = {
    "Game",      "Event",     "Round",       "Date",    "Site",      "RedTeam",  "Red",
    "BlackTeam", "Black",     "TimeControl", "RedTime", "BlackTime", "Result",   "ECCO",
    "Opening",   "Variation", "Format",      "FEN",     "Fen",       "RedTitle", "BlackTitle"};

// The number after the word as atoi reads it, held to the range of int (a comment may hold any
// digits).
int NumberAfter(std::string_view text, const char* word) {
    size_t at = text.find(word);
    if (at == std::string_view::npos) return 0;
    std::string rest(text.substr(at + std::strlen(word)));
    const long long number = std::strtoll(rest.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

// The score from the other side; the lowest int has no opposite and gives the highest.
int Negated(int score) { return score == INT_MIN ? INT_MAX : -score; }

// One pass over the text of one game.
class PgnParser {
public:
    PgnParser(CChessRecord& record, CChessGame& game, GameLineCursor& lines, const char* textStart, bool converted)
        : m_record(record), m_game(game), m_lines(lines), m_converted(converted), m_textStart(textStart) {}

    enum class Outcome { READ, NO_MOVES, NEEDS_BIG5, NEEDS_UTF8, BAD_FEN };
    Outcome Run();
    // Reading stopped at a move that cannot be played, not at the end of the game.
    bool StoppedAtBadMove() const { return m_stoppedAtBadMove; }
    // The UTF-8 move that made the outcome NEEDS_UTF8.
    const char* Utf8MoveAt() const { return m_utf8MoveAt; }
    // Where the moves began to be read as UTF-8 in place; null when they were not.
    const char* InPlaceFrom() const { return m_inPlaceFrom; }
    // Tag values or comments kept hold bytes of 0x80 or more, and the moves are not Chinese ones,
    // which told the text's encoding: the game's text tells it.
    bool KeptTextUntold() const { return m_keptHighText && m_form != MoveForm::CHINESE; }

private:
    bool HeaderLine(std::string_view line);
    void EnterMoveSection();
    // Scans one move line, or several taken at once; false when the game has ended.
    bool MoveLine(std::string_view line);
    // Makes `line` the line that holds `i` alone when several were taken at once, `i` its place in
    // it: what comes needs its line's end. Before each `return false` of MoveLine too, so that the
    // game's end is looked for from the line where reading stopped.
    void AloneOnLine(std::string_view& line, size_t& i);
    // Reads a comment opened before `i` into `into` (passed over when null); leaves `line` and
    // `i` after its closing brace. False when the game ends inside it.
    bool Comment(std::string_view& line, size_t& i, std::string* into);
    // Keeps the rest of the line, a comment opened by ";".
    void LineComment(std::string_view text);
    // Passes over a variation opened before `i`, with the variations and comments it holds; leaves
    // `line` and `i` after its closing parenthesis. False when the game ends inside it.
    bool PassVariation(std::string_view& line, size_t& i);
    // The next line of the game, converted to GBK once the move text is known to be UTF-8; a line
    // inside a "{" comment is comment text, whatever it starts with.
    bool NextLine(std::string_view& line, bool inComment);
    // The line converted to GBK, as a converted game would hold it.
    std::string_view ConvertedLine(std::string_view line);
    void CommentData(std::string_view text);
    bool DecideForm(std::string_view line, size_t at);
    // Each returns the characters taken, or 0 when reading stops at this move.
    size_t CoordinateMove(std::string_view rest);
    size_t ChineseMove(std::string_view rest);
    // Plays the eight bytes of Chinese notation at `notation`; false when they name no move.
    bool PlayChineseMove(const char* notation);

    CChessRecord& m_record;
    CChessGame& m_game;
    GameLineCursor& m_lines;
    bool m_converted;
    // The move text is UTF-8 read in place: every byte taken before it was known was ASCII, which
    // converting leaves as it is, so nothing read so far is read again.
    bool m_utf8 = false;
    // The moves are read in place only when all from here to the first of them is ASCII.
    const char* m_textStart;
    const char* m_utf8MoveAt = nullptr;
    const char* m_inPlaceFrom = nullptr;
    const std::uint16_t* m_utf8Table = nullptr;  // taken once the moves are read in place
    std::string m_gbkLine;
    unsigned m_tagsRead = 0;
    bool m_fenRead = false;
    bool m_badFen = false;
    bool m_inMoves = false;
    bool m_needsBig5 = false;
    bool m_needsUtf8 = false;
    bool m_stoppedAtBadMove = false;
    bool m_keptHighText = false;
    // The ply whose comment the last ";" comment went to: the next line's joins it as its next line.
    int m_lineCommentPly = -1;
    MoveForm m_form = MoveForm::UNKNOWN;
};

// A line that starts with "%" is the standard's escape: private data of the program that wrote
// it, passed over as a comment.
bool IsEscapeLine(std::string_view line) { return !line.empty() && line[0] == '%'; }

PgnParser::Outcome PgnParser::Run() {
    std::string_view line;
    // Chinese move text is read a run of lines at a time (see GameLineCursor::NextLines): this
    // program and most others write it a move a line.
    while (m_form == MoveForm::CHINESE ? m_lines.NextLines(line) : m_lines.Next(line)) {
        // A line holds no line end: an empty one is a blank line.
        if (line.empty() || IsEscapeLine(line)) continue;
        if (!m_inMoves && line[0] == '[') {
            if (!HeaderLine(line)) return Outcome::BAD_FEN;
            continue;
        }
        // A tag line after the moves starts the next game of the file.
        if (m_inMoves && line[0] == '[') break;
        if (!m_inMoves) EnterMoveSection();
        if (!MoveLine(line)) {
            m_lines.StoppedWithinLine();
            break;
        }
    }
    if (m_needsBig5) return Outcome::NEEDS_BIG5;
    if (m_needsUtf8) return Outcome::NEEDS_UTF8;
    return m_inMoves ? Outcome::READ : Outcome::NO_MOVES;
}

bool HasHighByte(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

size_t HighBytes(std::string_view text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
}

// True when no byte from `from` to `to` is 0x80 or more; eight at a time.
bool IsAscii(const char* from, const char* to) {
    std::uint64_t eight;
    for (; to - from >= 8; from += 8) {
        std::memcpy(&eight, from, 8);
        if ((eight & 0x8080808080808080u) != 0) return false;
    }
    return !HasHighByte(std::string_view(from, static_cast<size_t>(to - from)));
}

// The tag named between the "[" and the first blank of a header line; TAG_COUNT for none. Each
// name is matched once here instead of every tag's value being cut from every line.
PgnTag TagOfLine(std::string_view line) {
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return TAG_COUNT;
    const std::string_view name = line.substr(1, blank - 1);
    // Length and first letter first: most names differ in them, and comparing whole names called
    // the library for each of the tags tried before the right one.
    for (int tag = 0; tag < TAG_COUNT; ++tag)
        if (name.size() == kTagNames[tag].size() && name[0] == kTagNames[tag][0] && name == kTagNames[tag])
            return static_cast<PgnTag>(tag);
    return TAG_COUNT;
}

bool PgnParser::HeaderLine(std::string_view line) {
    const PgnTag tag = TagOfLine(line);
    if (tag == TAG_COUNT || (m_tagsRead & (1u << tag))) return true;
    // Taken where it stands and copied once, into its field. The line starts with the tag's name
    // and a blank (TagOfLine found them): its value starts after the blank and the quote.
    const size_t valueStart = kTagNames[tag].size() + 3;
    bool highBytes;
    const size_t valueEnd = records::pgn::TagValueEnd(line, valueStart, highBytes);
    if (valueEnd == std::string_view::npos) return true;
    // A value with a backslash may hold escaped quotes; most hold none and are taken as they stand.
    std::string unescaped;
    std::string_view value = line.substr(valueStart, valueEnd - valueStart);
    if (value.find('\\') != std::string_view::npos) {
        unescaped = records::pgn::UnescapedTagValue(value);
        value = unescaped;
    }
    m_tagsRead |= 1u << tag;
    m_keptHighText = m_keptHighText || highBytes;
    switch (tag) {
        case TAG_GAME:
            m_record.m_strGame.assign(value);
            break;
        case TAG_EVENT:
            m_record.m_strEvent.assign(value);
            break;
        case TAG_ROUND:
            m_record.m_strRound.assign(value);
            break;
        case TAG_DATE:
            m_record.m_strDate = records::NormalizeDate(value);
            break;
        case TAG_SITE:
            m_record.m_strSite = records::NormalizePgnSite(std::string(value));
            break;
        case TAG_RED_TEAM:
            m_record.m_strRedTeam.assign(value);
            break;
        case TAG_RED:
            m_record.m_strRed.assign(value);
            break;
        case TAG_BLACK_TEAM:
            m_record.m_strBlackTeam.assign(value);
            break;
        case TAG_BLACK:
            m_record.m_strBlack.assign(value);
            break;
        case TAG_TIME_CONTROL:
            m_record.m_strTimeControl.assign(value);
            break;
        case TAG_RED_TIME:
            m_record.m_strRedTime.assign(value);
            break;
        case TAG_BLACK_TIME:
            m_record.m_strBlackTime.assign(value);
            break;
        case TAG_RESULT:
            m_record.m_nResult = records::pgn::ResultOfTag(value);
            break;
        case TAG_ECCO:
            m_record.m_strEcco.assign(value);
            break;
        case TAG_OPENING:
            m_record.m_strOpening.assign(value);
            break;
        case TAG_VARIATION:
            m_record.m_strVariation.assign(value);
            break;
        case TAG_FORMAT:
            m_record.m_strFormat.assign(value);
            m_form = value == "ICCS"  ? MoveForm::COORDINATE
                     : value == "WXF" ? MoveForm::FOUR_LETTER
                                      : MoveForm::CHINESE;
            break;
        case TAG_RED_TITLE:
            m_record.m_strRedTitle.assign(value);
            break;
        case TAG_BLACK_TITLE:
            m_record.m_strBlackTitle.assign(value);
            break;
        case TAG_FEN:
        case TAG_FEN_LOWER:
            m_tagsRead |= 1u << TAG_FEN | 1u << TAG_FEN_LOWER;
            m_fenRead = true;
            // Every game this program saves names the start position in its FEN tag: that board
            // is copied, as for a game without the tag, where reading the FEN again took a
            // twentieth of the instructions of reading a Chinese-notation game.
            if (value == records::kStandardStartFen) {
                records::SetStandardStart(m_game);
                break;
            }
            m_game.Clear();
            // A FEN that cannot be read leaves the game half set: the record is refused.
            if (!SetPosition(std::string(value).c_str(), &m_game)) return false;
            break;
        case TAG_COUNT:
            break;
    }
    return true;
}

void PgnParser::EnterMoveSection() {
    m_inMoves = true;
    if (!m_fenRead) records::SetStandardStart(m_game);
}

// What a character of the move text can begin.
enum class Lead : uint8_t {
    NOTHING,  // move numbers, dots, end-of-file marks: passed over
    BLANK,    // passed over; ends a Chinese move (these two first: MoveLine skips both at once)
    // What stands between moves (these four before the moves: MoveLine tells them apart at once)
    RESULT,        // "0", "1", "*": a result, or else passed over
    COMMENT,       // "{"
    LINE_COMMENT,  // ";": a comment to the line's end
    VARIATION,     // "(": moves other than the game's, passed over up to the matching ")"
    LETTER,        // a coordinate or four-letter move (letters, "+", "-", "=")
    HIGH,          // a byte of a Chinese character
};

constexpr std::array<Lead, 256> LeadTable() {
    std::array<Lead, 256> leads{};
    for (int c = 'a'; c <= 'z'; ++c) leads[c] = leads[c - 'a' + 'A'] = Lead::LETTER;
    for (char c : {'+', '-', '='}) leads[static_cast<unsigned char>(c)] = Lead::LETTER;
    for (char c : {'0', '1', '*'}) leads[static_cast<unsigned char>(c)] = Lead::RESULT;
    for (char c : {' ', '\t', '\r', '\n'}) leads[static_cast<unsigned char>(c)] = Lead::BLANK;
    leads['{'] = Lead::COMMENT;
    leads[';'] = Lead::LINE_COMMENT;
    leads['('] = Lead::VARIATION;
    for (int c = 0x80; c < 0x100; ++c) leads[c] = Lead::HIGH;
    return leads;
}

// One table look-up per character: with the chain of character tests it replaces, scanning the
// move text took a tenth of the instructions of reading coordinate games.
constexpr std::array<Lead, 256> kLeads = LeadTable();

// Whether the "0", "1" or "*" at `at` can begin a result ("1-0", "1/2-1/2", "0-1", "0.5-0.5",
// "*"): a move number cannot.
bool IsResultStart(std::string_view line, size_t at) {
    if (line[at] == '*') return true;
    const char next = at + 1 < line.size() ? line[at + 1] : '\0';
    return next == '-' || next == '/' || (next == '.' && line[at] == '0');
}

// True when none of the eight bytes at `text` is ASCII.
bool AllHigh(const char* text) {
    std::uint64_t eight;
    std::memcpy(&eight, text, 8);
    return (eight & 0x8080808080808080u) == 0x8080808080808080u;
}

bool PgnParser::MoveLine(std::string_view line) {
    // A UTF-8 line is read as it stands while it holds ASCII and Chinese moves of four characters
    // GBK writes in two high bytes each: converting it would give the same bytes with each move
    // eight bytes long, read alike. At anything else (a comment, any other character) the line is
    // converted and read on from the same place in it, four bytes before it for each move read in
    // place. Converting every UTF-8 game whole took a fifth of the instructions of reading it.
    // Line ends between the lines taken at once are blanks, as none can stand within a move, a
    // move number or a result; whatever else needs the line's end takes its line alone first.
    bool inPlace = m_utf8;
    size_t i = 0;
    while (i < line.size()) {
        // Move numbers and blanks stand before every move: passed over in a loop of their own, on
        // copies the loop keeps in registers (comments and variations take the line and the place
        // by reference).
        {
            const char* const bytes = line.data();
            const size_t size = line.size();
            size_t at = i;
            while (kLeads[static_cast<unsigned char>(bytes[at])] <= Lead::BLANK)
                if (++at == size) return true;
            i = at;
        }
        const Lead lead = kLeads[static_cast<unsigned char>(line[i])];
        if (inPlace && lead != Lead::RESULT && lead != Lead::LETTER) {
            char gbk[8];
            if (lead == Lead::HIGH && m_form == MoveForm::CHINESE && line.size() - i >= 12 &&
                records::Utf8MoveToGbk(m_utf8Table, line.data() + i, gbk)) {
                if (!PlayChineseMove(gbk)) {
                    m_stoppedAtBadMove = true;
                    AloneOnLine(line, i);
                    return false;
                }
                i += 12;
                continue;
            }
            AloneOnLine(line, i);
            // Every byte before it on the line is ASCII or a move read in place.
            const size_t readInPlace = HighBytes(line.substr(0, i)) / 12;
            line = ConvertedLine(line);
            i -= 4 * readInPlace;
            inPlace = false;
            continue;
        }
        // Results, comments and variations stand between the moves: one test passes a move by them.
        if (lead < Lead::LETTER) {
            switch (lead) {
                case Lead::RESULT:
                    // Mostly a move number ("1.", "10."): a result goes on with "-", "/" or "0.".
                    if (IsResultStart(line, i) && records::pgn::ResultTokenLength(line.substr(i)) > 0) {
                        AloneOnLine(line, i);
                        return false;
                    }
                    ++i;
                    continue;
                case Lead::COMMENT:
                    AloneOnLine(line, i);
                    ++i;
                    if (!Comment(line, i, &m_game.m_comments[m_game.m_nPly - 1])) return false;
                    continue;
                case Lead::LINE_COMMENT:
                    AloneOnLine(line, i);
                    LineComment(line.substr(i + 1));
                    return true;
                default:  // a variation
                    AloneOnLine(line, i);
                    ++i;
                    if (!PassVariation(line, i)) return false;
                    continue;
            }
        }
        const std::string_view rest = line.substr(i);
        if (m_form == MoveForm::UNKNOWN && !DecideForm(line, i)) return false;
        size_t taken = 0;
        if (m_form == MoveForm::COORDINATE && lead == Lead::LETTER)
            taken = CoordinateMove(rest);
        else if (m_form == MoveForm::CHINESE && lead == Lead::HIGH)
            taken = ChineseMove(rest);
        else if (m_form == MoveForm::CHINESE || m_form == MoveForm::COORDINATE)
            taken = 1;  // stray text
        if (taken == 0 && m_needsUtf8 && rest.data() >= m_textStart && IsAscii(m_textStart, rest.data())) {
            // The first move is UTF-8 and all before it was ASCII (tags, move numbers, comments),
            // which converting leaves as it stands: the game reads on in place. A game with
            // Chinese tag values is read again with the lines before its first move converted.
            m_needsUtf8 = false;
            m_converted = true;
            m_utf8 = true;
            m_utf8Table = records::Utf8CharacterTable();
            m_inPlaceFrom = rest.data();
            inPlace = true;
            continue;
        }
        if (taken == 0) {
            // Four-letter move text is not read at all, by design; only a move of a form that is
            // read can be a bad one.
            m_stoppedAtBadMove = !m_needsBig5 && !m_needsUtf8 && m_form != MoveForm::FOUR_LETTER;
            AloneOnLine(line, i);
            return false;
        }
        i += taken;
    }
    return true;
}

void PgnParser::AloneOnLine(std::string_view& line, size_t& i) {
    if (!m_lines.TookSeveral()) return;
    const std::string_view alone = m_lines.LineAt(line.data() + i);
    i -= static_cast<size_t>(alone.data() - line.data());
    line = alone;
}

bool PgnParser::DecideForm(std::string_view line, size_t at) {
    if (static_cast<unsigned char>(line[at]) >= 0x80) {
        m_form = MoveForm::CHINESE;
        return true;
    }
    int from, to;
    // Coordinate moves are written "H2-E2" or, as most collections do, "h2e2".
    const bool coordinate =
        line.find('-') != std::string_view::npos || records::pgn::ParseCoordinateMove(line.substr(at), from, to) == 4;
    m_form = coordinate ? MoveForm::COORDINATE : MoveForm::FOUR_LETTER;
    return coordinate;  // four-letter moves are not read: the game keeps its header only
}

size_t PgnParser::CoordinateMove(std::string_view rest) {
    int from, to;
    const size_t taken = records::pgn::ParseCoordinateMove(rest, from, to);
    if (taken == 0 || !records::PlayRecordMove(m_game, MakeMoveCode(from, to))) return 0;
    m_record.m_bIccs = 1;
    return taken;
}

size_t PgnParser::ChineseMove(std::string_view rest) {
    // Eight bytes of Chinese characters, as nearly every move: the token is at least a move long,
    // and only its first eight bytes are read. The tests of other encodings look at its first
    // twelve bytes at most, none of which can end a move if they pass.
    if (rest.size() >= 8 && AllHigh(rest.data())) {
        // Both tests look at the first byte first: Big5 piece names lead with 0xA8 to 0xB0, UTF-8
        // characters of three bytes with 0xE0 to 0xEF, which the GBK characters of a move rarely
        // do; the calls were a thirtieth of the instructions of reading a GBK move.
        const auto lead = static_cast<unsigned char>(rest[0]);
        if (!m_converted && lead - 0xA8u <= 0xB0u - 0xA8u && records::pgn::StartsWithBig5PieceName(rest)) {
            m_needsBig5 = true;
            return 0;
        }
        if (!m_converted && (lead & 0xF0) == 0xE0 && records::pgn::IsUtf8MoveToken(rest)) {
            m_needsUtf8 = true;
            m_utf8MoveAt = rest.data();
            return 0;
        }
        return PlayChineseMove(rest.data()) ? 8 : 0;
    }
    size_t length = 0;
    auto endsMove = [](char c) {
        const Lead lead = kLeads[static_cast<unsigned char>(c)];
        return lead == Lead::BLANK || lead == Lead::COMMENT || lead == Lead::LINE_COMMENT || lead == Lead::VARIATION;
    };
    while (length < rest.size() && !endsMove(rest[length])) ++length;
    std::string_view raw = rest.substr(0, length);
    if (!m_converted && records::pgn::StartsWithBig5PieceName(raw)) {
        m_needsBig5 = true;
        return 0;
    }
    if (!m_converted && records::pgn::IsUtf8MoveToken(raw)) {
        m_needsUtf8 = true;
        m_utf8MoveAt = raw.data();
        return 0;
    }
    if (raw.size() >= 8) return PlayChineseMove(raw.data()) ? 8 : 0;
    // Only a token written with ASCII digits is copied, to be widened.
    const std::string widened = records::pgn::WidenAsciiDigits(raw);
    return widened.size() >= 8 && PlayChineseMove(widened.data()) ? length : 0;
}

bool PgnParser::PlayChineseMove(const char* notation) {
    // Most records write each move as the program does: the text is kept, where writing the
    // notation again took a tenth of the instructions of reading such a game.
    bool ownForm = false;
    const MOVE m = m_game.ChineseToMove(notation, notation + 4, ownForm);
    if (m == 0) return false;
    return ownForm ? records::PlayRecordMoveWritten(m_game, m, notation) : records::PlayRecordMove(m_game, m);
}

bool PgnParser::Comment(std::string_view& line, size_t& i, std::string* into) {
    // The comment belongs to the last move played (entry 0: before the first move). Only the text
    // between the braces is kept, so a comment written back and read again stays the same.
    std::string_view text = line.substr(i);
    size_t close = text.find('}');
    while (close == std::string_view::npos) {
        if (into != nullptr) {
            into->append(text);
            CommentData(text);
        }
        if (!NextLine(line, true)) {  // the file ends inside the comment
            line = {};
            i = 0;
            return false;
        }
        if (into != nullptr) *into += "\r\n";
        text = line;
        close = text.find('}');
    }
    if (into != nullptr) {
        into->append(text.substr(0, close));
        CommentData(text.substr(0, close));
    }
    i = static_cast<size_t>(text.data() - line.data()) + close + 1;
    return true;
}

void PgnParser::LineComment(std::string_view text) {
    // A comment of several lines is written as ";" lines one after the other (a comment holding a
    // "}" can be written no other way): they join as its lines.
    const int ply = m_game.m_nPly - 1;
    std::string& comment = m_game.m_comments[ply];
    if (m_lineCommentPly == ply || !comment.empty()) comment += "\r\n";
    comment.append(text);
    CommentData(text);
    m_lineCommentPly = ply;
}

bool PgnParser::PassVariation(std::string_view& line, size_t& i) {
    // The game keeps one line of moves: a variation's moves and comments are not the game's.
    int depth = 1;
    for (;;) {
        while (i < line.size()) {
            const char c = line[i++];
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0) return true;
            } else if (c == '{') {
                if (!Comment(line, i, nullptr)) return false;
            } else if (c == ';') {
                i = line.size();
            }
        }
        do {
            if (!NextLine(line, false)) return false;
        } while (IsEscapeLine(line));
        i = 0;
    }
}

bool PgnParser::NextLine(std::string_view& line, bool inComment) {
    if (!(inComment ? m_lines.NextInComment(line) : m_lines.Next(line))) return false;
    if (m_utf8 && HasHighByte(line)) line = ConvertedLine(line);
    return true;
}

std::string_view PgnParser::ConvertedLine(std::string_view line) {
    // The conversion ends every run of other bytes at an ASCII byte, a line end among them: a
    // line converted alone gives the bytes it has in its game converted whole.
    m_gbkLine = records::Utf8ToGbk(line);
    return m_gbkLine;
}

void PgnParser::CommentData(std::string_view text) {
    if (!m_keptHighText && HasHighByte(text)) m_keptHighText = true;
    const int ply = m_game.m_nPly - 1;
    if (text.find("score:") != std::string_view::npos) {
        const int score = NumberAfter(text, "score:");
        // The comment holds the mover's own view; red moves next after a move of black's, in a
        // game that black began as well.
        m_game.m_score[ply] = m_game.m_nSide == SIDE_RED ? Negated(score) : score;
    }
    if (text.find("time:") != std::string_view::npos) {
        m_game.m_moveTime[ply] = NumberAfter(text, "time:");
        m_record.m_bHasTimes = 1;
    }
    if (m_game.m_nPly == 2)
        m_record.m_nEngineSide = text.find("side:") != std::string_view::npos ? NumberAfter(text, "side:") : 1;
}

// The start of the line of `text` that holds `at`.
const char* LineStartOf(std::string_view text, const char* at) {
    const std::string_view before = text.substr(0, static_cast<size_t>(at - text.data()));
    const size_t lineEnd = before.find_last_of("\r\n");
    return lineEnd == std::string_view::npos ? text.data() : text.data() + lineEnd + 1;
}

// Reads a UTF-8 game again with its lines before the line of its first move (`move`) converted to
// GBK, and that line and the rest read in place: converting the whole game took a third of the
// instructions of reading a game with Chinese names or events. Nothing when the reading is not
// that of the game converted whole (ASCII before the move on its line, and the moves read in
// place from that move): the caller then converts the whole game.
std::optional<PgnParser::Outcome> ReadWithHeaderConverted(CChessRecord& record, CChessGame& game, std::string_view text,
                                                          const char* move, bool& stoppedAtBadMove) {
    const char* lineStart = LineStartOf(text, move);
    if (!IsAscii(lineStart, move)) return std::nullopt;
    // The conversion ends every run of other bytes at an ASCII byte: the lines converted give the
    // bytes they have in the game converted whole.
    std::string mixed = records::Utf8ToGbk(text.substr(0, static_cast<size_t>(lineStart - text.data())));
    const size_t converted = mixed.size();
    mixed.append(lineStart, text.data() + text.size());
    GameLineCursor lines(mixed, false);
    PgnParser parser(record, game, lines, mixed.data() + converted, false);
    const PgnParser::Outcome outcome = parser.Run();
    if (parser.InPlaceFrom() != mixed.data() + converted + (move - lineStart)) return std::nullopt;
    stoppedAtBadMove = parser.StoppedAtBadMove();
    return outcome;
}

// Empties the record for another reading of its game; the file's name stays.
void ClearForRereading(CChessRecord& record) {
    const std::string keepName = record.m_strFileName;
    record.Clear();
    record.m_strFileName = keepName;
}

// A game of a file without the mark: GBK, Big5 or UTF-8, told by its first Chinese move, or by
// its whole text when no Chinese move tells and it keeps text that is not ASCII.
PgnParser::Outcome ReadUnmarkedPgn(CChessRecord& record, CChessGame& game, std::string_view text, size_t* consumed,
                                   bool& stoppedAtBadMove) {
    // The game is cut from the text as its lines are read; the lines after the point where
    // reading stopped are passed over to find its end.
    GameLineCursor lines(text);
    PgnParser parser(record, game, lines, text.data(), false);
    PgnParser::Outcome outcome = parser.Run();
    text = text.substr(0, lines.GameLength());
    if (consumed != nullptr) *consumed = text.size();
    stoppedAtBadMove = parser.StoppedAtBadMove();
    if (outcome == PgnParser::Outcome::NEEDS_UTF8) {
        ClearForRereading(record);
        if (const auto mixed = ReadWithHeaderConverted(record, game, text, parser.Utf8MoveAt(), stoppedAtBadMove))
            outcome = *mixed;
    } else if (outcome == PgnParser::Outcome::READ && parser.KeptTextUntold() && records::ReadsAsUtf8(text)) {
        outcome = PgnParser::Outcome::NEEDS_UTF8;
    }
    if (outcome == PgnParser::Outcome::NEEDS_BIG5 || outcome == PgnParser::Outcome::NEEDS_UTF8) {
        std::string gbk(text);
        if (outcome == PgnParser::Outcome::NEEDS_BIG5)
            Big5ToGbk(gbk);
        else
            gbk = records::Utf8ToGbk(gbk);
        ClearForRereading(record);
        GameLineCursor convertedLines(gbk, false);
        PgnParser converted(record, game, convertedLines, gbk.data(), true);
        outcome = converted.Run();
        stoppedAtBadMove = converted.StoppedAtBadMove();
    }
    return outcome;
}

// A game after the mark that Windows editors begin a file they save as UTF-8 with: the file says
// itself how it is written, and the game is converted whole. Each game of a marked file carries
// the mark, those of GBK files appended to it too: a game that is not UTF-8 is read as one
// without the mark.
PgnParser::Outcome ReadMarkedPgn(CChessRecord& record, CChessGame& game, std::string_view text, size_t* consumed,
                                 bool& stoppedAtBadMove) {
    const size_t length = records::pgn::FirstGameLength(text);
    bool utf8 = false;
    const std::string gbk = records::Utf8ToGbk(text.substr(0, length), utf8);
    if (!utf8) return ReadUnmarkedPgn(record, game, text, consumed, stoppedAtBadMove);
    if (consumed != nullptr) *consumed = length;
    GameLineCursor lines(gbk, false);
    PgnParser parser(record, game, lines, gbk.data(), true);
    const PgnParser::Outcome outcome = parser.Run();
    stoppedAtBadMove = parser.StoppedAtBadMove();
    return outcome;
}

}  // namespace

RecordReadResult CChessRecord::ReadPgn(CChessGame& game, std::string_view text, size_t* consumed) {
    PgnParser::Outcome outcome;
    bool stoppedAtBadMove = false;
    if (text.starts_with(records::kUtf8Mark)) {
        outcome = ReadMarkedPgn(*this, game, text.substr(records::kUtf8Mark.size()), consumed, stoppedAtBadMove);
        if (consumed != nullptr) *consumed += records::kUtf8Mark.size();
    } else {
        outcome = ReadUnmarkedPgn(*this, game, text, consumed, stoppedAtBadMove);
    }
    if (outcome == PgnParser::Outcome::BAD_FEN) return {false, "PGN FEN tag cannot be read", platform::Icon::None};
    if (outcome != PgnParser::Outcome::READ) return {false, "PGN file holds no moves section", platform::Icon::None};
    BuildTitle(game.m_nLastPly);
    // The game keeps the moves before a bad one; the user is told that the rest was not read,
    // so a save does not cut the file's game short unawares.
    if (stoppedAtBadMove) return {true, records::words::kBadMoveStop, platform::Icon::Question};
    return {true, "", platform::Icon::None};
}
