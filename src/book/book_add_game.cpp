// Writing the moves of a game into a book, counting the game's result for the mover.
#include <algorithm>

#include "base/setting_file.h"
#include "book/book_add_rows.h"
#include "book/book_slot.h"
#include "core/chess_game.h"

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
    try {
        SqliteSavepoint gameRows(m_db, "add_game");
        BookAddRows rows(m_db, m_nType == kFlippedBook);
        rows.AddGame(game, red, startPly, endPly, options, result);
        rows.Write();
        gameRows.release();
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

bool CBookSlot::AddGame(const CChessGame& game, int red, int startPly, int endPly, const AddGameOptions& options,
                        int result) {
    return AddGame(BookLine(game), red, startPly, endPly, options, result);
}

BookGameLine BookLine(const CChessGame& game) {
    BookGameLine line;
    line.startSide = game.m_nStartSide;
    line.lastPly = std::min(game.m_nLastPly, MAX_PLIES);
    line.history = game.m_history;
    line.keys = game.m_keyHistory;
    line.mirrorKeys = game.m_mirrorKeyHistory;
    return line;
}
