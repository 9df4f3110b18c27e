#pragma once
// The texts of the platform protocol and the session's status texts, in GBK (the program's and the
// server's text), each with its reading. Blanks inside them are significant.

namespace online {

// The greeting and the log-in exchange.
// client? :
inline constexpr const char* kClientQuestion = "client? :";
// Is your client in english?
inline constexpr const char* kEnglishQuestion = "Is your client in english?";
// 你不是初来乍到吗?:
inline constexpr const char* kNewcomerQuestion = "\xC4\xE3\xB2\xBB\xCA\xC7\xB3\xF5\xC0\xB4\xD5\xA7\xB5\xBD\xC2\xF0?:";
// iamguest
inline constexpr const char* kGuestAnswer = "iamguest";
// yesihave
inline constexpr const char* kMemberAnswer = "yesihave";
// 登陆名(英文):
inline constexpr const char* kNamePrompt = "\xB5\xC7\xC2\xBD\xC3\xFB(\xD3\xA2\xCE\xC4):";
// 口令:
inline constexpr const char* kPasswordPrompt = "\xBF\xDA\xC1\xEE:";
// 口令不对
inline constexpr const char* kWrongPassword = "\xBF\xDA\xC1\xEE\xB2\xBB\xB6\xD4";
// 非法用户名
inline constexpr const char* kRefusedName = "\xB7\xC7\xB7\xA8\xD3\xC3\xBB\xA7\xC3\xFB";
// %
inline constexpr const char* kPrompt = "%";
// hi
inline constexpr const char* kKeepAlive = "hi";

// Status texts of the session thread.
// 正在登陆...
inline constexpr const char* kStatusLoggingIn = "\xD5\xFD\xD4\xDA\xB5\xC7\xC2\xBD...";
// 联网超时,请检查网络!
inline constexpr const char* kStatusTimedOut =
    "\xC1\xAA\xCD\xF8\xB3\xAC\xCA\xB1,\xC7\xEB\xBC\xEC\xB2\xE9\xCD\xF8\xC2\xE7!";
// 联网失败,请检查网络!
inline constexpr const char* kStatusNetFailed =
    "\xC1\xAA\xCD\xF8\xCA\xA7\xB0\xDC,\xC7\xEB\xBC\xEC\xB2\xE9\xCD\xF8\xC2\xE7!";
// 登陆失败,非法用户名!
inline constexpr const char* kStatusRefusedName =
    "\xB5\xC7\xC2\xBD\xCA\xA7\xB0\xDC,\xB7\xC7\xB7\xA8\xD3\xC3\xBB\xA7\xC3\xFB!";
// 登陆失败,密码错误!
inline constexpr const char* kStatusWrongPassword =
    "\xB5\xC7\xC2\xBD\xCA\xA7\xB0\xDC,\xC3\xDC\xC2\xEB\xB4\xED\xCE\xF3!";
// 弈天客户端数据文件缺失或有误,无法联网!
inline constexpr const char* kStatusNoClientData =
    "\xDE\xC4\xCC\xEC\xBF\xCD\xBB\xA7\xB6\xCB\xCA\xFD\xBE\xDD\xCE\xC4\xBC\xFE\xC8\xB1\xCA\xA7\xBB\xF2\xD3\xD0\xCE\xF3,"
    "\xCE\xDE\xB7\xA8\xC1\xAA\xCD\xF8!";

// The dispatcher's own lines.
// ~ Player List
inline constexpr const char* kPlayerList = "~ Player List";
// 登陆成功!
inline constexpr const char* kStatusLoggedIn = "\xB5\xC7\xC2\xBD\xB3\xC9\xB9\xA6!";
// myver 193
inline constexpr const char* kVersionLine = "myver 193";
// 登陆成功! 您现在位于弈天: %s
inline constexpr const char* kStatusRoomGreeting =
    "\xB5\xC7\xC2\xBD\xB3\xC9\xB9\xA6! \xC4\xFA\xCF\xD6\xD4\xDA\xCE\xBB\xD3\xDA\xDE\xC4\xCC\xEC: %s";
//  第
inline constexpr const char* kMatchTableNo = " \xB5\xDA ";
//  对 阵 表
inline constexpr const char* kMatchTableTitle = " \xB6\xD4 \xD5\xF3 \xB1\xED";
//  关
inline constexpr const char* kMatchTableStage = " \xB9\xD8 ";
// * 错误:对不起！不该你走
inline constexpr const char* kErrorNotYourTurn =
    "* \xB4\xED\xCE\xF3:\xB6\xD4\xB2\xBB\xC6\xF0\xA3\xA1\xB2\xBB\xB8\xC3\xC4\xE3\xD7\xDF";
// * 错误:对不起！走法错误
inline constexpr const char* kErrorBadMove =
    "* \xB4\xED\xCE\xF3:\xB6\xD4\xB2\xBB\xC6\xF0\xA3\xA1\xD7\xDF\xB7\xA8\xB4\xED\xCE\xF3";
// * 错误:对不起！参数不合法
inline constexpr const char* kErrorBadArgument =
    "* \xB4\xED\xCE\xF3:\xB6\xD4\xB2\xBB\xC6\xF0\xA3\xA1\xB2\xCE\xCA\xFD\xB2\xBB\xBA\xCF\xB7\xA8";
// *飞刀擂台*
inline constexpr const char* kFlyingKnifeArena = "*\xB7\xC9\xB5\xB6\xC0\xDE\xCC\xA8*";
// ! !
inline constexpr const char* kBangBang = "! ! ";
// ^ *
inline constexpr const char* kCaretStar = "^ * ";
// * 注意:增加局时3分钟申请成功!
inline constexpr const char* kTimeExtended =
    "* \xD7\xA2\xD2\xE2:\xD4\xF6\xBC\xD3\xBE\xD6\xCA\xB1"
    "3\xB7\xD6\xD6\xD3\xC9\xEA\xC7\xEB\xB3\xC9\xB9\xA6!";
//  #
inline constexpr const char* kHashLine = " # ";

// Arena, hit points and defending score.
// 剩余气血为
inline constexpr const char* kHitPointsLeft = "\xCA\xA3\xD3\xE0\xC6\xF8\xD1\xAA\xCE\xAA";
// 剩余气血不足,尝试自动补血...
inline constexpr const char* kStatusRefilling =
    "\xCA\xA3\xD3\xE0\xC6\xF8\xD1\xAA\xB2\xBB\xD7\xE3,\xB3\xA2\xCA\xD4\xD7\xD4\xB6\xAF\xB2\xB9\xD1\xAA...";
// j blood
inline constexpr const char* kRefillLine = "j blood";
// 你的卫冕分变更为
inline constexpr const char* kDefendScoreChanged = "\xC4\xE3\xB5\xC4\xCE\xC0\xC3\xE1\xB7\xD6\xB1\xE4\xB8\xFC\xCE\xAA";
// * 卫冕分通告:你的卫冕分变更为0
inline constexpr const char* kDefendScoreZero =
    "* \xCE\xC0\xC3\xE1\xB7\xD6\xCD\xA8\xB8\xE6:\xC4\xE3\xB5\xC4\xCE\xC0\xC3\xE1\xB7\xD6\xB1\xE4\xB8\xFC\xCE\xAA"
    "0";
// * 对不起:请先到岳阳楼或大理国[慢棋]或桃花岛或白驼山[快棋]打擂!
inline constexpr const char* kGoToArena =
    "* "
    "\xB6\xD4\xB2\xBB\xC6\xF0:\xC7\xEB\xCF\xC8\xB5\xBD\xD4\xC0\xD1\xF4\xC2\xA5\xBB\xF2\xB4\xF3\xC0\xED\xB9\xFA["
    "\xC2\xFD\xC6\xE5]\xBB\xF2\xCC\xD2\xBB\xA8\xB5\xBA\xBB\xF2\xB0\xD7\xCD\xD5\xC9\xBD[\xBF\xEC\xC6\xE5]"
    "\xB4\xF2\xC0\xDE!";
// * 对不起:你注册地区属于东部地区，请到<桃花岛>
inline constexpr const char* kRegionEast =
    "* "
    "\xB6\xD4\xB2\xBB\xC6\xF0:"
    "\xC4\xE3\xD7\xA2\xB2\xE1\xB5\xD8\xC7\xF8\xCA\xF4\xD3\xDA\xB6\xAB\xB2\xBF\xB5\xD8\xC7\xF8\xA3\xAC\xC7\xEB\xB5\xBD<"
    "\xCC\xD2\xBB\xA8\xB5\xBA>";
// * 对不起:你注册地区属于西部地区，请到<白驼山>
inline constexpr const char* kRegionWest =
    "* "
    "\xB6\xD4\xB2\xBB\xC6\xF0:"
    "\xC4\xE3\xD7\xA2\xB2\xE1\xB5\xD8\xC7\xF8\xCA\xF4\xD3\xDA\xCE\xF7\xB2\xBF\xB5\xD8\xC7\xF8\xA3\xAC\xC7\xEB\xB5\xBD<"
    "\xB0\xD7\xCD\xD5\xC9\xBD>";
// * 对不起:你注册地区属于北方地区，请到<岳阳楼>
inline constexpr const char* kRegionNorth =
    "* "
    "\xB6\xD4\xB2\xBB\xC6\xF0:"
    "\xC4\xE3\xD7\xA2\xB2\xE1\xB5\xD8\xC7\xF8\xCA\xF4\xD3\xDA\xB1\xB1\xB7\xBD\xB5\xD8\xC7\xF8\xA3\xAC\xC7\xEB\xB5\xBD<"
    "\xD4\xC0\xD1\xF4\xC2\xA5>";
// * 对不起:你注册地区属于南方地区，请到<大理国>
inline constexpr const char* kRegionSouth =
    "* "
    "\xB6\xD4\xB2\xBB\xC6\xF0:"
    "\xC4\xE3\xD7\xA2\xB2\xE1\xB5\xD8\xC7\xF8\xCA\xF4\xD3\xDA\xC4\xCF\xB7\xBD\xB5\xD8\xC7\xF8\xA3\xAC\xC7\xEB\xB5\xBD<"
    "\xB4\xF3\xC0\xED\xB9\xFA>";
// 对不起
inline constexpr const char* kSorry = "\xB6\xD4\xB2\xBB\xC6\xF0";
// 你应该去第
inline constexpr const char* kGoToTable = "\xC4\xE3\xD3\xA6\xB8\xC3\xC8\xA5\xB5\xDA";
// 桌打擂
inline constexpr const char* kTableChallenge = "\xD7\xC0\xB4\xF2\xC0\xDE";
// flyto 桃花岛
inline constexpr const char* kFlytoPeach = "flyto \xCC\xD2\xBB\xA8\xB5\xBA";
// flyto 白驼山
inline constexpr const char* kFlytoCamel = "flyto \xB0\xD7\xCD\xD5\xC9\xBD";
// flyto 岳阳楼
inline constexpr const char* kFlytoYueyang = "flyto \xD4\xC0\xD1\xF4\xC2\xA5";
// flyto 大理国
inline constexpr const char* kFlytoDali = "flyto \xB4\xF3\xC0\xED\xB9\xFA";

// The user's seat and table.
// 请到华山对局
inline constexpr const char* kFinalArenaInvitation = "\xC7\xEB\xB5\xBD\xBB\xAA\xC9\xBD\xB6\xD4\xBE\xD6";
// 对不起:请先到岳阳楼或大理国[慢棋]或桃花岛或白驼山[快棋]打擂!  (the arena direction without its "* ")
inline constexpr const char* kQualifyFirst = kGoToArena + 2;
inline constexpr const char* kFlytoFinalCliff = "flyto FinalCliff";
inline constexpr const char* kYouJoinAs = "You Join As ";
inline constexpr const char* kYouRejoinAs = "You ReJoin As";
inline constexpr const char* kJoinBlack = " Black";
inline constexpr const char* kJoinRed = " Red";
inline constexpr const char* kJoinObserver = " Obs";
// { * 第 %s 桌
inline constexpr const char* kCnTablePrefixForm = "{ * \xB5\xDA %s \xD7\xC0 ";
// { * 第 %d 关 第 %d 台
inline constexpr const char* kCnStagePrefixForm = "{ * \xB5\xDA %d \xB9\xD8 \xB5\xDA %d \xCC\xA8 ";
// { * 第 %d 关 第 50 台
inline constexpr const char* kCnStagePrefix50Form = "{ * \xB5\xDA %d \xB9\xD8 \xB5\xDA 50 \xCC\xA8 ";
inline constexpr const char* kListPrefixTableForm = "< %s 1 %s List ";
inline constexpr const char* kListPrefixStageForm = "< %s %d %d List ";
inline constexpr const char* kTableMsgPrefixForm = "< %s ";
inline constexpr const char* kNoticePrefixForm = "< %s   *";
inline constexpr const char* kSideResetPrefixForm = "< %s Side Reset >";
inline constexpr const char* kMovePrefixForm = "< %s  Move ";
inline constexpr const char* kLeavePrefixForm = "< %s You Leave ";
// %s* } - %s 等待对局中...
inline constexpr const char* kStatusWaitingForm = "%s* } - %s \xB5\xC8\xB4\xFD\xB6\xD4\xBE\xD6\xD6\xD0...";

//  黑 方 提议和棋 >
inline constexpr const char* kBlackOffersDraw = " \xBA\xDA \xB7\xBD \xCC\xE1\xD2\xE9\xBA\xCD\xC6\xE5 >";
//  红 方 提议和棋 >
inline constexpr const char* kRedOffersDraw = " \xBA\xEC \xB7\xBD \xCC\xE1\xD2\xE9\xBA\xCD\xC6\xE5 >";

// Rooms.
// 聚义堂
inline constexpr const char* kRoomJuyi = "\xBE\xDB\xD2\xE5\xCC\xC3";
// 休闲厅
inline constexpr const char* kRoomLeisure = "\xD0\xDD\xCF\xD0\xCC\xFC";
// 星海湖
inline constexpr const char* kRoomStarSea = "\xD0\xC7\xBA\xA3\xBA\xFE";
// 华山
inline constexpr const char* kRoomHuashan = "\xBB\xAA\xC9\xBD";
// 大京都
inline constexpr const char* kRoomKyoto = "\xB4\xF3\xBE\xA9\xB6\xBC";
// IXPA
inline constexpr const char* kRoomIxpa = "IXPA";
// 黑龙潭
inline constexpr const char* kRoomBlackDragon = "\xBA\xDA\xC1\xFA\xCC\xB6";
// 碧桂园
inline constexpr const char* kRoomBiguiyuan = "\xB1\xCC\xB9\xF0\xD4\xB0";
// 岳阳楼
inline constexpr const char* kRoomYueyang = "\xD4\xC0\xD1\xF4\xC2\xA5";
// 大理国
inline constexpr const char* kRoomDali = "\xB4\xF3\xC0\xED\xB9\xFA";
// 白驼山
inline constexpr const char* kRoomCamel = "\xB0\xD7\xCD\xD5\xC9\xBD";
// 桃花岛
inline constexpr const char* kRoomPeach = "\xCC\xD2\xBB\xA8\xB5\xBA";
// !%
inline constexpr const char* kArenaPrompt = "!%";
// )
inline constexpr const char* kSummaryBracket = ") ";
// Moves
inline constexpr const char* kSummaryMoves = "Moves ";
//  Ends
inline constexpr const char* kSummaryEnds = " Ends";

// Table list headers.
// [ 桌号  红方      级  黑方      级  类型        观 ]
inline constexpr const char* kHeaderLevel =
    "[ \xD7\xC0\xBA\xC5  \xBA\xEC\xB7\xBD      \xBC\xB6  \xBA\xDA\xB7\xBD      \xBC\xB6  \xC0\xE0\xD0\xCD        "
    "\xB9\xDB ]";
// [ 桌号  红方      峰  黑方      峰  类型        观 ]
inline constexpr const char* kHeaderPeak =
    "[ \xD7\xC0\xBA\xC5  \xBA\xEC\xB7\xBD      \xB7\xE5  \xBA\xDA\xB7\xBD      \xB7\xE5  \xC0\xE0\xD0\xCD        "
    "\xB9\xDB ]";
// [ 桌号  红方      血  黑方      血  类型        观 ]
inline constexpr const char* kHeaderBlood =
    "[ \xD7\xC0\xBA\xC5  \xBA\xEC\xB7\xBD      \xD1\xAA  \xBA\xDA\xB7\xBD      \xD1\xAA  \xC0\xE0\xD0\xCD        "
    "\xB9\xDB ]";

// Room events, Chinese form.
// { * 第
inline constexpr const char* kEventNo = "{ * \xB5\xDA ";
//  加 入 红 方 }
inline constexpr const char* kEventJoinRed = " \xBC\xD3 \xC8\xEB \xBA\xEC \xB7\xBD }";
//  加 入 黑 方 }
inline constexpr const char* kEventJoinBlack = " \xBC\xD3 \xC8\xEB \xBA\xDA \xB7\xBD }";
//  离 开 红 方 }
inline constexpr const char* kEventLeaveRed = " \xC0\xEB \xBF\xAA \xBA\xEC \xB7\xBD }";
//  离 开 黑 方 }
inline constexpr const char* kEventLeaveBlack = " \xC0\xEB \xBF\xAA \xBA\xDA \xB7\xBD }";
//  加 入 观 战 }
inline constexpr const char* kEventJoinWatch = " \xBC\xD3 \xC8\xEB \xB9\xDB \xD5\xBD }";
//  离 开 观 战 }
inline constexpr const char* kEventLeaveWatch = " \xC0\xEB \xBF\xAA \xB9\xDB \xD5\xBD }";
//  台
inline constexpr const char* kEventPlace = " \xCC\xA8 ";
//  关 第
inline constexpr const char* kEventStagePlace = " \xB9\xD8 \xB5\xDA ";
//  桌
inline constexpr const char* kEventTable = " \xD7\xC0 ";

}  // namespace online
