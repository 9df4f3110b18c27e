#pragma once
// Adding the current game to a book: the target book, the insert dialog, then the write on a
// worker while the busy window shows.
#include <QWidget>

#include <functional>
#include <optional>
#include <span>

#include "book/book_slot.h"
#include "core/chess_game.h"

class CInsertDlg;

struct AddGameServices {
    std::function<void(bool on)> busy;
    std::function<std::optional<int>()> chooseBook;    // the book chooser; defaults to CVynSelDlg
    std::function<bool(CInsertDlg&)> runInsertDialog;  // true on OK; defaults to the modal dialog
};

// The book the user chooses (0-based, as the chooser counts): services.chooseBook where it is set,
// else the chooser dialog; nothing when the user cancels.
std::optional<int> ChooseBook(QWidget* parent, std::span<CBookSlot> books, const AddGameServices& services);

// True when the game was written into a book.
bool AddGameToBookCommand(QWidget* parent, CChessGame& game, std::span<CBookSlot> books, int gameResult,
                          AddGameServices services = {});
