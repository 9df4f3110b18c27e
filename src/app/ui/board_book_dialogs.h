#pragma once
// The book dialogs of a CTRL click on the board. The click routine runs on the control thread;
// it asks through this relay, and the book chooser or the entry dialog opens on the GUI thread
// while the routine waits in its send. The busy window that shows while the row is written is
// shown and hidden the same way.
#include <functional>
#include <optional>
#include <span>

#include "book/book_slot.h"
#include "platform/messages.h"
#include "view/board_click.h"

class QWidget;

class BoardBookDialogs : public platform::MessageTarget {
public:
    // showBusy: shows (true) or hides the busy window over the board; GUI thread.
    BoardBookDialogs(std::span<const CBookSlot> books, QWidget* parent, std::function<void(bool shown)> showBusy);
    ~BoardBookDialogs() override;
    BoardBookDialogs(const BoardBookDialogs&) = delete;
    BoardBookDialogs& operator=(const BoardBookDialogs&) = delete;

    // Any thread. The chosen slot index; none when cancelled.
    std::optional<int> ChooseBook();
    // Any thread. The values of the new book row and the book chosen for it; false when cancelled.
    bool EditEntry(BookEntryValues& values);
    // Any thread. Returns once the window shows or has gone.
    void ShowBusy(bool shown);

    platform::LResult OnMessage(platform::Message& message) override;

private:
    std::span<const CBookSlot> m_books;
    QWidget* m_parent;
    std::function<void(bool shown)> m_showBusy;
};
