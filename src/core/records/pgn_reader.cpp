// Reading PGN records: tag lines, then moves in Chinese notation or coordinate text, with
// comments. Big5 move text is recognised by its piece names and converted first.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/text_encoding.h"
#include "core/records/pgn_text.h"
#include "core/records/record.h"
#include "core/records/record_dates.h"
#include "core/records/record_play.h"

namespace {

using records::pgn::LineCursor;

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
constexpr const char* kTagNames[TAG_COUNT] = {"Game",   "Event",     "Round",     "Date",        "Site",    "RedTeam",
                                              "Red",    "BlackTeam", "Black",     "TimeControl", "RedTime", "BlackTime",
                                              "Result", "ECCO",      "Opening",   "Variation",   "Format",  "FEN",
                                              "Fen",    "RedTitle",  "BlackTitle"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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
    PgnParser(CChessRecord& record, CChessGame& game, std::string_view text, bool converted)
        : record_(record), game_(game), lines_(text), converted_(converted) {}

    enum class Outcome { READ, NO_MOVES, NEEDS_BIG5, BAD_FEN };
    Outcome Run();

private:
    bool HeaderLine(std::string_view line);
    void EnterMoveSection();
    // Scans one move line; false when the game has ended.
    bool MoveLine(std::string_view line);
    // Reads a comment opened before `i`; leaves `line` and `i` after its closing brace.
    void Comment(std::string_view& line, size_t& i);
    void CommentData(std::string_view text);
    bool DecideForm(std::string_view line, size_t at);
    // Each returns the characters taken, or 0 when reading stops at this move.
    size_t CoordinateMove(std::string_view rest);
    size_t ChineseMove(std::string_view rest);

    CChessRecord& record_;
    CChessGame& game_;
    LineCursor lines_;
    bool converted_;
    unsigned tagsRead_ = 0;
    bool fenRead_ = false;
    bool badFen_ = false;
    bool inMoves_ = false;
    bool needsBig5_ = false;
    MoveForm form_ = MoveForm::UNKNOWN;
};

PgnParser::Outcome PgnParser::Run() {
    std::string_view line;
    while (lines_.Next(line)) {
        if (line.empty() || line[0] == '\r' || line[0] == '\n') continue;
        if (!inMoves_ && line[0] == '[') {
            if (!HeaderLine(line)) return Outcome::BAD_FEN;
            continue;
        }
        // A tag line after the moves starts the next game of the file.
        if (inMoves_ && line[0] == '[') break;
        if (!inMoves_) EnterMoveSection();
        if (!MoveLine(line)) break;
    }
    if (needsBig5_) return Outcome::NEEDS_BIG5;
    return inMoves_ ? Outcome::READ : Outcome::NO_MOVES;
}

bool PgnParser::HeaderLine(std::string_view line) {
    std::string value;
    for (int tag = 0; tag < TAG_COUNT; ++tag) {
        if ((tagsRead_ & (1u << tag)) || !GetPgnTagValue(value, line, kTagNames[tag])) continue;
        tagsRead_ |= 1u << tag;
        switch (tag) {
            case TAG_GAME:
                record_.m_strGame = value;
                break;
            case TAG_EVENT:
                record_.m_strEvent = value;
                break;
            case TAG_ROUND:
                record_.m_strRound = value;
                break;
            case TAG_DATE:
                record_.m_strDate = records::NormalizePgnDate(value);
                break;
            case TAG_SITE:
                record_.m_strSite = records::NormalizePgnSite(value);
                break;
            case TAG_RED_TEAM:
                record_.m_strRedTeam = value;
                break;
            case TAG_RED:
                record_.m_strRed = value;
                break;
            case TAG_BLACK_TEAM:
                record_.m_strBlackTeam = value;
                break;
            case TAG_BLACK:
                record_.m_strBlack = value;
                break;
            case TAG_TIME_CONTROL:
                record_.m_strTimeControl = value;
                break;
            case TAG_RED_TIME:
                record_.m_strRedTime = value;
                break;
            case TAG_BLACK_TIME:
                record_.m_strBlackTime = value;
                break;
            case TAG_RESULT:
                record_.m_nResult = records::pgn::ResultOfTag(value);
                break;
            case TAG_ECCO:
                record_.m_strEcco = value;
                break;
            case TAG_OPENING:
                record_.m_strOpening = value;
                break;
            case TAG_VARIATION:
                record_.m_strVariation = value;
                break;
            case TAG_FORMAT:
                record_.m_strFormat = value;
                form_ = value == "ICCS"  ? MoveForm::COORDINATE
                        : value == "WXF" ? MoveForm::FOUR_LETTER
                                         : MoveForm::CHINESE;
                break;
            case TAG_RED_TITLE:
                record_.m_strRedTitle = value;
                break;
            case TAG_BLACK_TITLE:
                record_.m_strBlackTitle = value;
                break;
            case TAG_FEN:
            case TAG_FEN_LOWER:
                tagsRead_ |= 1u << TAG_FEN | 1u << TAG_FEN_LOWER;
                game_.Clear();
                // A FEN that cannot be read leaves the game half set: the record is refused.
                if (!SetPosition(value.c_str(), &game_)) return false;
                fenRead_ = true;
                break;
        }
        break;
    }
    return true;
}

void PgnParser::EnterMoveSection() {
    inMoves_ = true;
    if (!fenRead_) records::SetStandardStart(game_);
}

bool PgnParser::MoveLine(std::string_view line) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        const auto uc = static_cast<unsigned char>(c);
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        if (records::pgn::ResultTokenLength(line.substr(i)) > 0) return false;
        if (c == '{') {
            ++i;
            Comment(line, i);
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' || c == '=';
        if (!letter && uc < 0x80) {
            ++i;  // move numbers, dots and end-of-file marks
            continue;
        }
        if (form_ == MoveForm::UNKNOWN && !DecideForm(line, i)) return false;
        size_t taken = 0;
        if (form_ == MoveForm::COORDINATE && letter)
            taken = CoordinateMove(line.substr(i));
        else if (form_ == MoveForm::CHINESE && uc >= 0x80)
            taken = ChineseMove(line.substr(i));
        else if (form_ == MoveForm::CHINESE || form_ == MoveForm::COORDINATE)
            taken = 1;  // stray text
        if (taken == 0) return false;
        i += taken;
    }
    return true;
}

bool PgnParser::DecideForm(std::string_view line, size_t at) {
    if (static_cast<unsigned char>(line[at]) >= 0x80) {
        form_ = MoveForm::CHINESE;
        return true;
    }
    int from, to;
    // Coordinate moves are written "H2-E2" or, as most collections do, "h2e2".
    const bool coordinate =
        line.find('-') != std::string_view::npos || records::pgn::ParseCoordinateMove(line.substr(at), from, to) == 4;
    form_ = coordinate ? MoveForm::COORDINATE : MoveForm::FOUR_LETTER;
    return coordinate;  // four-letter moves are not read: the game keeps its header only
}

size_t PgnParser::CoordinateMove(std::string_view rest) {
    int from, to;
    const size_t taken = records::pgn::ParseCoordinateMove(rest, from, to);
    if (taken == 0 || !records::PlayRecordMove(game_, MakeMoveCode(from, to))) return 0;
    record_.m_bIccs = 1;
    return taken;
}

size_t PgnParser::ChineseMove(std::string_view rest) {
    size_t length = 0;
    while (length < rest.size() && !IsBlank(rest[length]) && rest[length] != '{') ++length;
    std::string_view raw = rest.substr(0, length);
    if (!converted_ && records::pgn::StartsWithBig5PieceName(raw)) {
        needsBig5_ = true;
        return 0;
    }
    std::string token = raw.size() >= 8 ? std::string(raw.substr(0, 8)) : records::pgn::WidenAsciiDigits(raw);
    if (token.size() < 8) return 0;
    const MOVE m = game_.ChineseToMove(token.data(), token.data() + 4);
    if (m == 0 || !records::PlayRecordMove(game_, m)) return 0;
    return raw.size() >= 8 ? 8 : length;
}

void PgnParser::Comment(std::string_view& line, size_t& i) {
    // The comment belongs to the last move played (entry 0: before the first move). Only the text
    // between the braces is kept, so a comment written back and read again stays the same.
    std::string& comment = game_.m_comments[game_.m_nPly - 1];
    std::string_view text = line.substr(i);
    size_t close = text.find('}');
    while (close == std::string_view::npos) {
        comment.append(text);
        CommentData(text);
        if (!lines_.Next(line)) {  // the file ends inside the comment
            line = {};
            i = 0;
            return;
        }
        comment += "\r\n";
        text = line;
        close = text.find('}');
    }
    comment.append(text.substr(0, close));
    CommentData(text.substr(0, close));
    i = static_cast<size_t>(text.data() - line.data()) + close + 1;
}

void PgnParser::CommentData(std::string_view text) {
    const int ply = game_.m_nPly - 1;
    if (text.find("score:") != std::string_view::npos) {
        const int score = NumberAfter(text, "score:");
        game_.m_score[ply] = (game_.m_nPly & 1) ? Negated(score) : score;
    }
    if (text.find("time:") != std::string_view::npos) {
        game_.m_moveTime[ply] = NumberAfter(text, "time:");
        record_.m_bHasTimes = 1;
    }
    if (game_.m_nPly == 2)
        record_.m_nEngineSide = text.find("side:") != std::string_view::npos ? NumberAfter(text, "side:") : 1;
}

}  // namespace

RecordReadResult CChessRecord::ReadPgn(CChessGame& game, std::string_view text, size_t* consumed) {
    text = text.substr(0, records::pgn::FirstGameLength(text));
    if (consumed != nullptr) *consumed = text.size();
    std::string big5Converted;
    PgnParser::Outcome outcome = PgnParser(*this, game, text, false).Run();
    if (outcome == PgnParser::Outcome::NEEDS_BIG5) {
        std::string gbk(text);
        Big5ToGbk(gbk);
        const std::string keepName = m_strFileName;
        Clear();
        m_strFileName = keepName;
        outcome = PgnParser(*this, game, gbk, true).Run();
    }
    if (outcome == PgnParser::Outcome::BAD_FEN) return {false, "PGN FEN tag cannot be read", platform::Icon::None};
    if (outcome != PgnParser::Outcome::READ) return {false, "PGN file holds no moves section", platform::Icon::None};
    BuildTitle(game.m_nLastPly);
    return {true, "", platform::Icon::None};
}
