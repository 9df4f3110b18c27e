#include "app/last_position.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "platform/format_text.h"

namespace {

// The next line without its line end; readers drop the CRs before the LF.
bool NextLine(std::string_view& text, std::string& line) {
    if (text.empty()) return false;
    const std::size_t end = text.find('\n');
    line.assign(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

constexpr std::string_view kCommentTag = "[Comment ";
constexpr std::string_view kRedTag = "[Red ";
constexpr std::string_view kBlackTag = "[Black ";

// One byte at a time: a GBK character's second byte may be a backslash, and it comes back as it
// went out.
std::string EscapedText(const std::string& comment) {
    std::string out;
    for (const char c : comment) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string UnescapedText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    }
    return out;
}

// The text between the first quote and the line's closing "], unescaped; none when the line does
// not end so.
std::optional<std::string> QuotedText(std::string_view line) {
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos || line.size() < open + 3 || line.substr(line.size() - 2) != "\"]")
        return std::nullopt;
    return UnescapedText(line.substr(open + 1, line.size() - open - 3));
}

std::string QuotedLine(std::string_view tag, const std::string& text) {
    return std::string(tag) + "\"" + EscapedText(text) + "\"]";
}

// A comment line: its ply and its text; none for any other line.
bool ReadCommentLine(std::string_view line, int& ply, std::string& comment) {
    if (line.substr(0, kCommentTag.size()) != kCommentTag) return false;
    line.remove_prefix(kCommentTag.size());
    const std::optional<std::string> text = QuotedText(line);
    if (!text) return false;
    ply = std::atoi(std::string(line.substr(0, line.find('"'))).c_str());
    comment = *text;
    return true;
}

// A player's line of the side the tag names.
bool ReadPlayerLine(std::string_view line, std::string_view tag, std::string& name) {
    if (line.substr(0, tag.size()) != tag) return false;
    const std::optional<std::string> text = QuotedText(line.substr(tag.size()));
    if (text) name = *text;
    return text.has_value();
}

bool PlayLoggedMove(CChessGame& game, const std::string& line) {
    if (game.m_nPly >= MAX_PLIES) return false;
    const MOVE move = game.ChineseToMove(std::string_view(line).substr(0, 8));
    if (move == 0 || !game.IsPseudoLegal(move)) return false;
    const std::string notation = MoveToChinese(move, game.m_board);
    std::memset(game.m_notation[game.m_nPly], 0, sizeof game.m_notation[0]);
    std::memcpy(game.m_notation[game.m_nPly], notation.data(), std::min<std::size_t>(notation.size(), 8));
    game.MakeMove(move);
    return true;
}

std::string StartFen(const CChessGame& game) {
    auto start = std::make_unique<CChessGame>(game);
    while (start->m_nPly > 1) start->UndoMove();
    return start->GetFen(1);
}

}  // namespace

std::string LastPositionLogText(const CChessGame& game, const LastGameHeader& header) {
    const char* const eol = "\r\r\n";
    // Line 2 is where the game began, not where it stands: the moves are replayed from it.
    std::string text = std::to_string(game.m_nPly) + eol;
    text += "[FEN \"" + StartFen(game) + "\"]" + eol;
    for (int ply = 1; ply < game.m_nLastPly; ++ply) text += game.NotationAt(ply) + eol;
    for (int ply = 1; ply < game.m_nLastPly; ++ply) {
        if (game.m_score[ply] != 0 || game.m_moveTime[ply] != 0)
            text += platform::FormatText("[Move %d %d %d]", ply, game.m_score[ply], game.m_moveTime[ply]) + eol;
    }
    for (int ply = 0; ply < game.m_nLastPly; ++ply) {
        const std::string& comment = game.m_comments[ply];
        if (!comment.empty()) text += QuotedLine(std::string(kCommentTag) + std::to_string(ply) + " ", comment) + eol;
    }
    if (!header.red.empty()) text += QuotedLine(kRedTag, header.red) + eol;
    if (!header.black.empty()) text += QuotedLine(kBlackTag, header.black) + eol;
    // The count of moves ties the result to the whole game: a log cut short ended nowhere.
    if (header.result != RESULT_NONE)
        text += platform::FormatText("[Result %d %d]", header.result, game.m_nLastPly - 1) + eol;
    return text;
}

LastGameHeader ReplayLastPositionLog(CChessGame& game, std::string_view text) {
    LastGameHeader header;
    std::string line;
    if (!NextLine(text, line)) return header;
    const int shownPly = std::atoi(line.c_str());
    if (!NextLine(text, line)) return header;
    const std::size_t quote = line.find('"');
    if (quote == std::string::npos || quote <= 1) return header;
    SetPosition(line.c_str() + quote + 1, &game);
    bool moves = true;
    int result = RESULT_NONE, resultPlies = -1;
    while (NextLine(text, line)) {
        if (moves && PlayLoggedMove(game, line)) continue;
        // The moves end at the first line that is none; only what the log keeps beside them may
        // follow.
        moves = false;
        int ply = 0, score = 0, time = 0;
        std::string comment;
        if (ReadCommentLine(line, ply, comment) && ply >= 0 && ply < game.m_nPly) game.m_comments[ply] = comment;
        if (std::sscanf(line.c_str(), "[Move %d %d %d]", &ply, &score, &time) == 3 && ply >= 1 && ply < game.m_nPly) {
            game.m_score[ply] = score;
            game.m_moveTime[ply] = time;
        }
        ReadPlayerLine(line, kRedTag, header.red);
        ReadPlayerLine(line, kBlackTag, header.black);
        std::sscanf(line.c_str(), "[Result %d %d]", &result, &resultPlies);
    }
    if (resultPlies == game.m_nPly - 1 && result >= RESULT_REDWIN && result <= RESULT_BLACKWIN) header.result = result;
    game.m_nLastPly = game.m_nPly;
    while (game.m_nPly > shownPly && game.m_nPly > 1) game.UndoMove();
    return header;
}

namespace {

// The game of the file when it has the game's start and moves; nothing otherwise.
std::unique_ptr<CChessGame> ReadWithSameMoves(const std::string& path, const CChessGame& game, int number) {
    auto read = std::make_unique<CChessGame>();
    CChessRecord record;
    const RecordReadResult result = record.ReadRecordFile(*read, path, number);
    if (!result.ok || !result.error.empty() || read->m_nLastPly != game.m_nLastPly) return nullptr;
    if (StartFen(*read) != StartFen(game)) return nullptr;
    for (int ply = 1; ply < game.m_nLastPly; ++ply)
        if ((read->m_history[ply] & 0xFFFF) != (game.m_history[ply] & 0xFFFF)) return nullptr;
    return read;
}

}  // namespace

bool RecordFileHoldsMoves(const std::string& path, const CChessGame& game) {
    return ReadWithSameMoves(path, game, 1) != nullptr;
}

bool RecordFileHoldsGame(const std::string& path, const CChessGame& game, int number) {
    const std::unique_ptr<CChessGame> read = ReadWithSameMoves(path, game, number);
    if (!read) return false;
    for (int ply = 0; ply < game.m_nLastPly; ++ply)
        if (read->m_comments[ply] != game.m_comments[ply]) return false;
    return true;
}

bool GameHoldsWork(const CChessGame& game) {
    if (game.m_nLastPly > 1 || !game.m_comments[0].empty()) return true;
    auto opening = std::make_unique<CChessGame>();
    SetPosition(START_FEN, opening.get());
    return StartFen(game) != opening->GetFen(1);
}
