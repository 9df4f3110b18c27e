#include "view/ui/mini_board_book.h"

#include <mutex>

#include "base/shared_words.h"
#include "book/book_slots.h"
#include "book/insert_choices.h"
#include "book/ui/busy_work.h"
#include "book/ui/insert_dialog.h"
#include "core/chess_game.h"
#include "platform/prompter.h"

namespace {

constexpr const char* kWriteFailed = "写入开局库失败，开局库保持原样！";

// The 1-based book the line goes to: the main pane's choice, the book that supplied its list, or
// the chooser's answer; nothing when the user cancels.
std::optional<int> TargetBook(QWidget* parent, std::span<CBookSlot> books, const AddGameServices& services) {
    {
        std::lock_guard lock(g_csBookMoves);
        if (g_nMainBookSel != 0) return g_nMainBookSel;
        if (g_nMainBookSlot != 0) return g_nMainBookSlot;
    }
    const std::optional<int> chosen = ChooseBook(parent, books, services);
    if (!chosen) return std::nullopt;
    return *chosen + 1;
}

bool BookIsOpen(std::span<CBookSlot> books, int slot) {
    std::lock_guard lock(g_csBookMoves);
    return slot >= 0 && slot < static_cast<int>(books.size()) && books[static_cast<std::size_t>(slot)].IsOpen();
}

}  // namespace

bool SaveLineIntoBook(QWidget* parent, const MiniBoardLine& line, std::span<CBookSlot> books,
                      const AddGameServices& services) {
    const std::optional<int> book = TargetBook(parent, books, services);
    if (!book) return false;
    const int slot = *book - 1;
    const std::unique_ptr<CChessGame> game = line.BookGame();
    if (!BookIsOpen(books, slot)) return false;

    CInsertDlg dialog(books, g_nGameResult, parent);
    dialog.m_values.startPly = 1;
    dialog.m_values.endPly = std::max(1, game->m_nPly - 1);
    dialog.m_values.book = slot;
    const bool accepted =
        services.runInsertDialog ? services.runInsertDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted) return false;
    InsertGameChoices choices = dialog.m_values;
    if (choices.book < 0) choices.book = slot;
    bool written = false;
    RunWithBusyWindow(services.busy, [&] { written = AddGameToBook(*game, books, choices); });
    if (!written) platform::AskUser(kWriteFailed, {}, platform::Buttons::Ok, platform::Icon::Warning);
    return written;
}
