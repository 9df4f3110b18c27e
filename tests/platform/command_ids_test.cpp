// The numbers of the commands and window messages are kept in files (the toolbar layout, the
// workspace, hot keys), sent by other programs and compared with the numbers the platform
// sends. Each name is pinned here to its number; a name added to either header without a row here
// fails the last tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_paths.h"
#include "platform/command_ids.h"
#include "platform/window_messages.h"

namespace {

using namespace platform;

struct Pinned {
    const char* name;
    unsigned value;
    unsigned number;
};

const std::vector<Pinned> kCommands{{
    {"ID_FILE_NEW", ID_FILE_NEW, 57600},
    {"ID_FILE_OPEN", ID_FILE_OPEN, 57601},
    {"ID_FILE_SAVE", ID_FILE_SAVE, 57603},
    {"ID_FILE_SAVE_AS", ID_FILE_SAVE_AS, 57604},
    {"ID_FILE_EDIT_HEADER", ID_FILE_EDIT_HEADER, 32965},
    {"ID_FILE_ADD_TO_BOOK", ID_FILE_ADD_TO_BOOK, 33095},
    {"ID_FILE_BUILD_BOOK", ID_FILE_BUILD_BOOK, 32943},
    {"ID_FILE_BOOK_MANAGER", ID_FILE_BOOK_MANAGER, 33074},
    {"ID_FILE_SORT_RECORDS", ID_FILE_SORT_RECORDS, 32987},
    {"ID_FILE_CONVERT_RECORDS", ID_FILE_CONVERT_RECORDS, 32956},
    {"ID_FILE_ASSOCIATIONS", ID_FILE_ASSOCIATIONS, 32954},
    {"ID_FILE_AUTOSAVE", ID_FILE_AUTOSAVE, 33071},
    {"ID_FILE_AUTORESTORE", ID_FILE_AUTORESTORE, 33088},
    {"ID_FILE_OPEN_AT_START", ID_FILE_OPEN_AT_START, 33141},
    {"ID_APP_EXIT", ID_APP_EXIT, 57665},
    {"ID_EDIT_COPY", ID_EDIT_COPY, 57634},
    {"ID_EDIT_PASTE", ID_EDIT_PASTE, 57637},
    {"ID_EDIT_SELECT_ALL", ID_EDIT_SELECT_ALL, 57642},
    {"ID_EDIT_CUT", ID_EDIT_CUT, 57635},
    {"ID_EDIT_CLEAR", ID_EDIT_CLEAR, 57632},
    {"ID_EDIT_COPY_MOVES", ID_EDIT_COPY_MOVES, 32851},
    {"ID_EDIT_PASTE_MOVES", ID_EDIT_PASTE_MOVES, 32852},
    {"ID_EDIT_COPY_DHTMLXQ", ID_EDIT_COPY_DHTMLXQ, 32788},
    {"ID_EDIT_COPY_MOVES_FORMAT", ID_EDIT_COPY_MOVES_FORMAT, 33139},
    {"ID_EDIT_COPY_BOARD_PICTURE", ID_EDIT_COPY_BOARD_PICTURE, 33125},
    {"ID_EDIT_SAVE_BOARD_PICTURE", ID_EDIT_SAVE_BOARD_PICTURE, 32789},
    {"ID_EDIT_SAVE_ANIMATED_RECORD", ID_EDIT_SAVE_ANIMATED_RECORD, 33127},
    {"ID_EDIT_BOARD", ID_EDIT_BOARD, 32810},
    {"ID_VIEW_CANCEL_EDIT", ID_VIEW_CANCEL_EDIT, 32811},
    {"ID_EDIT_CLEAR_BOARD", ID_EDIT_CLEAR_BOARD, 32813},
    {"ID_EDIT_INITIAL_BOARD", ID_EDIT_INITIAL_BOARD, 32895},
    {"ID_EDIT_RED_FIRST", ID_EDIT_RED_FIRST, 32814},
    {"ID_EDIT_BLACK_FIRST", ID_EDIT_BLACK_FIRST, 32815},
    {"ID_EDIT_SWAP_COLOURS", ID_EDIT_SWAP_COLOURS, 33111},
    {"ID_EDIT_FLIP_VERTICAL", ID_EDIT_FLIP_VERTICAL, 32816},
    {"ID_EDIT_FLIP_HORIZONTAL", ID_EDIT_FLIP_HORIZONTAL, 32817},
    {"ID_VIEW_ROTATE", ID_VIEW_ROTATE, 32818},
    {"ID_GAME_FIRST", ID_GAME_FIRST, 32772},
    {"ID_GAME_PREVIOUS", ID_GAME_PREVIOUS, 32773},
    {"ID_GAME_NEXT", ID_GAME_NEXT, 32774},
    {"ID_GAME_LAST", ID_GAME_LAST, 32775},
    {"ID_GAME_AUTOPLAY", ID_GAME_AUTOPLAY, 32822},
    {"ID_GAME_TAKEBACK", ID_GAME_TAKEBACK, 32853},
    {"ID_GAME_RESIGN", ID_GAME_RESIGN, 32854},
    {"ID_GAME_OFFER_DRAW", ID_GAME_OFFER_DRAW, 32850},
    {"ID_ENGINE_LOAD", ID_ENGINE_LOAD, 32794},
    {"ID_ENGINE_UNLOAD", ID_ENGINE_UNLOAD, 32796},
    {"ID_ENGINE_SETTINGS", ID_ENGINE_SETTINGS, 32797},
    {"ID_ENGINE_MANAGER", ID_ENGINE_MANAGER, 32891},
    {"ID_ENGINE_PLAYS_RED", ID_ENGINE_PLAYS_RED, 32799},
    {"ID_ENGINE_PLAYS_BLACK", ID_ENGINE_PLAYS_BLACK, 32798},
    {"ID_ENGINE_PONDER", ID_ENGINE_PONDER, 32808},
    {"ID_ENGINE_ANALYSIS", ID_ENGINE_ANALYSIS, 32807},
    {"ID_ENGINE_MOVE_NOW", ID_ENGINE_MOVE_NOW, 32809},
    {"ID_ENGINE_FORCE_VARIATION", ID_ENGINE_FORCE_VARIATION, 33069},
    {"ID_ENGINE_EVALUATE", ID_ENGINE_EVALUATE, 32902},
    {"ID_ENGINE_SCORE_CURVE", ID_ENGINE_SCORE_CURVE, 32903},
    {"ID_ENGINE_ANALYSE_PIECE", ID_ENGINE_ANALYSE_PIECE, 32931},
    {"ID_ENGINE_BOOK_ONLY", ID_ENGINE_BOOK_ONLY, 33106},
    {"ID_ENGINE_BOOK_MOVES", ID_ENGINE_BOOK_MOVES, 33107},
    {"ID_ENGINE_DEPONDER", ID_ENGINE_DEPONDER, 33123},
    {"ID_ENGINE_AUTO_PRIORITY", ID_ENGINE_AUTO_PRIORITY, 33102},
    {"ID_ENGINE_CLOUD_MOVES", ID_ENGINE_CLOUD_MOVES, 33082},
    {"ID_ENGINE_CLOUD_ACCESS", ID_ENGINE_CLOUD_ACCESS, 33114},
    {"ID_ENGINE_CLOUD_CURVE", ID_ENGINE_CLOUD_CURVE, 33121},
    {"ID_ENGINE_LOG", ID_ENGINE_LOG, 32823},
    {"ID_ENGINE_COMMAND_COMBO", ID_ENGINE_COMMAND_COMBO, 32967},
    {"ID_ENGINE_SWITCH_COMBO", ID_ENGINE_SWITCH_COMBO, 33044},
    {"ID_ENGINE_THREADS_COMBO", ID_ENGINE_THREADS_COMBO, 33072},
    {"ID_LINK_GENERIC_REQUEST", ID_LINK_GENERIC_REQUEST, 33031},
    {"ID_LINK_STOP_REQUEST", ID_LINK_STOP_REQUEST, 33032},
    {"ID_LINK_RED_REQUEST", ID_LINK_RED_REQUEST, 33075},
    {"ID_LINK_BLACK_REQUEST", ID_LINK_BLACK_REQUEST, 33076},
    {"ID_LINK_MANUAL_PLAY", ID_LINK_MANUAL_PLAY, 33037},
    {"ID_LINK_RELAY_MOVES", ID_LINK_RELAY_MOVES, 33033},
    {"ID_LINK_ADJUST", ID_LINK_ADJUST, 33065},
    {"ID_LINK_BLOCK_OFFERS", ID_LINK_BLOCK_OFFERS, 33040},
    {"ID_LINK_SCHEME_COMBO", ID_LINK_SCHEME_COMBO, 33035},
    {"ID_LINK_SIDE_COMBO", ID_LINK_SIDE_COMBO, 33036},
    {"ID_YT_LOGIN_REQUEST", ID_YT_LOGIN_REQUEST, 32958},
    {"ID_YT_CHALLENGE_SETTINGS", ID_YT_CHALLENGE_SETTINGS, 32972},
    {"ID_YT_DOWNLOAD_RECORDS", ID_YT_DOWNLOAD_RECORDS, 32977},
    {"ID_YT_COMMAND_COMBO", ID_YT_COMMAND_COMBO, 32957},
    {"ID_YT_ROOM_COMBO", ID_YT_ROOM_COMBO, 32994},
    {"ID_YT_INPUT_COMBO", ID_YT_INPUT_COMBO, 32961},
    {"ID_LAN_PLAY", ID_LAN_PLAY, 32982},
    {"ID_LAN_COMMAND", ID_LAN_COMMAND, 32988},
    {"ID_LEAGUE_NEW_REQUEST", ID_LEAGUE_NEW_REQUEST, 32890},
    {"ID_LEAGUE_RESUME_REQUEST", ID_LEAGUE_RESUME_REQUEST, 32894},
    {"ID_LEAGUE_PAUSE_REQUEST", ID_LEAGUE_PAUSE_REQUEST, 32900},
    {"ID_LEAGUE_FORCE_DRAW", ID_LEAGUE_FORCE_DRAW, 33038},
    {"ID_VIEW_TOOLBAR", ID_VIEW_TOOLBAR, 59392},
    {"ID_VIEW_EDIT_BOARD_BAR", ID_VIEW_EDIT_BOARD_BAR, 32830},
    {"ID_VIEW_ENGINE_BAR", ID_VIEW_ENGINE_BAR, 32831},
    {"ID_VIEW_LAN_BAR", ID_VIEW_LAN_BAR, 33042},
    {"ID_VIEW_CUSTOMIZE", ID_VIEW_CUSTOMIZE, 32832},
    {"ID_VIEW_STATUS_BAR", ID_VIEW_STATUS_BAR, 59393},
    {"ID_VIEW_TOPMOST", ID_VIEW_TOPMOST, 32953},
    {"ID_VIEW_SOUND", ID_VIEW_SOUND, 33034},
    {"ID_VIEW_MOVE_VOICE", ID_VIEW_MOVE_VOICE, 33133},
    {"ID_VIEW_PAUSE_YT_TEXT", ID_VIEW_PAUSE_YT_TEXT, 32976},
    {"ID_VIEW_PAUSE_ENGINE_TEXT", ID_VIEW_PAUSE_ENGINE_TEXT, 32981},
    {"ID_VIEW_PAUSE_LAN_TEXT", ID_VIEW_PAUSE_LAN_TEXT, 32992},
    {"ID_VIEW_HOT_KEYS", ID_VIEW_HOT_KEYS, 33078},
    {"ID_PANE_CURVE", ID_PANE_CURVE, 32803},
    {"ID_PANE_BOOK", ID_PANE_BOOK, 32800},
    {"ID_PANE_AUX_BOOK", ID_PANE_AUX_BOOK, 33118},
    {"ID_PANE_HISTORY", ID_PANE_HISTORY, 32801},
    {"ID_PANE_CLOUD", ID_PANE_CLOUD, 33083},
    {"ID_PANE_GAMEDB", ID_PANE_GAMEDB, 33004},
    {"ID_PANE_LEAGUE", ID_PANE_LEAGUE, 32804},
    {"ID_PANE_YT_INFO", ID_PANE_YT_INFO, 32962},
    {"ID_PANE_YT_TABLES", ID_PANE_YT_TABLES, 32998},
    {"ID_PANE_ENGINE_OUTPUT", ID_PANE_ENGINE_OUTPUT, 32979},
    {"ID_PANE_LAN", ID_PANE_LAN, 32990},
    {"ID_PANE_ANALYSIS", ID_PANE_ANALYSIS, 32802},
    {"ID_LAYOUT_DEFAULT", ID_LAYOUT_DEFAULT, 33050},
    {"ID_LAYOUT_SCREEN_LINK", ID_LAYOUT_SCREEN_LINK, 33051},
    {"ID_LAYOUT_ONLINE", ID_LAYOUT_ONLINE, 33052},
    {"ID_LAYOUT_LEAGUE", ID_LAYOUT_LEAGUE, 33053},
    {"ID_LAYOUT_LAN", ID_LAYOUT_LAN, 33068},
    {"ID_LOOK_BLUE", ID_LOOK_BLUE, 32841},
    {"ID_LOOK_BLACK", ID_LOOK_BLACK, 32842},
    {"ID_LOOK_SILVER", ID_LOOK_SILVER, 32843},
    {"ID_LOOK_WIN7", ID_LOOK_WIN7, 32844},
    {"ID_PIECES_MIDDLE", ID_PIECES_MIDDLE, 32884},
    {"ID_PIECES_LARGE", ID_PIECES_LARGE, 32885},
    {"ID_PIECES_SMALL", ID_PIECES_SMALL, 32886},
    {"ID_PIECES_PLACEHOLDER", ID_PIECES_PLACEHOLDER, 33060},
    {"ID_PIECES_CUSTOMIZE", ID_PIECES_CUSTOMIZE, 33059},
    {"ID_BOARD_NEXT_BACKGROUND", ID_BOARD_NEXT_BACKGROUND, 32906},
    {"ID_BOARD_NEXT_PICTURE", ID_BOARD_NEXT_PICTURE, 32907},
    {"ID_BOARD_TRANSPARENCY", ID_BOARD_TRANSPARENCY, 32905},
    {"ID_BOARD_TILE", ID_BOARD_TILE, 32855},
    {"ID_BOARD_STRETCH", ID_BOARD_STRETCH, 32856},
    {"ID_BOARD_DRAW_ARROWS", ID_BOARD_DRAW_ARROWS, 33064},
    {"ID_BOARD_BOTTOM_CLOCK", ID_BOARD_BOTTOM_CLOCK, 33067},
    {"ID_BOARD_FIXED", ID_BOARD_FIXED, 33089},
    {"ID_BOARD_DRAW_GRID", ID_BOARD_DRAW_GRID, 33094},
    {"ID_BOARD_DRAW_DIGITS", ID_BOARD_DRAW_DIGITS, 33120},
    {"ID_HELP_TOPICS", ID_HELP_TOPICS, 33043},
    {"ID_HELP_CHECK_UPDATE", ID_HELP_CHECK_UPDATE, 33092},
    {"ID_APP_ABOUT", ID_APP_ABOUT, 57664},
    {"ID_BOOK_LIST_COMBO", ID_BOOK_LIST_COMBO, 33085},
    {"ID_AUX_BOOK_LIST_COMBO", ID_AUX_BOOK_LIST_COMBO, 33131},
    {"ID_BOOK_PLAY", ID_BOOK_PLAY, 32910},
    {"ID_BOOK_ANALYSE_MARKED", ID_BOOK_ANALYSE_MARKED, 32911},
    {"ID_BOOK_ANALYSE_REVERSE", ID_BOOK_ANALYSE_REVERSE, 32918},
    {"ID_BOOK_CLEAR_MARKS", ID_BOOK_CLEAR_MARKS, 32919},
    {"ID_BOOK_EDIT_ROW", ID_BOOK_EDIT_ROW, 32948},
    {"ID_BOOK_ADD_ROW", ID_BOOK_ADD_ROW, 32949},
    {"ID_BOOK_DELETE_ROW", ID_BOOK_DELETE_ROW, 32950},
    {"ID_BOOK_PURGE", ID_BOOK_PURGE, 33104},
    {"ID_CLOUD_QUEUE", ID_CLOUD_QUEUE, 33084},
    {"ID_CLOUD_REQUERY", ID_CLOUD_REQUERY, 33086},
    {"ID_CLOUD_QUERY_PV", ID_CLOUD_QUERY_PV, 33130},
    {"ID_DJK_RESULT_COMBO", ID_DJK_RESULT_COMBO, 33005},
    {"ID_DJK_FILTER_COMBO", ID_DJK_FILTER_COMBO, 33006},
    {"ID_DJK_NEXT_MOVE_COMBO", ID_DJK_NEXT_MOVE_COMBO, 33079},
    {"ID_DJK_LOAD_GAME", ID_DJK_LOAD_GAME, 33024},
    {"ID_DJK_ADD_GAMES", ID_DJK_ADD_GAMES, 33025},
    {"ID_DJK_DELETE_GAMES", ID_DJK_DELETE_GAMES, 33027},
    {"ID_DJK_EXPORT_GAMES", ID_DJK_EXPORT_GAMES, 33028},
    {"ID_YT_PREVIOUS_LIST", ID_YT_PREVIOUS_LIST, 33001},
    {"ID_YT_NEXT_LIST", ID_YT_NEXT_LIST, 33002},
    {"ID_YT_OBSERVE", ID_YT_OBSERVE, 32999},
    {"ID_YT_JOIN", ID_YT_JOIN, 33000},
    {"ID_YT_LEAVE", ID_YT_LEAVE, 33030},
    {"ID_YT_COPY_TABLE", ID_YT_COPY_TABLE, 33090},
    {"ID_BAR_MAIN", ID_BAR_MAIN, 59391},
    {"ID_BAR_EDIT_BOARD", ID_BAR_EDIT_BOARD, 59390},
    {"ID_BAR_CONNECT", ID_BAR_CONNECT, 59388},
    {"ID_BAR_PIC_CONNECT", ID_BAR_PIC_CONNECT, 59386},
    {"ID_BAR_LAN_CONNECT", ID_BAR_LAN_CONNECT, 59385},
    {"ID_BAR_ENGINE", ID_BAR_ENGINE, 59389},
    {"ID_BAR_LEAGUE", ID_BAR_LEAGUE, 59387},
}};

const std::vector<Pinned> kMessages{{
    {"WM_DESTROY", WM_DESTROY, 2},
    {"WM_SETTEXT", WM_SETTEXT, 12},
    {"WM_PAINT", WM_PAINT, 15},
    {"WM_SHOWWINDOW", WM_SHOWWINDOW, 24},
    {"WM_COPYDATA", WM_COPYDATA, 74},
    {"WM_COMMAND", WM_COMMAND, 273},
    {"WM_HOTKEY", WM_HOTKEY, 786},
    {"WM_USER", WM_USER, 1024},
    {"UM_ENGINEINFO_RESET", UM_ENGINEINFO_RESET, 1025},
    {"UM_ENGINEINFO_UPDATE", UM_ENGINEINFO_UPDATE, 1028},
    {"UM_ENGINESTATUS", UM_ENGINESTATUS, 1029},
    {"UM_SHOWMOVE", UM_SHOWMOVE, 1030},
    {"UM_GOTOPLY", UM_GOTOPLY, 1031},
    {"UM_HISMOVE_TRUNCATE", UM_HISMOVE_TRUNCATE, 1032},
    {"UM_LEAGUE_NEXTGAME", UM_LEAGUE_NEXTGAME, 1033},
    {"UM_LEAGUE_GAMEOVER", UM_LEAGUE_GAMEOVER, 1034},
    {"UM_INFOTEXT", UM_INFOTEXT, 1035},
    {"UM_ENGINETEXT", UM_ENGINETEXT, 1037},
    {"UM_TABLELIST", UM_TABLELIST, 1038},
    {"UM_DJK_QUERY", UM_DJK_QUERY, 1039},
    {"UM_ENGINEBESTLINE", UM_ENGINEBESTLINE, 1040},
    {"UM_CLOUD_QUERY", UM_CLOUD_QUERY, 1043},
    {"UM_VYNLIST_CHANGED", UM_VYNLIST_CHANGED, 1060},
    {"UM_LINKTARGETFOUND", UM_LINKTARGETFOUND, 1443},
    {"UM_CLASSIFY_PROGRESS", UM_CLASSIFY_PROGRESS, 1610},
    {"UM_COUNTDOWN_SET", UM_COUNTDOWN_SET, 1624},
    {"UM_DEEPRECOGNIZE", UM_DEEPRECOGNIZE, 1646},
    {"UM_CONVERT_PROGRESS", UM_CONVERT_PROGRESS, 1710},
    {"UM_CURVE_UPDATE", UM_CURVE_UPDATE, 1724},
    {"UM_RUNWAIT_TICK", UM_RUNWAIT_TICK, 1724},
    {"UM_HISMOVE_SHOW", UM_HISMOVE_SHOW, 1725},
    {"UM_VYNMOVES_UPDATE", UM_VYNMOVES_UPDATE, 1726},
    {"UM_CURVE_CURSOR", UM_CURVE_CURSOR, 1727},
    {"UM_HISMOVE_SELECT", UM_HISMOVE_SELECT, 1728},
    {"UM_ENGINEMGR_REMOVE", UM_ENGINEMGR_REMOVE, 1764},
    {"UM_ENGINEMGR_LOADRED", UM_ENGINEMGR_LOADRED, 1765},
    {"UM_ENGINEMGR_LOADBLACK", UM_ENGINEMGR_LOADBLACK, 1766},
    {"UM_REMOTECLICK", UM_REMOTECLICK, 1779},
    {"UM_DOWNLOADPROGRESS", UM_DOWNLOADPROGRESS, 1810},
    {"UM_INETSTATUS", UM_INETSTATUS, 1816},
    {"UM_GAMEVERDICT", UM_GAMEVERDICT, 3017},
    {"UM_STATUSNOTE", UM_STATUSNOTE, 3018},
    {"UM_TOGGLE_BOARD_EDIT", UM_TOGGLE_BOARD_EDIT, 3014},
    {"UM_EDIT_BOARD_CLICK", UM_EDIT_BOARD_CLICK, 3015},
    {"UM_ENGINEINFO_CLEAR", UM_ENGINEINFO_CLEAR, 1026},
    {"UM_DJK_STAT", UM_DJK_STAT, 1059},
    {"UM_COUNTDOWN_GET", UM_COUNTDOWN_GET, 1625},
    {"UM_HISMOVE_ADD", UM_HISMOVE_ADD, 1729},
    {"UM_SPEAKMOVE", UM_SPEAKMOVE, 2549},
    {"ID_YT_MATCHTABLE", ID_YT_MATCHTABLE, 1038},
    {"ID_LOAD_VYNLIST", ID_LOAD_VYNLIST, 1042},
    {"ID_LOAD_DEFAULT_ENGINES", ID_LOAD_DEFAULT_ENGINES, 1044},
    {"ID_DJK_RELEASE_FILE", ID_DJK_RELEASE_FILE, 1046},
    {"ID_DJK_REOPEN_FILE", ID_DJK_REOPEN_FILE, 1047},
    {"ID_YT_STATUS", ID_YT_STATUS, 1549},
    {"ID_LINK_NEWGAME", ID_LINK_NEWGAME, 1550},
    {"ID_LINK_WINDOW_LOST", ID_LINK_WINDOW_LOST, 1552},
    {"ID_LINK_BOARD_OUT_OF_SIGHT", ID_LINK_BOARD_OUT_OF_SIGHT, 1553},
    {"ID_LINK_BOARD_IN_SIGHT", ID_LINK_BOARD_IN_SIGHT, 1554},
    {"ID_TOGGLE_COUNTDOWN", ID_TOGGLE_COUNTDOWN, 1555},
    {"ID_RELOAD_GAME", ID_RELOAD_GAME, 1558},
    {"ID_SHOW_COUNTDOWN", ID_SHOW_COUNTDOWN, 1626},
    {"ID_HIDE_COUNTDOWN", ID_HIDE_COUNTDOWN, 1627},
    {"ID_REFRESH_CLOCKS", ID_REFRESH_CLOCKS, 1634},
    {"ID_YT_KEEPALIVE", ID_YT_KEEPALIVE, 1635},
    {"ID_THREADS_HASH_CHANGED", ID_THREADS_HASH_CHANGED, 1639},
    {"ID_VIEW_NEWPOSITION", ID_VIEW_NEWPOSITION, 1730},
    {"ID_VIEW_CLEARSTATUS", ID_VIEW_CLEARSTATUS, 1731},
    {"ID_VIEW_LINKSTARTED", ID_VIEW_LINKSTARTED, 1732},
    {"ID_LINK_START", ID_LINK_START, 1733},
    {"ID_YT_LOGIN", ID_YT_LOGIN, 1734},
    {"ID_YT_GAMEOVER", ID_YT_GAMEOVER, 1736},
    {"ID_ENGINE_LOADDLG", ID_ENGINE_LOADDLG, 1744},
    {"ID_ENGINE_UNLOADDLG", ID_ENGINE_UNLOADDLG, 1745},
    {"ID_LEAGUE_NEW", ID_LEAGUE_NEW, 1754},
    {"ID_LEAGUE_PAUSE", ID_LEAGUE_PAUSE, 1755},
    {"ID_LEAGUE_OPEN", ID_LEAGUE_OPEN, 1756},
    {"ID_LEAGUE_ENGINELIST", ID_LEAGUE_ENGINELIST, 1757},
    {"ID_LINK_RED", ID_LINK_RED, 1774},
    {"ID_LINK_BLACK", ID_LINK_BLACK, 1775},
    {"ID_LINK_GENERIC", ID_LINK_GENERIC, 1776},
    {"ID_VIEW_TAKEBACK", ID_VIEW_TAKEBACK, 1785},
    {"ID_ANALYZE_GAME", ID_ANALYZE_GAME, 1794},
    {"ID_ENGINE_OPTIONS_REFRESH", ID_ENGINE_OPTIONS_REFRESH, 1804},
}};

// The names a header declares, as its source spells them.
std::set<std::string> DeclaredNames(const std::string& header) {
    std::ifstream in(SourceFolder() + "/src/platform/" + header);
    EXPECT_TRUE(in) << header;
    const std::regex declaration(R"(^inline constexpr unsigned (\w+) = )");
    std::set<std::string> names;
    std::smatch match;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, match, declaration)) names.insert(match[1]);
    return names;
}

std::set<std::string> PinnedNames(const std::vector<Pinned>& table) {
    std::set<std::string> names;
    for (const Pinned& row : table) names.insert(row.name);
    return names;
}

TEST(CommandIdsTest, EveryCommandKeepsItsNumber) {
    for (const Pinned& row : kCommands) EXPECT_EQ(row.value, row.number) << row.name;
}

TEST(CommandIdsTest, EveryWindowMessageAndCodeCommandKeepsItsNumber) {
    for (const Pinned& row : kMessages) EXPECT_EQ(row.value, row.number) << row.name;
}

// Two menu or toolbar commands on one number would run each other's handler.
TEST(CommandIdsTest, NoTwoCommandsShareANumber) {
    std::map<unsigned, std::string> seen;
    for (const Pinned& row : kCommands) {
        auto [it, fresh] = seen.emplace(row.value, row.name);
        EXPECT_TRUE(fresh) << row.name << " and " << it->second << " are both " << row.value;
    }
}

TEST(CommandIdsTest, EveryNameOfTheHeadersIsPinned) {
    EXPECT_EQ(DeclaredNames("command_ids.h"), PinnedNames(kCommands));
    EXPECT_EQ(DeclaredNames("window_messages.h"), PinnedNames(kMessages));
}

// A source's code without its comments and quoted texts: a name written there defines nothing
// (the X11 atoms "WM_PROTOCOLS" and "WM_DELETE_WINDOW" are texts).
std::string CodeOnly(const std::string& source) {
    std::string code;
    for (std::size_t at = 0; at < source.size();) {
        if (source.compare(at, 2, "//") == 0) {
            at = std::min(source.find('\n', at), source.size());
        } else if (source.compare(at, 2, "/*") == 0) {
            at = std::min(source.find("*/", at + 2), source.size() - 2) + 2;
        } else if (source.compare(at, 2, "R\"") == 0) {
            const std::size_t open = source.find('(', at);
            const std::string close = ")" + source.substr(at + 2, open - at - 2) + "\"";
            at = std::min(source.find(close, open), source.size() - close.size()) + close.size();
            code += "\"\"";
        } else if (source[at] == '"' || (source[at] == '\'' && (at == 0 || !std::isalnum(source[at - 1])))) {
            // A quote after a letter or digit is a digit separator (2'048), not a character.
            const char quote = source[at];
            std::size_t end = at + 1;
            while (end < source.size() && source[end] != quote && source[end] != '\n')
                end += source[end] == '\\' ? 2 : 1;
            at = end + 1;
            code += "\"\"";
        } else {
            code += source[at++];
        }
    }
    return code;
}

// The message and command names (UM_, ID_, WM_) a source's code spells that the two headers do not
// define, and the headers' names it defines again: as a macro, or followed by "=", "{" or "(" (an
// enumerator, a constant of any type; a number is never called, so "(" after one starts its value).
std::vector<std::string> StrayNames(const std::string& code, const std::set<std::string>& named) {
    const std::regex name(R"(\b(?:UM|ID|WM)_\w+)");
    const std::regex definedAgain(R"(^\s*(?:=[^=]|\{|\())");
    const std::regex macro(R"(#\s*define\s+$)");
    std::vector<std::string> stray;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), name); it != std::sregex_iterator(); ++it) {
        const std::string found = it->str();
        const std::string after = it->suffix().str().substr(0, 8);
        const std::size_t lineStart = code.rfind('\n', static_cast<std::size_t>(it->position())) + 1;
        const std::string before = code.substr(lineStart, static_cast<std::size_t>(it->position()) - lineStart);
        if (!named.contains(found) || std::regex_search(after, definedAgain) || std::regex_search(before, macro))
            stray.push_back(found);
    }
    return stray;
}

std::set<std::string> NamesOfTheTwoHeaders() {
    std::set<std::string> names = DeclaredNames("command_ids.h");
    names.merge(DeclaredNames("window_messages.h"));
    return names;
}

// Every way a message or command could be named beside the code that uses it is found, and no
// use of a name is taken for one.
TEST(CommandIdsTest, EverySpellingOfAStrayNameIsFound) {
    const std::set<std::string> named = NamesOfTheTwoHeaders();
    const struct {
        const char* code;
        std::vector<std::string> stray;
    } cases[] = {
        {"inline constexpr unsigned UM_EXTRA = 1100;", {"UM_EXTRA"}},
        {"enum { ID_EXTRA = 40000 };", {"ID_EXTRA"}},
        {"enum class Extra : unsigned short {\n    WM_EXTRA,\n};", {"WM_EXTRA"}},
        {"#define ID_EXTRA 0x9C40", {"ID_EXTRA"}},
        {"#  define UM_EXTRA(n) (1100 + (n))", {"UM_EXTRA"}},
        {"const int WM_EXTRA = 1024 + 7;", {"WM_EXTRA"}},
        {"static const long ID_EXTRA=33333;", {"ID_EXTRA"}},
        {"constexpr std::uint16_t UM_EXTRA{1100};", {"UM_EXTRA"}},
        {"#define ID_FILE_NEW 57600", {"ID_FILE_NEW"}},
        {"constexpr int ID_FILE_NEW = 57600;", {"ID_FILE_NEW"}},
        {"const unsigned ID_FILE_NEW(57600);", {"ID_FILE_NEW"}},
        {"enum { UM_HISMOVE_SHOW = 1725, UM_HISMOVE_ADD{1729} };", {"UM_HISMOVE_SHOW", "UM_HISMOVE_ADD"}},
        {"bus.Send(view, UM_HISMOVE_SHOW, 0, ply);\nif (id == ID_FILE_NEW || id != ID_FILE_OPEN) {}", {}},
        {"switch (id) {\n    case ID_FILE_NEW:\n        break;\n}\nconst unsigned ids[] = {ID_FILE_NEW, ID_FILE_OPEN};",
         {}},
        {"// ID_EXTRA = 1\n/* #define UM_EXTRA 2 */ Atom(\"WM_PROTOCOLS\"); const char c = '\"'; int n = 2'048;", {}},
        {"auto text = R\"x(enum { ID_EXTRA = 1 };)x\"; unsigned id = ID_FILE_NEW;", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(StrayNames(CodeOnly(c.code), named), c.stray) << c.code;
}

// A message or command defined beside the code that uses it escapes the pins above and may take a
// number another already has.
TEST(CommandIdsTest, NoMessageOrCommandIsDefinedOutsideTheTwoHeaders) {
    const std::set<std::string> named = NamesOfTheTwoHeaders();
    const std::filesystem::path src = SourceFolder() + "/src";
    std::vector<std::string> outside;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string file = entry.path().lexically_relative(src).string();
        if (!entry.is_regular_file() || file == "platform/command_ids.h" || file == "platform/window_messages.h")
            continue;
        const std::string extension = entry.path().extension().string();
        const bool cxx = extension == ".h" || extension == ".cpp";
        if (!cxx && entry.path().filename() != "CMakeLists.txt") continue;
        std::ifstream in(entry.path());
        std::stringstream source;
        source << in.rdbuf();
        // A build file could define one for the compiler (-DID_...): any such name there is stray.
        const std::string text =
            cxx ? CodeOnly(source.str()) : std::regex_replace(source.str(), std::regex("-D"), "-D ");
        for (const std::string& name : StrayNames(text, named)) outside.push_back(file + ": " + name);
    }
    EXPECT_EQ(outside, std::vector<std::string>{});
}

}  // namespace
