#pragma once
// The protocol texts of a game at the user's table (agreement, start, moves, results, ratings,
// game over) and the session's texts about it, in GBK, each with its reading. Blanks inside them
// are significant.

namespace online {

// Agreement and start.
// * 红 方 同 意 对局 >
extern const char* const kRedAgrees;
// * 黑 方 同 意 对局 >
extern const char* const kBlackAgrees;
// ~ 对手已经入座,现在开始对局吗?
extern const char* const kStartPrompt;
inline constexpr const char* kAgreeForm = "a %s";
// 对 局 开 始 }
extern const char* const kCnGameStart;
//  关  /  台  /  桌
extern const char* const kCnStageWord;
extern const char* const kCnPlaceWord;
extern const char* const kCnTableWord;
inline constexpr const char* kGameStart = " Game Start >";
inline constexpr const char* kMoveZero = " Move 0 ---- ";
inline constexpr const char* kLineClose = " >";

// Moves.
inline constexpr const char* kMoveListHeader = "[ Num Move ]";
inline constexpr const char* kLiveMove = " Move ";

// Results of the user's table.
// 红 方 / 黑 方
extern const char* const kRedSide;
extern const char* const kBlackSide;
// 超 时, 困 毙, 绝 杀, 判 负, 认 负
extern const char* const kLossWords[5];
// 双 方 议 和, 判 为 和 局
extern const char* const kDrawWords[2];

// Arena promotions.
// * 恭喜:你获得第
extern const char* const kStagePromotion;
// 关挑战权!
extern const char* const kStagePromotionEnd;
// 恭喜
extern const char* const kCongratulations;
// 进军华山资格
extern const char* const kFinalQualified;
inline constexpr const char* kListTablesForm = "lt %d";

// Final ratings.
inline constexpr const char* kRedRating = "Red Rating";
inline constexpr const char* kBlackRating = "Black Rating";

// Game titles: { * 第%d关 第%d台 %s vs %s 对 局 中 * } - %s, { * 第%s桌 %s vs %s 对 局 中 * } - %s
extern const char* const kStageTitleForm;
extern const char* const kTableTitleForm;
//  [旁观]
extern const char* const kWatchingMark;
//  第%03d步: %s
extern const char* const kMoveNumberForm;

// Result texts: [%s] 第%d关 第%d台 , [%s] 第%s桌 , then 红方负, 红方胜, 负, 胜 or 和.
extern const char* const kStageResultForm;
extern const char* const kTableResultForm;
extern const char* const kRedLostWord;
extern const char* const kRedWonWord;
extern const char* const kLostWord;
extern const char* const kWonWord;
extern const char* const kDrawWord;

// Game over.
inline constexpr const char* kQuitLine = "quit";
inline constexpr const char* kLeaveForm = "l %s";
// 已达到挂机局数限制，自动退出弈天!
extern const char* const kStatusGameLimit;

// Seat changes at the user's table.
inline constexpr const char* kLeaveRedToObs = " Leave Red To Obs >";
inline constexpr const char* kLeaveBlackToObs = " Leave Black To Obs >";
inline constexpr const char* kJoinRedFromObs = " Join Red From Obs >";
inline constexpr const char* kJoinBlackFromObs = " Join Black From Obs >";

// The user's departures.
inline constexpr const char* kYouLeave = " You Leave ";
inline constexpr const char* kToObs = "To Obs";
inline constexpr const char* kFromObs = "From Obs";
inline constexpr const char* kLeaveFromRed = " You Leave From Red >";
inline constexpr const char* kLeaveFromBlack = " You Leave From Black >";
inline constexpr const char* kLeaveFromObs = " You Leave From Obs >";
// 已结束对弈，开始观战！
extern const char* const kStatusNowWatching;
// 结束观战，已离桌！
extern const char* const kStatusLeftWatching;
// 结束对弈，已离桌！
extern const char* const kStatusLeftPlaying;

// Arrivals, side resets and table types at the user's table.
inline constexpr const char* kYouJoinAsObs = " You Join As Obs >";
inline constexpr const char* kSideReset = " Side Reset >";
inline constexpr const char* kTableType = " BuJuType ";
//  离 开 观 战 >
extern const char* const kWatcherLeaves;
//  加 入 观 战. >
extern const char* const kWatcherJoins;
//  加 入 红 方 >
extern const char* const kSeatRedTaken;
//  加 入 黑 方 >
extern const char* const kSeatBlackTaken;

// Player profiles and the player list of the user's table.
//  档案
extern const char* const kProfileTitle;
// 英文名:
extern const char* const kProfileEnglishName;
// 华山快棋卫冕分:
extern const char* const kFastDefendScore;
// 华山慢棋卫冕分:
extern const char* const kSlowDefendScore;
inline constexpr const char* kProfileRelated = "| Related";
inline constexpr const char* kProfileRecords = ": grecord[";
// [ 名字        等级 等级分 (eight blanks after the name heading)
extern const char* const kPlayerListHeader;

}  // namespace online
