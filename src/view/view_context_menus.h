#pragma once
// The board view's context menus by their resource numbers: 175 on the board, 176 beside it, 177
// on the board while it is edited; each a list of the commands it offers, in order.
#include <span>

inline constexpr int kBoardMenu = 175;
inline constexpr int kOutsideBoardMenu = 176;
inline constexpr int kEditBoardMenu = 177;

int ContextMenuAt(bool onBoard, bool editing);
// Empty for another number.
std::span<const unsigned> ContextMenuCommands(int menu);
// The text (GBK) an item of a context menu shows where it differs from the main menu's: the
// board sizes, and on the board the copy and paste of the position with their keys; null where
// the item reads as in the main menu.
const char* ContextMenuText(int menu, unsigned id);
