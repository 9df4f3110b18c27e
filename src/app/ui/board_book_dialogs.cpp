#include "app/ui/board_book_dialogs.h"

#include <QDialog>

#include "book/ui/edit_book_dialog.h"
#include "book/ui/vyn_sel_dialog.h"
#include "platform/window_messages.h"

namespace {

// The relay's own messages (they reach no other target).
constexpr unsigned kChooseBook = platform::WM_USER + 1;
constexpr unsigned kEditEntry = platform::WM_USER + 2;
constexpr unsigned kShowBusy = platform::WM_USER + 3;

}  // namespace

BoardBookDialogs::BoardBookDialogs(std::span<const CBookSlot> books, QWidget* parent,
                                   std::function<void(bool shown)> showBusy)
    : m_books(books), m_parent(parent), m_showBusy(std::move(showBusy)) {
    platform::MainBus().Attach(*this);
}

BoardBookDialogs::~BoardBookDialogs() { platform::MainBus().Detach(*this); }

std::optional<int> BoardBookDialogs::ChooseBook() {
    std::optional<int> chosen;
    platform::MainBus().Send(this, kChooseBook, 0, 0, &chosen);
    return chosen;
}

bool BoardBookDialogs::EditEntry(BookEntryValues& values) {
    return platform::MainBus().Send(this, kEditEntry, 0, 0, &values) == 1;
}

void BoardBookDialogs::ShowBusy(bool shown) { platform::MainBus().Send(this, kShowBusy, shown ? 1 : 0); }

platform::LResult BoardBookDialogs::OnMessage(platform::Message& message) {
    if (message.id == kShowBusy) {
        if (m_showBusy) m_showBusy(message.wparam != 0);
        return 1;
    }
    if (message.id == kChooseBook) {
        auto* chosen = std::any_cast<std::optional<int>*>(message.payload);
        CVynSelDlg dialog(m_books, m_parent);
        if (dialog.exec() == QDialog::Accepted) *chosen = dialog.m_nSel;
        return 1;
    }
    if (message.id != kEditEntry) return 0;
    auto* values = std::any_cast<BookEntryValues*>(message.payload);
    CEditBookDlg dialog(m_books, m_parent);
    dialog.m_strMove = values->caption;
    dialog.m_nWin = values->win;
    dialog.m_nDraw = values->draw;
    dialog.m_nLost = values->lost;
    dialog.m_nScore = values->score;
    dialog.m_bValid = values->valid;
    dialog.m_strMemo = values->memo;
    if (dialog.exec() != QDialog::Accepted) return 0;
    values->win = dialog.m_nWin;
    values->draw = dialog.m_nDraw;
    values->lost = dialog.m_nLost;
    values->score = dialog.m_nScore;
    values->valid = dialog.m_bValid;
    values->memo = dialog.m_strMemo;
    // The main book list's entries are the slots in order.
    values->bookChoice = dialog.m_nBook >= 0 ? dialog.m_nBook + 1 : 0;
    return 1;
}
