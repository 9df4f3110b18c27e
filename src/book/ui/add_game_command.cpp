#include "book/ui/add_game_command.h"

#include <mutex>

#include "book/book_slots.h"
#include "book/insert_choices.h"
#include "book/ui/busy_work.h"
#include "book/ui/insert_dialog.h"
#include "book/ui/vyn_sel_dialog.h"
#include "platform/prompter.h"
#include "platform/qt/gbk_qstring.h"

using platform::Gbk;

std::optional<int> ChooseBook(QWidget* parent, std::span<CBookSlot> books, const AddGameServices& services) {
    if (services.chooseBook) return services.chooseBook();
    CVynSelDlg chooser(books, parent);
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    return chooser.m_nSel;
}

bool AddGameToBookCommand(QWidget* parent, CChessGame& game, std::span<CBookSlot> books, int gameResult,
                          AddGameServices services) {
    int ply = 1;
    int preset = 0;
    bool firstOpen = false;
    {
        std::lock_guard lock(g_csBookMoves);
        ply = game.m_nPly;
        preset = g_nMainBookSel != 0 ? g_nMainBookSel : g_nMainBookSlot;
        firstOpen = !books.empty() && books[0].IsOpen();
    }
    if (ply <= 1) {
        platform::AskUser(Gbk("还没走棋?"), {}, platform::Buttons::Ok, platform::Icon::Question);
        return false;
    }
    if (preset == 0 && firstOpen) {
        const std::optional<int> chosen = ChooseBook(parent, books, services);
        if (!chosen) return false;
        preset = *chosen + 1;
    } else if (preset == 0) {
        platform::AskUser(Gbk("无可用库，请重新加载！"), {}, platform::Buttons::Ok, platform::Icon::Information);
    }

    CInsertDlg dialog(books, gameResult, parent);
    dialog.m_values.startPly = 1;
    dialog.m_values.endPly = std::max(1, ply - 1);
    const bool accepted =
        services.runInsertDialog ? services.runInsertDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted) return false;
    InsertGameChoices choices = dialog.m_values;
    const int target = choices.book >= 0 ? choices.book + 1 : preset;
    if (target <= 0 || choices.side < 0 || choices.side > 2) return false;
    choices.book = target - 1;
    bool written = false;
    RunWithBusyWindow(services.busy, [&] { written = AddGameToBook(game, books, choices); });
    if (!written)
        platform::AskUser(Gbk("写入开局库失败，开局库保持原样！"), {}, platform::Buttons::Ok, platform::Icon::Warning);
    return written;
}
