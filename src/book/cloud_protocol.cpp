#include "book/cloud_protocol.h"

#include "book/cloud_submit.h"
#include "core/notation.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Calls visit(part) for every part of text between separators, in order, as long as it
// answers true. Parts are views into text: a long reply is walked, never copied whole.
template <typename Visit>
void ForEachPart(std::string_view text, char separator, Visit visit) {
    while (true) {
        const std::size_t end = text.find(separator);
        if (!visit(text.substr(0, end))) return;
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Calls visit(field) for the trimmed, non-empty fields of one entry while it answers true.
template <typename Visit>
void ForEachField(std::string_view entry, char fieldSep, Visit visit) {
    ForEachPart(entry, fieldSep, [&](std::string_view field) {
        field = Trim(field);
        return field.empty() || visit(field);
    });
}

// The move written at `at`; 0 when fewer than four characters remain or they are no coordinates.
MOVE MoveAt(std::string_view text, std::size_t at) {
    if (at > text.size() || text.size() - at < 4) return 0;
    const std::string coordinates(text.substr(at, 4));
    return IccsToMove(coordinates.c_str());
}

void CopyText(char (&target)[16], std::string_view text, std::size_t at) {
    const std::string_view value = at < text.size() ? text.substr(at, sizeof target - 1) : std::string_view();
    std::memset(target, 0, sizeof target);
    std::memcpy(target, value.data(), value.size());
}

bool Has(std::string_view text, const char* tag) { return text.find(tag) != std::string_view::npos; }

const char* ActionWord(CloudAction action, const CloudQueryOptions& options) {
    switch (action) {
        case CloudAction::AllMoves:
            return "queryall";
        case CloudAction::BestMove:
            if (options.onlyVynMove) return "querysearch";
            return options.bAutoBest ? "query" : "querybest";
        case CloudAction::Analyse:
            return "queue";
        case CloudAction::Score:
            return "queryscore";
        case CloudAction::Line:
            return "querypv";
    }
    return "";
}

}  // namespace

std::string CloudBanText(const CChessGame& game) {
    std::string ban;
    for (int i = 0; i < game.m_nMoves && i < MAX_LIST_MOVES; ++i) {
        if (game.m_moves[i] & MF_BANNED) ban += "move:" + MoveToIccs(static_cast<MOVE>(game.m_moves[i] & 0xFFFF)) + "|";
    }
    return ban;
}

CloudQuery MakeCloudQuery(CloudAction action, const CChessGame& game, const CloudQueryOptions& options) {
    CloudQuery query;
    query.action = action;
    query.word = ActionWord(action, options);
    query.board = CloudBoardText(game.GetFen(game.m_nPly));
    if (action != CloudAction::AllMoves && action != CloudAction::BestMove) return query;
    query.ban = CloudBanText(game);
    query.endgame = options.bNetvynPly && game.m_nPly > options.BookPly;
    if (action == CloudAction::BestMove && options.bOnlyEndGame) query.endgame = true;
    query.learn = options.bAutoStudy != 0;
    query.dtm = options.bDtctb != 0;
    return query;
}

std::string CloudUrl(const std::string& host, const CloudQuery& query) {
    std::string url = "http://" + host + "/chessdb.php?action=" + query.word + "&board=" + UrlEncode(query.board);
    if (query.action != CloudAction::AllMoves && query.action != CloudAction::BestMove) return url;
    url += "&ban=" + UrlEncode(query.ban);
    if (query.endgame) url += "&endgame=1";
    if (query.learn) url += "&learn=1";
    url += query.dtm ? "&egtbmetric=dtm" : "&egtbmetric=dtc";
    return url;
}

void ReadAllMovesReply(const std::string& reply, NetBookTable& rows) {
    rows.fill(NetBookMove{});
    int next = 0;
    ForEachPart(reply, '|', [&](std::string_view entry) {
        NetBookMove row;
        bool hasMove = false, hasScore = false, hasRank = false;
        ForEachField(entry, ',', [&](std::string_view field) {
            // The value stands after the tag counted from the field's start, as the service writes it.
            if (Has(field, "move:")) {
                row.move = MoveAt(field, 5);
                hasMove = true;
            } else if (Has(field, "score:")) {
                CopyText(row.score, field, 6);
                hasScore = true;
            } else if (Has(field, "rank:")) {
                CopyText(row.rank, field, 5);
                hasRank = true;
            } else if (Has(field, "note:")) {
                CopyText(row.note, field, 5);
            }
            return true;
        });
        // An entry whose move is missing or garbled takes no row.
        if (!hasMove || row.move == 0) return true;
        if (!hasScore) CopyText(row.score, "0", 0);
        if (!hasRank) CopyText(row.rank, "0", 0);
        rows[next++] = row;
        return next < kNetBookRows;
    });
}

void ReadBestMoveReply(const std::string& reply, NetBookTable& rows) {
    rows.fill(NetBookMove{});
    int i = 0;
    ForEachPart(reply, '|', [&](std::string_view field) {
        NetBookMove& row = rows[i];
        if (std::size_t at = field.find("move:"); at != std::string_view::npos) {
            row.move = MoveAt(field, at + 5);
        } else if (std::size_t at = field.find("search:"); at != std::string_view::npos) {
            MOVE move = MoveAt(field, at + 7);
            row.move = move ? static_cast<std::int32_t>(move | MF_MARKED) : 0;
        } else if (std::size_t at = field.find("egtb:"); at != std::string_view::npos) {
            row.move = MoveAt(field, at + 5);
            row.endgame = row.move ? 1 : 0;
        }
        return ++i < kNetBookRows;
    });
}

std::optional<int> ReadScoreReply(const std::string& reply) {
    std::optional<int> score;
    ForEachPart(reply, '|', [&](std::string_view entry) {
        ForEachField(entry, ',', [&](std::string_view field) {
            if (!Has(field, "eval:")) return true;
            std::size_t at = 5;
            bool negative = false;
            if (at < field.size() && (field[at] == '-' || field[at] == '+')) negative = field[at++] == '-';
            long long value = 0;
            // Scores are small; the bound only keeps a garbled run of digits from overflowing.
            for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
                value = std::min<long long>(value * 10 + (field[at] - '0'), 1000000000LL);
            }
            score = static_cast<int>(negative ? -value : value);
            return true;
        });
        return true;
    });
    return score;
}

std::vector<MOVE> ReadLineReply(const std::string& reply) {
    std::vector<MOVE> line;
    ForEachPart(reply, ',', [&](std::string_view entry) {
        bool first = true, found = false;
        ForEachField(entry, '|', [&](std::string_view item) {
            if (first) {
                first = false;
                if (!Has(item, "pv:")) return false;
                found = true;
                const MOVE move = MoveAt(item, 3);
                if (move) line.push_back(move);
                return move != 0;
            }
            const MOVE move = MoveAt(item, 0);
            if (move) line.push_back(move);
            return move != 0 && line.size() < kCloudLineMoves;
        });
        return !found;
    });
    return line;
}

CloudReply CloudReplyFromBestMoves(const NetBookTable& rows) {
    CloudReply reply;
    int filled = kNetBookRows;
    while (filled > 0 && rows[filled - 1].move == 0) --filled;
    for (int i = 0; i < filled && i < CloudReply::kMaxRows; ++i)
        reply.moves.push_back(static_cast<std::uint32_t>(rows[i].move));
    reply.endgameTable = rows[0].endgame != 0;
    return reply;
}
