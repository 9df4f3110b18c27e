// DhtmlXQ pages: header tags, the start position (32 digit pairs) and the move list (four digits
// a move), written out as a PGN record in the dialect the PGN reader reads back.
#include "records/dhtmlxq_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record_file.h"
#include "core/records/record_play.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "records/gbk_search.h"
#include "records/record_file_ops.h"

namespace records {

namespace {

constexpr char kRedWins[] = "红胜";
constexpr char kBlackWins[] = "黑胜";
constexpr char kDraw[] = "和";
constexpr char kStartCut[] = "网页棋谱的开局局面不完整！";
constexpr char kMovesCut[] = "网页棋谱的着法不完整！";
constexpr char kMoveOffBoard[] = "网页棋谱的着法超出棋盘！";
constexpr char kNotDigits[] = "网页棋谱的开局局面或着法含有非数字字符！";
constexpr char kPageUnreadable[] = "无法读取网页文件！";

struct HeaderTag {
    const char* name;  // DhtmlXQ tag name, without "DhtmlXQ_"
    const char* pgnTag;
};
constexpr HeaderTag kHeaderTags[] = {{"event", "Game"},      {"title", "Event"},         {"place", "Site"},
                                     {"date", "Date"},       {"redname", "Red"},         {"redteam", "RedTeam"},
                                     {"blackname", "Black"}, {"blackteam", "BlackTeam"}, {"result", "Result"}};

// Piece ids of the 32 start-position pairs: red rook, knight, bishop, advisor, king, advisor,
// bishop, knight, rook, two cannons, five pawns; then black's in the same order.
constexpr int kBinitPieces[32] = {33, 37, 39, 41, 32, 42, 40, 38, 34, 35, 36, 43, 44, 45, 46, 47,
                                  17, 21, 23, 25, 16, 26, 24, 22, 18, 19, 20, 27, 28, 29, 30, 31};
constexpr size_t kBinitDigits = 64;
// Pages of the standard start often write a short placeholder, or nothing, in the start field.
constexpr size_t kMostStandardStartDigits = 32;

// A tag's value: the text between its opening tag and the first closing tag after it. Nothing
// when the opening tag is missing; `closed` false when the closing tag is missing.
struct TagValue {
    bool present = false;
    bool closed = false;
    std::string_view text;
};

TagValue FindValue(std::string_view page, std::string_view opening, std::string_view closing) {
    TagValue value;
    const size_t open = page.find(opening);
    if (open == std::string_view::npos) return value;
    value.present = true;
    const size_t start = open + opening.size();
    const size_t close = page.find(closing, start);
    if (close == std::string_view::npos) return value;
    value.closed = true;
    value.text = page.substr(start, close - start);
    return value;
}

std::string WithoutCrLf(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// A value stands between double quotes on one tag line: a line end would start another tag or
// the moves, and a quote would end the value early, so neither may pass into the record.
std::string TagLineSafe(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (c == '"')
            out += '\'';
        else if (c == '\r' || c == '\n' || c == '\t')
            out += ' ';
        else if (c != '\0')
            out += c;
    }
    return out;
}

std::string HeaderValue(std::string_view page, std::string_view name) {
    const std::string opening = "[DhtmlXQ_" + std::string(name) + "]";
    const std::string closing = "[/DhtmlXQ_" + std::string(name) + "]";
    const TagValue value = FindValue(page, opening, closing);
    return TagLineSafe(DecodeEscapedText(WithoutCrLf(value.text)));
}

const char* ResultText(const std::string& value) {
    if (GbkContains(value, kRedWins)) return "1-0";
    if (GbkContains(value, kBlackWins)) return "0-1";
    if (GbkContains(value, kDraw)) return "1/2-1/2";
    return "*";
}

void AppendTagLine(std::string& out, const char* tag, const std::string& value) {
    out += "[";
    out += tag;
    out += " \"";
    out += value;
    out += "\"]\r\n";
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Digit(char c) { return c - '0'; }

// The move list's digits: "'[DhtmlXQ_movelist]...[/DhtmlXQ_movelist]'" as in a page's script
// string, else the form whose tag name the script splits with "'+'".
TagValue FindMoveList(std::string_view page) {
    const TagValue quoted = FindValue(page, "'[DhtmlXQ_movelist]", "[/DhtmlXQ_movelist]'");
    if (quoted.present) return quoted;
    return FindValue(page, "[DhtmlXQ_move'+'list]", "[/DhtmlXQ_move'+'list]");
}

struct StartPosition {
    int board[256] = {};
};

// The 32 pairs of a start position: a pair off the board (file 9) leaves its piece out; a later
// piece on a taken square replaces the earlier one.
StartPosition ReadStartPosition(std::string_view digits) {
    StartPosition start;
    for (int k = 0; k < 32; ++k) {
        const int square = SquareOfFileRank(Digit(digits[2 * k]), 9 - Digit(digits[2 * k + 1]));
        if (square >= 0) start.board[square] = kBinitPieces[k];
    }
    return start;
}

std::optional<MOVE> MoveOfDigits(std::string_view four) {
    const int from = SquareOfFileRank(Digit(four[0]), 9 - Digit(four[1]));
    const int to = SquareOfFileRank(Digit(four[2]), 9 - Digit(four[3]));
    if (from < 0 || to < 0) return std::nullopt;
    return MakeMoveCode(from, to);
}

// The side whose piece the first move moves: pages of a set-up position may start with black.
int FirstMover(const int board[256], std::string_view moveDigits) {
    if (moveDigits.size() < 4) return SIDE_RED;
    const std::optional<MOVE> first = MoveOfDigits(moveDigits.substr(0, 4));
    if (!first) return SIDE_RED;
    const int piece = board[MoveFrom(*first)];
    return piece != 0 && (piece & SIDE_BLACK) ? SIDE_BLACK : SIDE_RED;
}

// Writes the moves in the numbered two-per-line layout; stops at a move that breaks the
// movement rules, since the notation of every later move would then be read for the wrong side.
void AppendMoves(std::string& out, CChessGame& game, std::string_view digits, const char* result) {
    const size_t count = std::min<size_t>(digits.size() / 4, kMaxPly - 1);
    int number = 1;
    for (size_t i = 0; i < count; ++i) {
        const MOVE m = *MoveOfDigits(digits.substr(4 * i, 4));
        if (!game.IsPseudoLegal(m)) break;
        const std::string notation = MoveToChinese(m, game.m_board);
        const bool red = game.m_nSide == SIDE_RED;
        if (red || i == 0) {
            char head[16];
            std::snprintf(head, sizeof head, "%3d. ", number);
            out += head;
        }
        game.MakeMove(m);
        out.append(notation.data(), strnlen(notation.data(), 8));
        if (red) {
            out += ' ';
        } else {
            out += "\r\n";
            ++number;
        }
    }
    out += result;
    out += "\r\n";
}

}  // namespace

std::string DecodeEscapedText(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    auto hexRun = [&](size_t at, size_t length) {
        for (size_t k = 0; k < length; ++k)
            if (hex(text[at + k]) < 0) return false;
        return true;
    };
    std::string out;
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        if (text[i] == '%' && i + 3 <= n && hexRun(i + 1, 2)) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 3;
        } else if (text[i] == '\\' && i + 6 <= n && (text[i + 1] == 'u' || text[i + 1] == 'U') && hexRun(i + 2, 4)) {
            const int unit = hex(text[i + 2]) << 12 | hex(text[i + 3]) << 8 | hex(text[i + 4]) << 4 | hex(text[i + 5]);
            const char utf16[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
            out += platform::ConvertLossy(platform::Encoding::Utf16Le, platform::Encoding::Gbk,
                                          std::string_view(utf16, 2), "?");
            i += 6;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

DhtmlXQText DhtmlXQToPgn(std::string_view page) {
    DhtmlXQText result;
    if (page.find("[DhtmlXQ_event]") == std::string_view::npos) {
        result.outcome = DhtmlXQText::Outcome::NoEvent;
        return result;
    }
    const TagValue binit = FindValue(page, "[DhtmlXQ_binit]", "[/DhtmlXQ_binit]");
    const TagValue moves = FindMoveList(page);
    auto refuse = [&result](const char* message) {
        result.outcome = DhtmlXQText::Outcome::Refused;
        result.error = message;
        return result;
    };
    const bool standardStart = binit.text.size() <= kMostStandardStartDigits;
    if (binit.present && (!binit.closed || (!standardStart && binit.text.size() != kBinitDigits)))
        return refuse(kStartCut);
    if (moves.present && !moves.closed) return refuse(kMovesCut);
    if (!AllDigits(binit.text) || !AllDigits(moves.text)) return refuse(kNotDigits);
    for (size_t i = 0; i + 4 <= moves.text.size(); i += 4)
        if (!MoveOfDigits(moves.text.substr(i, 4))) return refuse(kMoveOffBoard);

    std::string& out = result.pgn;
    std::string resultValue;
    for (const HeaderTag& tag : kHeaderTags) {
        std::string value = HeaderValue(page, tag.name);
        if (std::string_view(tag.pgnTag) == "Result") {
            resultValue = value;
            value = ResultText(value);
        }
        AppendTagLine(out, tag.pgnTag, value);
    }

    auto game = std::make_unique<CChessGame>();
    game->Clear();
    if (!standardStart) {
        const StartPosition start = ReadStartPosition(binit.text);
        const std::string fen = BoardFenText(start.board, FirstMover(start.board, moves.text));
        AppendTagLine(out, "Fen", fen);
        SetPosition(fen.c_str(), game.get());
    } else {
        SetPosition(kStandardStartFen, game.get());
    }
    AppendMoves(out, *game, moves.text, ResultText(resultValue));
    result.outcome = DhtmlXQText::Outcome::Written;
    return result;
}

DhtmlXQFileResult ConvertDhtmlXQFile(const std::filesystem::path& page, const std::filesystem::path& wanted) {
    DhtmlXQFileResult result;
    std::string bytes;
    if (!ReadWholeFile(platform::FromOsPath(page).value_or(""), bytes)) {
        result.error = kPageUnreadable;
        return result;
    }
    // The tags are plain ASCII: zero bytes (a page saved in a wide encoding) are dropped so that
    // the search still finds them.
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    const DhtmlXQText text = DhtmlXQToPgn(bytes);
    switch (text.outcome) {
        case DhtmlXQText::Outcome::NoEvent:
            result.outcome = DhtmlXQFileResult::Outcome::NoEvent;
            return result;
        case DhtmlXQText::Outcome::Refused:
            result.error = text.error;
            return result;
        case DhtmlXQText::Outcome::Written:
            break;
    }
    const std::optional<std::filesystem::path> written = WriteToFreeName(wanted, text.pgn);
    if (!written) {
        result.outcome = DhtmlXQFileResult::Outcome::TargetNotCreated;
        return result;
    }
    result.outcome = DhtmlXQFileResult::Outcome::Written;
    result.written = *written;
    return result;
}

}  // namespace records
