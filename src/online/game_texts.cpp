// The texts game_texts.h declares, written as the reader reads them: the library is compiled
// with a GBK execution character set (cmake/QorvelGbkTexts.cmake), so they are GBK in the program.
#include "online/game_texts.h"

namespace online {

const char* const kRedAgrees = "* 红 方 同 意 对局 >";
const char* const kBlackAgrees = "* 黑 方 同 意 对局 >";
const char* const kStartPrompt = "~ 对手已经入座,现在开始对局吗?";
const char* const kCnGameStart = "对 局 开 始 }";
const char* const kCnStageWord = " 关 ";
const char* const kCnPlaceWord = " 台 ";
const char* const kCnTableWord = " 桌 ";
const char* const kRedSide = "红 方";
const char* const kBlackSide = "黑 方";
const char* const kLossWords[5] = {"超 时", "困 毙", "绝 杀", "判 负", "认 负"};
const char* const kDrawWords[2] = {"双 方 议 和", "判 为 和 局"};
const char* const kStagePromotion = "* 恭喜:你获得第";
const char* const kStagePromotionEnd = "关挑战权!";
const char* const kCongratulations = "恭喜";
const char* const kFinalQualified = "进军华山资格";
const char* const kStageTitleForm = "{ * 第%d关 第%d台 %s vs %s 对 局 中 * } - %s";
const char* const kTableTitleForm = "{ * 第%s桌 %s vs %s 对 局 中 * } - %s";
const char* const kWatchingMark = " [旁观]";
const char* const kMoveNumberForm = " 第%03d步: ";
const char* const kStageResultForm = "[%s] 第%d关 第%d台 ";
const char* const kTableResultForm = "[%s] 第%s桌 ";
const char* const kRedLostWord = "红方负";
const char* const kRedWonWord = "红方胜";
const char* const kLostWord = "负";
const char* const kWonWord = "胜";
const char* const kDrawWord = "和";
const char* const kStatusGameLimit = "已达到挂机局数限制，自动退出弈天!";
const char* const kStatusNowWatching = "已结束对弈，开始观战！";
const char* const kStatusLeftWatching = "结束观战，已离桌！";
const char* const kStatusLeftPlaying = "结束对弈，已离桌！";
const char* const kWatcherLeaves = " 离 开 观 战 >";
const char* const kWatcherJoins = " 加 入 观 战. >";
const char* const kSeatRedTaken = " 加 入 红 方 >";
const char* const kSeatBlackTaken = " 加 入 黑 方 >";
const char* const kProfileTitle = " 档案";
const char* const kProfileEnglishName = "英文名:";
const char* const kFastDefendScore = "华山快棋卫冕分:";
const char* const kSlowDefendScore = "华山慢棋卫冕分:";
const char* const kPlayerListHeader = "[ 名字        等级 等级分 ";

}  // namespace online
