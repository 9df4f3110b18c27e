#include "book/cloud_protocol.h"

#include "book/cloud_submit.h"
#include "core/notation.h"

#include <algorithm>
#include <cstring>

namespace {

std::vector<std::string> Split(const std::string& text, char separator, bool keepEmpty) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (keepEmpty || !part.empty()) parts.push_back(std::move(part));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Trimmed, non-empty fields of every non-empty entry.
std::vector<std::vector<std::string>> Entries(const std::string& reply, char entrySep, char fieldSep) {
    std::vector<std::vector<std::string>> entries;
    for (const std::string& entry : Split(reply, entrySep, false)) {
        std::vector<std::string> fields;
        for (const std::string& field : Split(entry, fieldSep, false)) {
            std::string trimmed = Trim(field);
            if (!trimmed.empty()) fields.push_back(std::move(trimmed));
        }
        entries.push_back(std::move(fields));
    }
    return entries;
}

// The move written at `at`; 0 when fewer than four characters remain or they are no coordinates.
MOVE MoveAt(const std::string& text, std::size_t at) {
    if (at > text.size() || text.size() - at < 4) return 0;
    return IccsToMove(text.c_str() + at);
}

void CopyText(char (&target)[16], const std::string& text, std::size_t at) {
    std::string value = at < text.size() ? text.substr(at, sizeof target - 1) : std::string();
    std::memset(target, 0, sizeof target);
    std::memcpy(target, value.data(), value.size());
}

bool Has(const std::string& text, const char* tag) { return text.find(tag) != std::string::npos; }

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
    for (const std::vector<std::string>& fields : Entries(reply, '|', ',')) {
        if (next >= kNetBookRows) return;
        NetBookMove row;
        bool hasMove = false, hasScore = false, hasRank = false;
        for (const std::string& field : fields) {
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
        }
        // An entry whose move is missing or garbled takes no row.
        if (!hasMove || row.move == 0) continue;
        if (!hasScore) CopyText(row.score, "0", 0);
        if (!hasRank) CopyText(row.rank, "0", 0);
        rows[next++] = row;
    }
}

void ReadBestMoveReply(const std::string& reply, NetBookTable& rows) {
    rows.fill(NetBookMove{});
    std::vector<std::string> fields = Split(reply, '|', true);
    for (int i = 0; i < kNetBookRows && i < static_cast<int>(fields.size()); ++i) {
        const std::string& field = fields[i];
        NetBookMove& row = rows[i];
        if (std::size_t at = field.find("move:"); at != std::string::npos) {
            row.move = MoveAt(field, at + 5);
        } else if (std::size_t at = field.find("search:"); at != std::string::npos) {
            MOVE move = MoveAt(field, at + 7);
            row.move = move ? static_cast<std::int32_t>(move | MF_MARKED) : 0;
        } else if (std::size_t at = field.find("egtb:"); at != std::string::npos) {
            row.move = MoveAt(field, at + 5);
            row.endgame = row.move ? 1 : 0;
        }
    }
}

std::optional<int> ReadScoreReply(const std::string& reply) {
    std::optional<int> score;
    for (const std::vector<std::string>& fields : Entries(reply, '|', ',')) {
        for (const std::string& field : fields) {
            if (!Has(field, "eval:")) continue;
            std::size_t at = 5;
            bool negative = false;
            if (at < field.size() && (field[at] == '-' || field[at] == '+')) negative = field[at++] == '-';
            long long value = 0;
            // Scores are small; the bound only keeps a garbled run of digits from overflowing.
            for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) {
                value = std::min<long long>(value * 10 + (field[at] - '0'), 1000000000LL);
            }
            score = static_cast<int>(negative ? -value : value);
        }
    }
    return score;
}

std::vector<MOVE> ReadLineReply(const std::string& reply) {
    std::vector<MOVE> line;
    for (const std::vector<std::string>& items : Entries(reply, ',', '|')) {
        if (items.empty() || !Has(items.front(), "pv:")) continue;
        MOVE first = MoveAt(items.front(), 3);
        if (!first) return line;
        line.push_back(first);
        for (std::size_t i = 1; i < items.size() && line.size() < kCloudLineMoves; ++i) {
            MOVE move = MoveAt(items[i], 0);
            if (!move) break;
            line.push_back(move);
        }
        return line;
    }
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
