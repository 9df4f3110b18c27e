#pragma once
// The command ids of the menus, the toolbars, their combo boxes and the panes. The numbers are
// stored in files (the toolbar layout, the workspace, hot keys) and other programs may send them, so
// a number never changes and a new command takes a new one. The window messages, and the commands
// that only code sends (in this namespace too), are in window_messages.h.
//
// platform::ID_FILE_OPEN names one anywhere; a file that names many may say
// `using namespace platform::command_ids;` and write ID_FILE_OPEN.

namespace platform {
inline namespace command_ids {

// File menu.
inline constexpr unsigned ID_FILE_NEW = 57600;              // 新建(&N)
inline constexpr unsigned ID_FILE_OPEN = 57601;             // 打开(&O)...
inline constexpr unsigned ID_FILE_SAVE = 57603;             // 保存(&S)
inline constexpr unsigned ID_FILE_SAVE_AS = 57604;          // 另存为(&A)...
inline constexpr unsigned ID_FILE_EDIT_HEADER = 32965;      // 棋谱信息编辑
inline constexpr unsigned ID_FILE_ADD_TO_BOOK = 33095;      // 添加到开局库(&F)
inline constexpr unsigned ID_FILE_BUILD_BOOK = 32943;       // 制作开局/对局库(&M)...
inline constexpr unsigned ID_FILE_BOOK_MANAGER = 33074;     // 开局库管理(&O)
inline constexpr unsigned ID_FILE_SORT_RECORDS = 32987;     // 棋谱分离(&C)...
inline constexpr unsigned ID_FILE_CONVERT_RECORDS = 32956;  // 棋谱批量转换(&E)...
inline constexpr unsigned ID_FILE_ASSOCIATIONS = 32954;     // 棋谱格式关联(&R)...
inline constexpr unsigned ID_FILE_AUTOSAVE = 33071;         // 自动保存棋谱
inline constexpr unsigned ID_FILE_AUTORESTORE = 33088;      // 自动恢复终局
inline constexpr unsigned ID_FILE_OPEN_AT_START = 33141;    // 打开棋谱回初始局面
inline constexpr unsigned ID_APP_EXIT = 57665;              // 退出(&X)

// Edit menu: the record on the clipboard, pictures, and editing the board.
inline constexpr unsigned ID_EDIT_COPY = 57634;                  // 复制FEN格式(&C); the panes' copy too
inline constexpr unsigned ID_EDIT_PASTE = 57637;                 // 粘贴FEN或东萍局面(&P)
inline constexpr unsigned ID_EDIT_SELECT_ALL = 57642;            // the book panes' select-all
inline constexpr unsigned ID_EDIT_CUT = 57635;                   // the analysis grid's cut
inline constexpr unsigned ID_EDIT_CLEAR = 57632;                 // the analysis grid's clear
inline constexpr unsigned ID_EDIT_COPY_MOVES = 32851;            // 拷贝着法(&C)
inline constexpr unsigned ID_EDIT_PASTE_MOVES = 32852;           // 粘贴着法(&P)
inline constexpr unsigned ID_EDIT_COPY_DHTMLXQ = 32788;          // 复制东萍格式(&A)
inline constexpr unsigned ID_EDIT_COPY_MOVES_FORMAT = 33139;     // 复制MOVES格式(&Z)
inline constexpr unsigned ID_EDIT_COPY_BOARD_PICTURE = 33125;    // 复制局面图到剪贴板(&J)
inline constexpr unsigned ID_EDIT_SAVE_BOARD_PICTURE = 32789;    // 复制局面图到文件(&M)
inline constexpr unsigned ID_EDIT_SAVE_ANIMATED_RECORD = 33127;  // 生成动态棋谱(&O)
inline constexpr unsigned ID_EDIT_BOARD = 32810;                 // 编辑局面(&E); while editing, it ends the editing
inline constexpr unsigned ID_VIEW_CANCEL_EDIT = 32811;           // 放弃编辑(&G); the view abandons board editing
inline constexpr unsigned ID_EDIT_CLEAR_BOARD = 32813;           // 清空棋盘(&D)
inline constexpr unsigned ID_EDIT_INITIAL_BOARD = 32895;         // 初始局面(&N)
inline constexpr unsigned ID_EDIT_RED_FIRST = 32814;             // 红先手(&R)
inline constexpr unsigned ID_EDIT_BLACK_FIRST = 32815;           // 黑先手(&B)
inline constexpr unsigned ID_EDIT_SWAP_COLOURS = 33111;          // 红黑互换(&S)
inline constexpr unsigned ID_EDIT_FLIP_VERTICAL = 32816;         // 上下翻转 (&V)
inline constexpr unsigned ID_EDIT_FLIP_HORIZONTAL = 32817;       // 左右翻转 (&H)
inline constexpr unsigned ID_VIEW_ROTATE = 32818;  // 旋转180°(&T); the view turns the board by 180 degrees

// Game menu.
inline constexpr unsigned ID_GAME_FIRST = 32772;       // 开局 Ctrl+S(&S): back to the first position
inline constexpr unsigned ID_GAME_PREVIOUS = 32773;    // 撤消 Ctrl+U(&U): one ply back
inline constexpr unsigned ID_GAME_NEXT = 32774;        // 前进 Ctrl+R(&R): one ply forward
inline constexpr unsigned ID_GAME_LAST = 32775;        // 结局 Ctrl+E(&E): on to the last position
inline constexpr unsigned ID_GAME_AUTOPLAY = 32822;    // 自动播放(&A)
inline constexpr unsigned ID_GAME_TAKEBACK = 32853;    // 悔棋(&D)
inline constexpr unsigned ID_GAME_RESIGN = 32854;      // 投子认负(&F)
inline constexpr unsigned ID_GAME_OFFER_DRAW = 32850;  // the draw offer: no menu item, enabled as resigning is

// Engine menu, and the combo boxes of the engine toolbar.
inline constexpr unsigned ID_ENGINE_LOAD = 32794;             // 加载引擎(&L)...
inline constexpr unsigned ID_ENGINE_UNLOAD = 32796;           // 卸载引擎(&U)
inline constexpr unsigned ID_ENGINE_SETTINGS = 32797;         // 引擎设置(&S)...
inline constexpr unsigned ID_ENGINE_MANAGER = 32891;          // 引擎管理器(&E)...
inline constexpr unsigned ID_ENGINE_PLAYS_RED = 32799;        // 引擎执红(&R)
inline constexpr unsigned ID_ENGINE_PLAYS_BLACK = 32798;      // 引擎执黑(&B)
inline constexpr unsigned ID_ENGINE_PONDER = 32808;           // 后台思考(&T)
inline constexpr unsigned ID_ENGINE_ANALYSIS = 32807;         // 分析模式(&A)
inline constexpr unsigned ID_ENGINE_MOVE_NOW = 32809;         // 立即出招(&I)
inline constexpr unsigned ID_ENGINE_FORCE_VARIATION = 33069;  // 强制变招
inline constexpr unsigned ID_ENGINE_EVALUATE = 32902;         // 局面评估(&E)
inline constexpr unsigned ID_ENGINE_SCORE_CURVE = 32903;      // 局势曲线(&C)
inline constexpr unsigned ID_ENGINE_ANALYSE_PIECE = 32931;    // 分析棋子(&P)
inline constexpr unsigned ID_ENGINE_BOOK_ONLY = 33106;        // 库招模式(&K)
inline constexpr unsigned ID_ENGINE_BOOK_MOVES = 33107;       // 库招出步
inline constexpr unsigned ID_ENGINE_DEPONDER = 33123;         // 干预后台(&D)
inline constexpr unsigned ID_ENGINE_AUTO_PRIORITY = 33102;    // 自动调整优先级
inline constexpr unsigned ID_ENGINE_CLOUD_MOVES = 33082;      // 云库着法(&N)
inline constexpr unsigned ID_ENGINE_CLOUD_ACCESS = 33114;     // 云库访问
inline constexpr unsigned ID_ENGINE_CLOUD_CURVE = 33121;    // 获取云库曲线(&C); the cloud pane's score query too
inline constexpr unsigned ID_ENGINE_LOG = 32823;            // 通讯日志
inline constexpr unsigned ID_ENGINE_COMMAND_COMBO = 32967;  // "ENGINE CMD": a line typed for the engine
inline constexpr unsigned ID_ENGINE_SWITCH_COMBO = 33044;   // "ENGINE SHIFT": an entry of the engine list
inline constexpr unsigned ID_ENGINE_THREADS_COMBO = 33072;  // "ENGINE THREADS": the thread count

// Link menu: the screen link, and the combo boxes of its toolbar.
inline constexpr unsigned ID_LINK_GENERIC_REQUEST = 33031;  // 通用图形连线
inline constexpr unsigned ID_LINK_STOP_REQUEST = 33032;     // 断开图形连线; also posted by the poll and a hot key
inline constexpr unsigned ID_LINK_RED_REQUEST = 33075;      // 轮到红走; also a hot key
inline constexpr unsigned ID_LINK_BLACK_REQUEST = 33076;    // 轮到黑走; also a hot key
inline constexpr unsigned ID_LINK_MANUAL_PLAY = 33037;      // 人机模式
inline constexpr unsigned ID_LINK_RELAY_MOVES = 33033;      // 实时发送棋步/棋盘同步
inline constexpr unsigned ID_LINK_ADJUST = 33065;           // 实时调整: the link's clocks and move input
inline constexpr unsigned ID_LINK_BLOCK_OFFERS = 33040;     // 屏蔽求和/悔棋
inline constexpr unsigned ID_LINK_SCHEME_COMBO = 33035;     // "CONNECT PROJECT": the link scheme
inline constexpr unsigned ID_LINK_SIDE_COMBO = 33036;       // "CONNECT CMD": the link side

// Link menu: the online platform and LAN play, and the combo boxes of their toolbars.
inline constexpr unsigned ID_YT_LOGIN_REQUEST = 32958;       // 登陆弈天
inline constexpr unsigned ID_YT_CHALLENGE_SETTINGS = 32972;  // 自动打擂设置
inline constexpr unsigned ID_YT_DOWNLOAD_RECORDS = 32977;    // 弈天棋谱下载
inline constexpr unsigned ID_YT_COMMAND_COMBO = 32957;       // "YT CMD": the platform command list
inline constexpr unsigned ID_YT_ROOM_COMBO = 32994;          // "YT PLACE": the room list
inline constexpr unsigned ID_YT_INPUT_COMBO = 32961;         // "YT CMD INPUT": a line typed for the platform
inline constexpr unsigned ID_LAN_PLAY = 32982;               // 双机互联对弈
inline constexpr unsigned ID_LAN_COMMAND = 32988;            // "LAN CMD": agree, resign, draw, quit

// League menu. The first three only store a request; the control thread then tells the
// league pane (ID_LEAGUE_NEW, ID_LEAGUE_PAUSE, ID_LEAGUE_OPEN).
inline constexpr unsigned ID_LEAGUE_NEW_REQUEST = 32890;     // 多引擎联赛(&M)...
inline constexpr unsigned ID_LEAGUE_RESUME_REQUEST = 32894;  // 打开联赛文件(&O)...
inline constexpr unsigned ID_LEAGUE_PAUSE_REQUEST = 32900;   // 暂停联赛(&P)
inline constexpr unsigned ID_LEAGUE_FORCE_DRAW = 33038;      // 强制议和

// View menu: toolbars, status bar and options.
inline constexpr unsigned ID_VIEW_TOOLBAR = 59392;            // 标准工具栏
inline constexpr unsigned ID_VIEW_EDIT_BOARD_BAR = 32830;     // 编辑棋盘工具栏
inline constexpr unsigned ID_VIEW_ENGINE_BAR = 32831;         // 引擎工具栏
inline constexpr unsigned ID_VIEW_LAN_BAR = 33042;            // 双机互联工具栏
inline constexpr unsigned ID_VIEW_CUSTOMIZE = 32832;          // 自定义(&C)...
inline constexpr unsigned ID_VIEW_STATUS_BAR = 59393;         // 状态栏(&S)
inline constexpr unsigned ID_VIEW_TOPMOST = 32953;            // 置于前台
inline constexpr unsigned ID_VIEW_SOUND = 33034;              // 提示音
inline constexpr unsigned ID_VIEW_MOVE_VOICE = 33133;         // 着法语音
inline constexpr unsigned ID_VIEW_PAUSE_YT_TEXT = 32976;      // 暂停弈天信息显示
inline constexpr unsigned ID_VIEW_PAUSE_ENGINE_TEXT = 32981;  // 暂停引擎信息显示
inline constexpr unsigned ID_VIEW_PAUSE_LAN_TEXT = 32992;     // 暂停双机互联对弈信息显示
inline constexpr unsigned ID_VIEW_HOT_KEYS = 33078;           // 热键设置(&H)...

// The panes, in the View menu's window submenu: a pane's id is also the command that shows or
// hides it.
inline constexpr unsigned ID_PANE_CURVE = 32803;          // 局势
inline constexpr unsigned ID_PANE_BOOK = 32800;           // 开局库
inline constexpr unsigned ID_PANE_AUX_BOOK = 33118;       // 辅库窗口
inline constexpr unsigned ID_PANE_HISTORY = 32801;        // 棋谱
inline constexpr unsigned ID_PANE_CLOUD = 33083;          // 云库窗口
inline constexpr unsigned ID_PANE_GAMEDB = 33004;         // 对局库
inline constexpr unsigned ID_PANE_LEAGUE = 32804;         // 联赛
inline constexpr unsigned ID_PANE_YT_INFO = 32962;        // 弈天信息
inline constexpr unsigned ID_PANE_YT_TABLES = 32998;      // 弈天对阵表
inline constexpr unsigned ID_PANE_ENGINE_OUTPUT = 32979;  // 引擎信息
inline constexpr unsigned ID_PANE_LAN = 32990;            // 联网对弈信息
inline constexpr unsigned ID_PANE_ANALYSIS = 32802;       // 思考细节

// View menu: the layout presets.
inline constexpr unsigned ID_LAYOUT_DEFAULT = 33050;      // 默认
inline constexpr unsigned ID_LAYOUT_SCREEN_LINK = 33051;  // 图形连线
inline constexpr unsigned ID_LAYOUT_ONLINE = 33052;       // 协议连线
inline constexpr unsigned ID_LAYOUT_LEAGUE = 33053;       // 引擎联赛
inline constexpr unsigned ID_LAYOUT_LAN = 33068;          // 双机互联

// View menu: the visual styles.
inline constexpr unsigned ID_LOOK_BLUE = 32841;    // &Blue Style
inline constexpr unsigned ID_LOOK_BLACK = 32842;   // B&lack Style
inline constexpr unsigned ID_LOOK_SILVER = 32843;  // &Silver Style
inline constexpr unsigned ID_LOOK_WIN7 = 32844;    // &Win7 Style

// View menu: the piece sets. The user's own sets take 45000 to 45100.
inline constexpr unsigned ID_PIECES_MIDDLE = 32884;       // 中 棋 子
inline constexpr unsigned ID_PIECES_LARGE = 32885;        // 大 棋 子
inline constexpr unsigned ID_PIECES_SMALL = 32886;        // 小 棋 子
inline constexpr unsigned ID_PIECES_PLACEHOLDER = 33060;  // { Dynamic Commands }, the user's sets replace it
inline constexpr unsigned ID_PIECES_CUSTOMIZE = 33059;    // 棋子类型定制

// View menu: the board.
inline constexpr unsigned ID_BOARD_NEXT_BACKGROUND = 32906;  // 切换窗口背景(&W)
inline constexpr unsigned ID_BOARD_NEXT_PICTURE = 32907;     // 切换棋盘背景(&B)
inline constexpr unsigned ID_BOARD_TRANSPARENCY = 32905;     // 透明度(&T)...
inline constexpr unsigned ID_BOARD_TILE = 32855;             // 平铺(&A)
inline constexpr unsigned ID_BOARD_STRETCH = 32856;          // 拉伸(&S)
inline constexpr unsigned ID_BOARD_DRAW_ARROWS = 33064;      // 棋步提示
inline constexpr unsigned ID_BOARD_BOTTOM_CLOCK = 33067;     // 底部时钟
inline constexpr unsigned ID_BOARD_FIXED = 33089;            // 棋盘位置固定(&F)
inline constexpr unsigned ID_BOARD_DRAW_GRID = 33094;        // 绘制棋盘网格(&G)
inline constexpr unsigned ID_BOARD_DRAW_DIGITS = 33120;      // 绘制棋盘数字(&D)

// Help menu.
inline constexpr unsigned ID_HELP_TOPICS = 33043;        // 帮助主题(&H)
inline constexpr unsigned ID_HELP_CHECK_UPDATE = 33092;  // 检查更新(&U)...
inline constexpr unsigned ID_APP_ABOUT = 57664;          // 关于Qorvel(&A)...

// The panes' own combo boxes, toolbar buttons and context menus.
inline constexpr unsigned ID_BOOK_LIST_COMBO = 33085;       // 已选开局库列表
inline constexpr unsigned ID_AUX_BOOK_LIST_COMBO = 33131;   // 已选辅库列表
inline constexpr unsigned ID_BOOK_PLAY = 32910;             // book pane: play the selected move
inline constexpr unsigned ID_BOOK_ANALYSE_MARKED = 32911;   // book pane
inline constexpr unsigned ID_BOOK_ANALYSE_REVERSE = 32918;  // book pane
inline constexpr unsigned ID_BOOK_CLEAR_MARKS = 32919;      // book pane
inline constexpr unsigned ID_BOOK_EDIT_ROW = 32948;         // book pane
inline constexpr unsigned ID_BOOK_ADD_ROW = 32949;          // book pane
inline constexpr unsigned ID_BOOK_DELETE_ROW = 32950;       // book pane
inline constexpr unsigned ID_BOOK_PURGE = 33104;            // book pane
inline constexpr unsigned ID_CLOUD_QUEUE = 33084;           // cloud pane
inline constexpr unsigned ID_CLOUD_REQUERY = 33086;         // cloud pane
inline constexpr unsigned ID_CLOUD_QUERY_PV = 33130;        // cloud pane
inline constexpr unsigned ID_DJK_RESULT_COMBO = 33005;      // 对局结果过滤
inline constexpr unsigned ID_DJK_FILTER_COMBO = 33006;      // 输入过滤字串
inline constexpr unsigned ID_DJK_NEXT_MOVE_COMBO = 33079;   // 下一步棋统计
inline constexpr unsigned ID_DJK_LOAD_GAME = 33024;         // game database pane
inline constexpr unsigned ID_DJK_ADD_GAMES = 33025;         // game database pane
inline constexpr unsigned ID_DJK_DELETE_GAMES = 33027;      // game database pane
inline constexpr unsigned ID_DJK_EXPORT_GAMES = 33028;      // game database pane
inline constexpr unsigned ID_YT_PREVIOUS_LIST = 33001;      // online table pane
inline constexpr unsigned ID_YT_NEXT_LIST = 33002;          // online table pane
inline constexpr unsigned ID_YT_OBSERVE = 32999;            // online table pane
inline constexpr unsigned ID_YT_JOIN = 33000;               // online table pane
inline constexpr unsigned ID_YT_LEAVE = 33030;              // online table pane
inline constexpr unsigned ID_YT_COPY_TABLE = 33090;         // online table pane

// The toolbars' bar ids, by their state names.
inline constexpr unsigned ID_BAR_MAIN = 59391;         // "ToolBar"
inline constexpr unsigned ID_BAR_EDIT_BOARD = 59390;   // "EditBoardBar"
inline constexpr unsigned ID_BAR_CONNECT = 59388;      // "Connect"
inline constexpr unsigned ID_BAR_PIC_CONNECT = 59386;  // "PicConnect"
inline constexpr unsigned ID_BAR_LAN_CONNECT = 59385;  // "LanConnect"
inline constexpr unsigned ID_BAR_ENGINE = 59389;       // "EngineBar"
inline constexpr unsigned ID_BAR_LEAGUE = 59387;       // "LeagueBar"

}  // namespace command_ids
}  // namespace platform
