#pragma once
// Saving a mini board's line into an opening book: the book the main book pane names (or the one
// the user chooses), the insert dialog preset to the whole line, then the write while the busy
// window shows. A failed write is reported.
#include <QWidget>

#include <span>

#include "book/book_slot.h"
#include "book/ui/add_game_command.h"
#include "view/mini_board_line.h"

// True when the line was written into a book.
bool SaveLineIntoBook(QWidget* parent, const MiniBoardLine& line, std::span<CBookSlot> books,
                      const AddGameServices& services);
