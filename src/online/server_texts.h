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
extern const char* const kNewcomerQuestion;
// iamguest
inline constexpr const char* kGuestAnswer = "iamguest";
// yesihave
inline constexpr const char* kMemberAnswer = "yesihave";
// 登陆名(英文):
extern const char* const kNamePrompt;
// 口令:
extern const char* const kPasswordPrompt;
// 口令不对
extern const char* const kWrongPassword;
// 非法用户名
extern const char* const kRefusedName;
// %
inline constexpr const char* kPrompt = "%";
// hi
inline constexpr const char* kKeepAlive = "hi";

// Status texts of the session thread.
// 正在登陆...
extern const char* const kStatusLoggingIn;
// 联网超时,请检查网络!
extern const char* const kStatusTimedOut;
// 联网失败,请检查网络!
extern const char* const kStatusNetFailed;
// 登陆失败,非法用户名!
extern const char* const kStatusRefusedName;
// 登陆失败,密码错误!
extern const char* const kStatusWrongPassword;
// 弈天客户端数据文件缺失或有误,无法联网!
extern const char* const kStatusNoClientData;

// The dispatcher's own lines.
// ~ Player List
inline constexpr const char* kPlayerList = "~ Player List";
// 登陆成功!
extern const char* const kStatusLoggedIn;
// myver 193
inline constexpr const char* kVersionLine = "myver 193";
// 登陆成功! 您现在位于弈天: %s
extern const char* const kStatusRoomGreeting;
//  第
extern const char* const kMatchTableNo;
//  对 阵 表
extern const char* const kMatchTableTitle;
//  关
extern const char* const kMatchTableStage;
// * 错误:对不起！不该你走
extern const char* const kErrorNotYourTurn;
// * 错误:对不起！走法错误
extern const char* const kErrorBadMove;
// * 错误:对不起！参数不合法
extern const char* const kErrorBadArgument;
// *飞刀擂台*
extern const char* const kFlyingKnifeArena;
// ! !
inline constexpr const char* kBangBang = "! ! ";
// ^ *
inline constexpr const char* kCaretStar = "^ * ";
// * 注意:增加局时3分钟申请成功!
extern const char* const kTimeExtended;
//  #
inline constexpr const char* kHashLine = " # ";

// Arena, hit points and defending score.
// 剩余气血为
extern const char* const kHitPointsLeft;
// 剩余气血不足,尝试自动补血...
extern const char* const kStatusRefilling;
// j blood
inline constexpr const char* kRefillLine = "j blood";
// 你的卫冕分变更为
extern const char* const kDefendScoreChanged;
// * 卫冕分通告:你的卫冕分变更为0
extern const char* const kDefendScoreZero;
// * 对不起:请先到岳阳楼或大理国[慢棋]或桃花岛或白驼山[快棋]打擂!
extern const char* const kGoToArena;
// * 对不起:你注册地区属于东部地区，请到<桃花岛>
extern const char* const kRegionEast;
// * 对不起:你注册地区属于西部地区，请到<白驼山>
extern const char* const kRegionWest;
// * 对不起:你注册地区属于北方地区，请到<岳阳楼>
extern const char* const kRegionNorth;
// * 对不起:你注册地区属于南方地区，请到<大理国>
extern const char* const kRegionSouth;
// 对不起
extern const char* const kSorry;
// 你应该去第
extern const char* const kGoToTable;
// 桌打擂
extern const char* const kTableChallenge;
// flyto 桃花岛
extern const char* const kFlytoPeach;
// flyto 白驼山
extern const char* const kFlytoCamel;
// flyto 岳阳楼
extern const char* const kFlytoYueyang;
// flyto 大理国
extern const char* const kFlytoDali;

// The user's seat and table.
// 请到华山对局
extern const char* const kFinalArenaInvitation;
// 对不起:请先到岳阳楼或大理国[慢棋]或桃花岛或白驼山[快棋]打擂!  (the arena direction without its "* ")
extern const char* const kQualifyFirst;
inline constexpr const char* kFlytoFinalCliff = "flyto FinalCliff";
inline constexpr const char* kYouJoinAs = "You Join As ";
inline constexpr const char* kYouRejoinAs = "You ReJoin As";
inline constexpr const char* kJoinBlack = " Black";
inline constexpr const char* kJoinRed = " Red";
inline constexpr const char* kJoinObserver = " Obs";
// { * 第 %s 桌
extern const char* const kCnTablePrefixForm;
// { * 第 %d 关 第 %d 台
extern const char* const kCnStagePrefixForm;
// { * 第 %d 关 第 50 台
extern const char* const kCnStagePrefix50Form;
inline constexpr const char* kListPrefixTableForm = "< %s 1 %s List ";
inline constexpr const char* kListPrefixStageForm = "< %s %d %d List ";
inline constexpr const char* kTableMsgPrefixForm = "< %s ";
inline constexpr const char* kNoticePrefixForm = "< %s   *";
inline constexpr const char* kSideResetPrefixForm = "< %s Side Reset >";
inline constexpr const char* kMovePrefixForm = "< %s  Move ";
inline constexpr const char* kLeavePrefixForm = "< %s You Leave ";
// %s* } - %s 等待对局中...
extern const char* const kStatusWaitingForm;

//  黑 方 提议和棋 >
extern const char* const kBlackOffersDraw;
//  红 方 提议和棋 >
extern const char* const kRedOffersDraw;

// Rooms.
// 聚义堂
extern const char* const kRoomJuyi;
// 休闲厅
extern const char* const kRoomLeisure;
// 星海湖
extern const char* const kRoomStarSea;
// 华山
extern const char* const kRoomHuashan;
// 大京都
extern const char* const kRoomKyoto;
// IXPA
inline constexpr const char* kRoomIxpa = "IXPA";
// 黑龙潭
extern const char* const kRoomBlackDragon;
// 碧桂园
extern const char* const kRoomBiguiyuan;
// 岳阳楼
extern const char* const kRoomYueyang;
// 大理国
extern const char* const kRoomDali;
// 白驼山
extern const char* const kRoomCamel;
// 桃花岛
extern const char* const kRoomPeach;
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
extern const char* const kHeaderLevel;
// [ 桌号  红方      峰  黑方      峰  类型        观 ]
extern const char* const kHeaderPeak;
// [ 桌号  红方      血  黑方      血  类型        观 ]
extern const char* const kHeaderBlood;

// Room events, Chinese form.
// { * 第
extern const char* const kEventNo;
//  加 入 红 方 }
extern const char* const kEventJoinRed;
//  加 入 黑 方 }
extern const char* const kEventJoinBlack;
//  离 开 红 方 }
extern const char* const kEventLeaveRed;
//  离 开 黑 方 }
extern const char* const kEventLeaveBlack;
//  加 入 观 战 }
extern const char* const kEventJoinWatch;
//  离 开 观 战 }
extern const char* const kEventLeaveWatch;
//  台
extern const char* const kEventPlace;
//  关 第
extern const char* const kEventStagePlace;
//  桌
extern const char* const kEventTable;

}  // namespace online
