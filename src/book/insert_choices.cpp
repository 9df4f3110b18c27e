#include "book/insert_choices.h"

#include <mutex>

#include "base/setting_file.h"
#include "book/book_add_batch.h"
#include "book/book_slots.h"
#include "core/chess_types.h"

namespace {
constexpr const char* kSection = "SetUIBook";
}

InsertGameChoices ReadInsertChoices(int gameResult) {
    const SettingFile settings;
    InsertGameChoices c;
    c.side = settings.ReadSettingInt(kSection, "RedIns", 0);
    c.score = settings.ReadSettingInt(kSection, "ScoreIns", 100000);
    c.forceValid = settings.ReadSettingInt(kSection, "ForceValid", 0);
    c.ignoreScore = settings.ReadSettingInt(kSection, "IgnoreScore", 0);
    c.appendMemo = settings.ReadSettingInt(kSection, "AppendMemo", 0);
    c.cumulate = settings.ReadSettingInt(kSection, "Cumulate", 1);
    c.maxScore = settings.ReadSettingInt(kSection, "MScore", 1);
    c.keepCounts = settings.ReadSettingInt(kSection, "NCount", 1);
    c.memo = settings.ReadSettingString(kSection, "MemoIns", "");
    c.result = gameResult == RESULT_NONE ? 3 : gameResult - 1;
    return c;
}

void WriteInsertChoices(const InsertGameChoices& c) {
    const SettingFile settings;
    settings.WriteSettingInt(kSection, "RedIns", c.side);
    settings.WriteSettingInt(kSection, "ScoreIns", c.score);
    settings.WriteSettingInt(kSection, "ForceValid", c.forceValid);
    settings.WriteSettingInt(kSection, "IgnoreScore", c.ignoreScore);
    settings.WriteSettingInt(kSection, "AppendMemo", c.appendMemo);
    settings.WriteSettingInt(kSection, "Cumulate", c.cumulate);
    settings.WriteSettingInt(kSection, "MScore", c.maxScore);
    settings.WriteSettingInt(kSection, "NCount", c.keepCounts);
    settings.WriteSettingString(kSection, "MemoIns", c.memo);
}

AddGameOptions AddGameOptionsFor(const InsertGameChoices& c) {
    AddGameOptions options;
    options.score = c.score;
    options.ForceValid = c.forceValid != 0;
    options.IgnoreScore = c.ignoreScore != 0;
    options.AppendMemo = c.appendMemo != 0;
    options.memo = c.memo;
    options.Cumulate = c.cumulate != 0;
    options.MScore = c.maxScore != 0;
    options.NCount = c.keepCounts != 0;
    ReadAddGameSettings(options);
    return options;
}

bool AddGameToBook(const CChessGame& game, std::span<CBookSlot> slots, const InsertGameChoices& choices) {
    const AddGameOptions options = AddGameOptionsFor(choices);
    // "不详" (3) is a game without result.
    const int result = choices.result >= 0 && choices.result <= 2 ? choices.result + 1 : RESULT_NONE;
    WaitForBookCheck(slots, choices.book);
    std::lock_guard lock(g_csBookMoves);
    if (choices.book < 0 || choices.book >= static_cast<int>(slots.size())) return false;
    CBookSlot& book = slots[static_cast<size_t>(choices.book)];
    // Both sides in one transaction: one sync of the book instead of one a side.
    BookAddBatch batch(book);
    bool written = true;
    if (choices.side == 0 || choices.side == 2)
        written = batch.AddGame(game, 1, choices.startPly, choices.endPly, options, result) && written;
    if (choices.side == 1 || choices.side == 2)
        written = batch.AddGame(game, 0, choices.startPly, choices.endPly, options, result) && written;
    return batch.Finish() && written;
}
