// The texts server_texts.h declares, written as the reader reads them: the library is compiled
// with a GBK execution character set (cmake/QorvelGbkTexts.cmake), so they are GBK in the program.
#include "online/server_texts.h"

namespace online {

const char* const kNewcomerQuestion = "你不是初来乍到吗?:";
const char* const kNamePrompt = "登陆名(英文):";
const char* const kPasswordPrompt = "口令:";
const char* const kWrongPassword = "口令不对";
const char* const kRefusedName = "非法用户名";
const char* const kStatusLoggingIn = "正在登陆...";
const char* const kStatusTimedOut = "联网超时,请检查网络!";
const char* const kStatusNetFailed = "联网失败,请检查网络!";
const char* const kStatusRefusedName = "登陆失败,非法用户名!";
const char* const kStatusWrongPassword = "登陆失败,密码错误!";
const char* const kStatusNoClientData = "弈天客户端数据文件缺失或有误,无法联网!";
const char* const kStatusLoggedIn = "登陆成功!";
const char* const kStatusRoomGreeting = "登陆成功! 您现在位于弈天: %s";
const char* const kMatchTableNo = " 第 ";
const char* const kMatchTableTitle = " 对 阵 表";
const char* const kMatchTableStage = " 关 ";
const char* const kErrorNotYourTurn = "* 错误:对不起！不该你走";
const char* const kErrorBadMove = "* 错误:对不起！走法错误";
const char* const kErrorBadArgument = "* 错误:对不起！参数不合法";
const char* const kFlyingKnifeArena = "*飞刀擂台*";
const char* const kTimeExtended = "* 注意:增加局时3分钟申请成功!";
const char* const kHitPointsLeft = "剩余气血为";
const char* const kStatusRefilling = "剩余气血不足,尝试自动补血...";
const char* const kDefendScoreChanged = "你的卫冕分变更为";
const char* const kDefendScoreZero = "* 卫冕分通告:你的卫冕分变更为0";

// constexpr, so that kQualifyFirst below is a constant too and no file's start-up can see it unset.
constexpr const char* kGoToArena = "* 对不起:请先到岳阳楼或大理国[慢棋]或桃花岛或白驼山[快棋]打擂!";
const char* const kQualifyFirst = kGoToArena + 2;
const char* const kRegionEast = "* 对不起:你注册地区属于东部地区，请到<桃花岛>";
const char* const kRegionWest = "* 对不起:你注册地区属于西部地区，请到<白驼山>";
const char* const kRegionNorth = "* 对不起:你注册地区属于北方地区，请到<岳阳楼>";
const char* const kRegionSouth = "* 对不起:你注册地区属于南方地区，请到<大理国>";
const char* const kSorry = "对不起";
const char* const kGoToTable = "你应该去第";
const char* const kTableChallenge = "桌打擂";
const char* const kFlytoPeach = "flyto 桃花岛";
const char* const kFlytoCamel = "flyto 白驼山";
const char* const kFlytoYueyang = "flyto 岳阳楼";
const char* const kFlytoDali = "flyto 大理国";
const char* const kFinalArenaInvitation = "请到华山对局";
const char* const kCnTablePrefixForm = "{ * 第 %s 桌 ";
const char* const kCnStagePrefixForm = "{ * 第 %d 关 第 %d 台 ";
const char* const kCnStagePrefix50Form = "{ * 第 %d 关 第 50 台 ";
const char* const kStatusWaitingForm = "%s* } - %s 等待对局中...";
const char* const kBlackOffersDraw = " 黑 方 提议和棋 >";
const char* const kRedOffersDraw = " 红 方 提议和棋 >";
const char* const kRoomJuyi = "聚义堂";
const char* const kRoomLeisure = "休闲厅";
const char* const kRoomStarSea = "星海湖";
const char* const kRoomHuashan = "华山";
const char* const kRoomKyoto = "大京都";
const char* const kRoomBlackDragon = "黑龙潭";
const char* const kRoomBiguiyuan = "碧桂园";
const char* const kRoomYueyang = "岳阳楼";
const char* const kRoomDali = "大理国";
const char* const kRoomCamel = "白驼山";
const char* const kRoomPeach = "桃花岛";
const char* const kHeaderLevel = "[ 桌号  红方      级  黑方      级  类型        观 ]";
const char* const kHeaderPeak = "[ 桌号  红方      峰  黑方      峰  类型        观 ]";
const char* const kHeaderBlood = "[ 桌号  红方      血  黑方      血  类型        观 ]";
const char* const kEventNo = "{ * 第 ";
const char* const kEventJoinRed = " 加 入 红 方 }";
const char* const kEventJoinBlack = " 加 入 黑 方 }";
const char* const kEventLeaveRed = " 离 开 红 方 }";
const char* const kEventLeaveBlack = " 离 开 黑 方 }";
const char* const kEventJoinWatch = " 加 入 观 战 }";
const char* const kEventLeaveWatch = " 离 开 观 战 }";
const char* const kEventPlace = " 台 ";
const char* const kEventStagePlace = " 关 第 ";
const char* const kEventTable = " 桌 ";

}  // namespace online
