#include "view/view_context_menus.h"

#include "platform/command_ids.h"

using namespace platform::command_ids;

namespace {

// Edit, copy and paste the position and the moves, the piece sizes, engine settings, spoken
// moves, arrows, move now, analysis, take back, background thinking, analyse one piece.
constexpr unsigned kBoardCommands[] = {
    ID_EDIT_BOARD,       ID_EDIT_COPY,       ID_EDIT_PASTE,        ID_EDIT_COPY_MOVES,
    ID_EDIT_PASTE_MOVES, ID_PIECES_SMALL,    ID_PIECES_MIDDLE,     ID_PIECES_LARGE,
    ID_ENGINE_SETTINGS,  ID_VIEW_MOVE_VOICE, ID_BOARD_DRAW_ARROWS, ID_ENGINE_MOVE_NOW,
    ID_ENGINE_ANALYSIS,  ID_GAME_TAKEBACK,   ID_ENGINE_PONDER,     ID_ENGINE_ANALYSE_PIECE};
// The next background, tiled or stretched, the next board picture, transparency, board sizes.
constexpr unsigned kOutsideCommands[] = {ID_BOARD_NEXT_BACKGROUND, ID_BOARD_TILE,         ID_BOARD_STRETCH,
                                         ID_BOARD_NEXT_PICTURE,    ID_BOARD_TRANSPARENCY, ID_PIECES_SMALL,
                                         ID_PIECES_MIDDLE,         ID_PIECES_LARGE};
// End or cancel editing, clear, start position, swap colours, side to move, the three turns,
// copy and paste.
constexpr unsigned kEditCommands[] = {
    ID_EDIT_BOARD,         ID_VIEW_CANCEL_EDIT, ID_EDIT_CLEAR_BOARD, ID_EDIT_INITIAL_BOARD,
    ID_EDIT_SWAP_COLOURS,  ID_EDIT_BLACK_FIRST, ID_EDIT_RED_FIRST,   ID_EDIT_FLIP_HORIZONTAL,
    ID_EDIT_FLIP_VERTICAL, ID_VIEW_ROTATE,      ID_EDIT_COPY,        ID_EDIT_PASTE};

struct OwnText {
    unsigned id;
    const char* text;
};

constexpr OwnText kBoardSizeTexts[] = {
    {ID_PIECES_SMALL, "小棋盘(24×24)"},
    {ID_PIECES_MIDDLE, "中棋盘(42×42)"},
    {ID_PIECES_LARGE, "大棋盘(64×64)"},
};
constexpr OwnText kBoardTexts[] = {
    {ID_EDIT_COPY, "复制局面(&C) Ctrl+C"},
    {ID_EDIT_PASTE, "粘贴局面(&P) Ctrl+V"},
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
