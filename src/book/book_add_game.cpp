// Writing the moves of a game into a book, counting the game's result for the mover.
#include <algorithm>

#include "base/setting_file.h"
#include "book/book_slot.h"
#include "book/book_statements.h"
#include "core/chess_game.h"

namespace {

using book_sql::Outcome;

constexpr int kRed = 32;
constexpr int kBlack = 16;

int MoverOfPly(const BookGameLine& game, int ply) { return ply % 2 == 1 ? game.startSide : 48 - game.startSide; }

// Result codes: 1 red won, 2 draw, 3 black won, anything else no result.
Outcome OutcomeFor(int mover, int result) {
    if (result == 2) return Outcome::Draw;
    if (result == 1) return mover == kRed ? Outcome::Win : Outcome::Loss;
    if (result == 3) return mover == kBlack ? Outcome::Win : Outcome::Loss;
    return Outcome::None;
}

int ScoreDelta(Outcome outcome, const AddGameOptions& o) {
    switch (outcome) {
        case Outcome::Win:
            return o.nWinWeight;
        case Outcome::Draw:
            return o.nDrawWeight;
        case Outcome::Loss:
            return -o.nLostWeight;
        case Outcome::None:
            return 0;
    }
    return 0;
}

int NewScore(int oldScore, Outcome outcome, const AddGameOptions& o) {
    if (!o.Cumulate) return o.score;
    int score = oldScore + ScoreDelta(outcome, o);
    if (o.MScore && o.bMaxScore) {
        // The fixed cap only pins a score that has already reached it; a step may still overshoot.
        if (o.bFixScore) {
            if (oldScore >= o.nMaxScore) score = o.nMaxScore;
        } else {
            score = std::min(score, o.nMaxScore);
        }
    }
    return score;
}

// True when the position before the move of `ply` already stood before an earlier move of the range.
bool RepeatsInRange(const BookGameLine& game, int startPly, int ply) {
    for (int i = startPly; i <= ply - 2; ++i)
        if (game.keys[i] == game.keys[ply - 1]) return true;
    return false;
}

}  // namespace

void ReadAddGameSettings(AddGameOptions& options) {
    const SettingFile settings;
    if (options.Cumulate) {
        options.nWinWeight = settings.ReadSettingInt("EngingSet", "nWinWeight", 2);
        options.nDrawWeight = settings.ReadSettingInt("EngingSet", "nDrawWeight", 1);
        options.nLostWeight = settings.ReadSettingInt("EngingSet", "nLostWeight", 0);
    }
    if (options.MScore) {
        options.bMaxScore = settings.ReadSettingInt("EngingSet", "bMaxScore", 0) != 0;
        options.bFixScore = settings.ReadSettingInt("EngingSet", "bFixScore", 0) != 0;
        options.nMaxScore = settings.ReadSettingInt("EngingSet", "nMaxScore", 32767);
    }
}

bool CBookSlot::AddGame(const BookGameLine& game, int red, int startPly, int endPly, const AddGameOptions& options,
                        int result) {
    if (!Writable()) return false;
    const int side = red ? kRed : kBlack;
    try {
        SqliteSavepoint gameRows(m_db, "add_game");
        startPly = std::max(startPly, 1);
        int ply = startPly;
        if (MoverOfPly(game, ply) != side) ++ply;
        for (; ply <= endPly && ply <= game.lastPly - 1 && (game.history[ply] & 0xFFFF) != 0; ply += 2) {
            if (RepeatsInRange(game, startPly, ply)) continue;
            AddPly(game, ply, options, OutcomeFor(side, result));
        }
        gameRows.release();
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

void CBookSlot::AddPly(const BookGameLine& game, int ply, const AddGameOptions& options, Outcome outcome) {
    const unsigned move = game.history[ply] & 0xFFFF;
    const unsigned mirrorMove = MirrorBookMove(move);
    const BookKey key = game.keys[ply - 1];
    const BookKey mirrorKey = game.mirrorKeys[ply - 1];

    // Which row the move goes to: the book may hold the position under its key or its mirror key.
    const std::vector<PositionRow> rows = PositionRows(key, mirrorKey);
    auto find = [&rows](int part, unsigned m) -> const PositionRow* {
        for (const PositionRow& r : rows)
            if (r.part == part && r.move == m) return &r;
        return nullptr;
    };
    BookKey targetKey = key;
    unsigned targetMove = move;
    const PositionRow* target;
    if (key == mirrorKey) {
        // A symmetric position: the mirror move is the mirror-image move of the same position.
        const PositionRow* direct = find(0, move);
        const PositionRow* mirrored = move != mirrorMove ? find(0, mirrorMove) : nullptr;
        if (direct && mirrored) return;
        target = mirrored ? mirrored : direct;
        if (mirrored) targetMove = mirrorMove;
    } else {
        const bool underKey = std::any_of(rows.begin(), rows.end(), [](const PositionRow& r) { return r.part == 0; });
        const bool underMirror =
            std::any_of(rows.begin(), rows.end(), [](const PositionRow& r) { return r.part == 1; });
        if (underKey && underMirror) return;
        if (underMirror) {
            targetKey = mirrorKey;
            targetMove = mirrorMove;
        }
        target = find(underMirror ? 1 : 0, targetMove);
    }
    const bool exists = target != nullptr;
    StoredRow stored;
    if (exists) {
        stored = target->row;
        stored.commentGbk = CommentFromStored(target->commentUtf8);
    }

    const int score = NewScore(exists ? stored.score : 0, outcome, options);
    std::string comment = options.memo;
    if (exists) {
        if (options.memo.empty())
            comment = stored.commentGbk;
        else if (options.AppendMemo)
            comment = stored.commentGbk + ";" + options.memo;
        int count = 0;
        if (outcome == Outcome::Win) count = stored.win;
        if (outcome == Outcome::Draw) count = stored.draw;
        if (outcome == Outcome::Loss) count = stored.lost;
        if (!options.NCount) ++count;
        WriteRow(book_sql::UpdateGameRow(outcome, score, options.ForceValid, options.IgnoreScore), targetKey,
                 targetMove, {score, count}, comment);
    } else {
        const book_sql::NewRowCounts counts = book_sql::NewGameRow(outcome, options.ForceValid);
        WriteRow(book_sql::kInsertRow, targetKey, targetMove,
                 {score, counts.win, counts.draw, counts.lost, counts.valid}, comment);
    }
}

bool CBookSlot::AddGame(const CChessGame& game, int red, int startPly, int endPly, const AddGameOptions& options,
                        int result) {
    BookGameLine line;
    line.startSide = game.m_nStartSide;
    line.lastPly = std::min(game.m_nLastPly, MAX_PLIES);
    line.history = game.m_history;
    line.keys = game.m_keyHistory;
    line.mirrorKeys = game.m_mirrorKeyHistory;
    return AddGame(line, red, startPly, endPly, options, result);
}
