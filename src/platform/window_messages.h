#pragma once
// The program's own window-message and command numbers. Threads and windows tell each other about
// new positions, engine output, online events and worker progress with these messages, and ask the
// windows of the GUI thread to carry out commands with WM_COMMAND and an id that no menu holds.
// Every message here is handled on the GUI thread (see messages.h for post and send). The commands
// of the menus, toolbars and panes, which code sends as well, are in command_ids.h.
#include "platform/command_ids.h"

namespace platform {

inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_SETTEXT = 0x000C;     // a window's caption; the text is the payload
inline constexpr unsigned WM_PAINT = 0x000F;       // the window paints itself anew
inline constexpr unsigned WM_SHOWWINDOW = 0x0018;  // wparam 1: show the window and bring it forward
inline constexpr unsigned WM_COPYDATA = 0x004A;    // another copy of the program hands over a record file
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr unsigned WM_HOTKEY = 0x0312;  // a global hot key was pressed; wparam its identifier
inline constexpr unsigned WM_USER = 1024;

// Messages of the program, all in the WM_USER range.
inline constexpr unsigned UM_ENGINEINFO_RESET = WM_USER + 1;     // 1025, sent
inline constexpr unsigned UM_ENGINEINFO_UPDATE = WM_USER + 4;    // 1028, posted
inline constexpr unsigned UM_ENGINESTATUS = WM_USER + 5;         // 1029, sent at a wait's start, else posted
inline constexpr unsigned UM_SHOWMOVE = WM_USER + 6;             // 1030, sent
inline constexpr unsigned UM_GOTOPLY = WM_USER + 7;              // 1031, sent
inline constexpr unsigned UM_HISMOVE_TRUNCATE = WM_USER + 8;     // 1032, sent
inline constexpr unsigned UM_LEAGUE_NEXTGAME = WM_USER + 9;      // 1033, posted
inline constexpr unsigned UM_LEAGUE_GAMEOVER = WM_USER + 10;     // 1034, sent
inline constexpr unsigned UM_INFOTEXT = WM_USER + 11;            // 1035, posted (online) or sent (LAN)
inline constexpr unsigned UM_ENGINETEXT = WM_USER + 13;          // 1037, posted
inline constexpr unsigned UM_TABLELIST = WM_USER + 14;           // 1038, posted
inline constexpr unsigned UM_DJK_QUERY = WM_USER + 15;           // 1039, sent (posted by the book builder)
inline constexpr unsigned UM_ENGINEBESTLINE = WM_USER + 16;      // 1040, sent
inline constexpr unsigned UM_CLOUD_QUERY = WM_USER + 19;         // 1043, sent or posted
inline constexpr unsigned UM_VYNLIST_CHANGED = WM_USER + 36;     // 1060, sent
inline constexpr unsigned UM_LINKTARGETFOUND = WM_USER + 419;    // 1443, posted
inline constexpr unsigned UM_CLASSIFY_PROGRESS = WM_USER + 586;  // 1610, sent and posted
inline constexpr unsigned UM_COUNTDOWN_SET = WM_USER + 600;      // 1624, posted
inline constexpr unsigned UM_DEEPRECOGNIZE = WM_USER + 622;      // 1646, posted
inline constexpr unsigned UM_CONVERT_PROGRESS = WM_USER + 686;   // 1710, sent and posted
// 1724 has two meanings; each of the two receivers handles only its own.
inline constexpr unsigned UM_CURVE_UPDATE = WM_USER + 700;         // 1724, score curve pane
inline constexpr unsigned UM_RUNWAIT_TICK = WM_USER + 700;         // 1724, busy window
inline constexpr unsigned UM_HISMOVE_SHOW = WM_USER + 701;         // 1725, sent
inline constexpr unsigned UM_VYNMOVES_UPDATE = WM_USER + 702;      // 1726, sent
inline constexpr unsigned UM_CURVE_CURSOR = WM_USER + 703;         // 1727, posted
inline constexpr unsigned UM_HISMOVE_SELECT = WM_USER + 704;       // 1728, sent
inline constexpr unsigned UM_ENGINEMGR_REMOVE = WM_USER + 740;     // 1764, posted
inline constexpr unsigned UM_ENGINEMGR_LOADRED = WM_USER + 741;    // 1765, posted
inline constexpr unsigned UM_ENGINEMGR_LOADBLACK = WM_USER + 742;  // 1766, posted
inline constexpr unsigned UM_REMOTECLICK = WM_USER + 755;          // 1779, posted
inline constexpr unsigned UM_DOWNLOADPROGRESS = WM_USER + 786;     // 1810, sent
inline constexpr unsigned UM_INETSTATUS = WM_USER + 792;           // 1816, sent, posted for progress
inline constexpr unsigned UM_GAMEVERDICT = WM_USER + 1993;  // 3017, posted: a game ended, its verdict the payload
inline constexpr unsigned UM_STATUSNOTE = WM_USER + 1994;   // 3018, posted: a note for the status bar, the payload
// Sent by the control thread for request 22: the board view enters or leaves its editing mode.
inline constexpr unsigned UM_TOGGLE_BOARD_EDIT = WM_USER + 1990;  // 3014
// Sent by the control thread's click routine for a left click while the board is edited, with the
// click (a ViewClick) as payload: the edit board is the view's copy, changed on the GUI thread only.
inline constexpr unsigned UM_EDIT_BOARD_CLICK = WM_USER + 1991;  // 3015

// Messages that have a handler but no sender inside the program (another process may send them).
inline constexpr unsigned UM_ENGINEINFO_CLEAR = WM_USER + 2;  // 1026
inline constexpr unsigned UM_DJK_STAT = WM_USER + 35;         // 1059
inline constexpr unsigned UM_COUNTDOWN_GET = WM_USER + 601;   // 1625
inline constexpr unsigned UM_HISMOVE_ADD = WM_USER + 705;     // 1729
inline constexpr unsigned UM_SPEAKMOVE = WM_USER + 1525;      // 2549

// Command ids used only by code: WM_COMMAND with wparam = id (lparam 0 unless said).
inline namespace command_ids {
inline constexpr unsigned ID_YT_MATCHTABLE = 1038;
inline constexpr unsigned ID_LOAD_VYNLIST = 1042;
inline constexpr unsigned ID_LOAD_DEFAULT_ENGINES = 1044;
// The game-database pane lets its file go while the builder replaces it (the path is the
// payload, sent) and takes it up again (posted).
inline constexpr unsigned ID_DJK_RELEASE_FILE = 1046;
inline constexpr unsigned ID_DJK_REOPEN_FILE = 1047;
inline constexpr unsigned ID_YT_STATUS = 1549;
inline constexpr unsigned ID_LINK_NEWGAME = 1550;  // posted by the link's poll: a new linked game
// Posted by the link's poll with its stop request when the linked window is gone: the user is told
// why the link ended.
inline constexpr unsigned ID_LINK_WINDOW_LOST = 1552;
// Posted by the link's poll when it has not seen the other board for a while (the window covered
// or minimised) and when it sees it again: the user is told why the link waits.
inline constexpr unsigned ID_LINK_BOARD_OUT_OF_SIGHT = 1553;
inline constexpr unsigned ID_LINK_BOARD_IN_SIGHT = 1554;
inline constexpr unsigned ID_TOGGLE_COUNTDOWN = 1555;
inline constexpr unsigned ID_RELOAD_GAME = 1558;
inline constexpr unsigned ID_SHOW_COUNTDOWN = 1626;
inline constexpr unsigned ID_HIDE_COUNTDOWN = 1627;
inline constexpr unsigned ID_REFRESH_CLOCKS = 1634;
inline constexpr unsigned ID_YT_KEEPALIVE = 1635;
inline constexpr unsigned ID_THREADS_HASH_CHANGED = 1639;
inline constexpr unsigned ID_VIEW_NEWPOSITION = 1730;
inline constexpr unsigned ID_VIEW_CLEARSTATUS = 1731;
inline constexpr unsigned ID_VIEW_LINKSTARTED = 1732;
inline constexpr unsigned ID_LINK_START = 1733;
inline constexpr unsigned ID_YT_LOGIN = 1734;
inline constexpr unsigned ID_YT_GAMEOVER = 1736;
inline constexpr unsigned ID_ENGINE_LOADDLG = 1744;
inline constexpr unsigned ID_ENGINE_UNLOADDLG = 1745;
inline constexpr unsigned ID_LEAGUE_NEW = 1754;
inline constexpr unsigned ID_LEAGUE_PAUSE = 1755;
inline constexpr unsigned ID_LEAGUE_OPEN = 1756;
inline constexpr unsigned ID_LEAGUE_ENGINELIST = 1757;
inline constexpr unsigned ID_LINK_RED = 1774;
inline constexpr unsigned ID_LINK_BLACK = 1775;
inline constexpr unsigned ID_LINK_GENERIC = 1776;
inline constexpr unsigned ID_VIEW_TAKEBACK = 1785;
inline constexpr unsigned ID_ANALYZE_GAME = 1794;
inline constexpr unsigned ID_ENGINE_OPTIONS_REFRESH = 1804;
}  // namespace command_ids

}  // namespace platform
