#pragma once
// The main menu: popups and items in order, with their texts (GBK) and command ids.
#include <span>

#include "platform/command_ids.h"

namespace frame {

// One line of the menu: a popup (id 0, with a text), an item, or a separator (id 0, no text).
// depth 0 is the menu bar, 1 a popup's items, 2 the items of a popup inside a popup.
struct MenuLine {
    int depth;
    const char* text;
    unsigned id;
    bool checkable = false;  // a toggle: its item is checked while the option is on
    bool choice = false;     // one of its popup's choices, of which exactly one is on
};

std::span<const MenuLine> MainMenu();

// The keys the menu texts name ("开局 Ctrl+S(&S)"): pressed anywhere in the main window, they run
// their command.
struct MenuKey {
    const char* key;  // as QKeySequence reads it
    unsigned id;
};
std::span<const MenuKey> MenuKeys();

// The piece-set submenu's placeholder, replaced by the user's piece sets when it opens.
inline constexpr unsigned kPieceSetPlaceholder = platform::ID_PIECES_PLACEHOLDER;

}  // namespace frame
