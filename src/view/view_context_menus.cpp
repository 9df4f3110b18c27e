#include "view/view_context_menus.h"

namespace {

// Edit, copy and paste the position and the moves, the piece sizes, engine settings, spoken
// moves, arrows, move now, analysis, take back, background thinking, analyse one piece.
constexpr unsigned kBoardCommands[] = {32810, 57634, 57637, 32851, 32852, 32886, 32884, 32885,
                                       32797, 33133, 33064, 32809, 32807, 32853, 32808, 32931};
// The next background, tiled or stretched, the next board picture, transparency, board sizes.
constexpr unsigned kOutsideCommands[] = {32906, 32855, 32856, 32907, 32905, 32886, 32884, 32885};
// End or cancel editing, clear, start position, swap colours, side to move, the three turns,
// copy and paste.
constexpr unsigned kEditCommands[] = {32810, 32811, 32813, 32895, 33111, 32815,
                                      32814, 32817, 32816, 32818, 57634, 57637};

struct OwnText {
    unsigned id;
    const char* text;
};

constexpr OwnText kBoardSizeTexts[] = {
    {32886, "小棋盘(24×24)"},
    {32884, "中棋盘(42×42)"},
    {32885, "大棋盘(64×64)"},
};
constexpr OwnText kBoardTexts[] = {
    {57634, "复制局面(&C) Ctrl+C"},
    {57637, "粘贴局面(&P) Ctrl+V"},
};

const char* Find(std::span<const OwnText> texts, unsigned id) {
    for (const OwnText& own : texts)
        if (own.id == id) return own.text;
    return nullptr;
}

}  // namespace

int ContextMenuAt(bool onBoard, bool editing) {
    if (!onBoard) return kOutsideBoardMenu;
    return editing ? kEditBoardMenu : kBoardMenu;
}

std::span<const unsigned> ContextMenuCommands(int menu) {
    switch (menu) {
        case kBoardMenu:
            return kBoardCommands;
        case kOutsideBoardMenu:
            return kOutsideCommands;
        case kEditBoardMenu:
            return kEditCommands;
        default:
            return {};
    }
}

const char* ContextMenuText(int menu, unsigned id) {
    switch (menu) {
        case kBoardMenu:
            if (const char* text = Find(kBoardTexts, id)) return text;
            return Find(kBoardSizeTexts, id);
        case kOutsideBoardMenu:
            return Find(kBoardSizeTexts, id);
        case kEditBoardMenu:
            return Find(kBoardTexts, id);
        default:
            return nullptr;
    }
}
