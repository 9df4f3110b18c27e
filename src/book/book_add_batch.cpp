#include "book/book_add_batch.h"

#include "core/chess_game.h"

BookAddBatch::~BookAddBatch() { Finish(); }

bool BookAddBatch::Begin() {
    if (m_transaction) return true;
    if (!m_slot.Writable()) return false;
    try {
        m_transaction.emplace(m_slot.m_db);
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

void BookAddBatch::AfterAdd(bool added) {
    // A failed statement may have made SQLite roll back the whole transaction, the games before
    // this one with it; a savepoint's own rollback leaves it open.
    if (!added && !m_slot.m_db.inTransaction()) {
        m_transaction.reset();
        m_lost = true;
    }
    if (++m_adds % kAddsPerCommit == 0 && !Finish()) m_lost = true;
}

bool BookAddBatch::AddGame(const BookGameLine& game, int red, int startPly, int endPly, const AddGameOptions& options,
                           int result) {
    if (!Begin()) return false;
    const bool added = m_slot.AddGame(game, red, startPly, endPly, options, result);
    AfterAdd(added);
    return added;
}

bool BookAddBatch::AddGame(const CChessGame& game, int red, int startPly, int endPly, const AddGameOptions& options,
                           int result) {
    if (!Begin()) return false;
    const bool added = m_slot.AddGame(game, red, startPly, endPly, options, result);
    AfterAdd(added);
    return added;
}

bool BookAddBatch::Finish() {
    if (m_transaction) {
        try {
            m_transaction->commit();
        } catch (const SqliteError&) {
            m_lost = true;
        }
        m_transaction.reset();
    }
    return !m_lost;
}
