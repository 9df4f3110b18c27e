#pragma once
// The protocol texts of a game at the user's table (agreement, start, moves, results, ratings,
// game over) and the session's texts about it, in GBK, each with its reading. Blanks inside them
// are significant.

namespace online {

// Agreement and start.
// * 红 方 同 意 对局 >
inline constexpr const char* kRedAgrees = "* \xBA\xEC \xB7\xBD \xCD\xAC \xD2\xE2 \xB6\xD4\xBE\xD6 >";
// * 黑 方 同 意 对局 >
inline constexpr const char* kBlackAgrees = "* \xBA\xDA \xB7\xBD \xCD\xAC \xD2\xE2 \xB6\xD4\xBE\xD6 >";
// ~ 对手已经入座,现在开始对局吗?
inline constexpr const char* kStartPrompt =
    "~ \xB6\xD4\xCA\xD6\xD2\xD1\xBE\xAD\xC8\xEB\xD7\xF9,\xCF\xD6\xD4\xDA\xBF\xAA\xCA\xBC\xB6\xD4\xBE\xD6\xC2\xF0?";
inline constexpr const char* kAgreeForm = "a %s";
// 对 局 开 始 }
inline constexpr const char* kCnGameStart = "\xB6\xD4 \xBE\xD6 \xBF\xAA \xCA\xBC }";
//  关  /  台  /  桌
inline constexpr const char* kCnStageWord = " \xB9\xD8 ";
inline constexpr const char* kCnPlaceWord = " \xCC\xA8 ";
inline constexpr const char* kCnTableWord = " \xD7\xC0 ";
inline constexpr const char* kGameStart = " Game Start >";
inline constexpr const char* kMoveZero = " Move 0 ---- ";
inline constexpr const char* kLineClose = " >";

// Moves.
inline constexpr const char* kMoveListHeader = "[ Num Move ]";
inline constexpr const char* kLiveMove = " Move ";

// Results of the user's table.
// 红 方 / 黑 方
inline constexpr const char* kRedSide = "\xBA\xEC \xB7\xBD";
inline constexpr const char* kBlackSide = "\xBA\xDA \xB7\xBD";
// 超 时, 困 毙, 绝 杀, 判 负, 认 负
inline constexpr const char* kLossWords[] = {"\xB3\xAC \xCA\xB1", "\xC0\xA7 \xB1\xD0", "\xBE\xF8 \xC9\xB1",
                                             "\xC5\xD0 \xB8\xBA", "\xC8\xCF \xB8\xBA"};
// 双 方 议 和, 判 为 和 局
inline constexpr const char* kDrawWords[] = {"\xCB\xAB \xB7\xBD \xD2\xE9 \xBA\xCD",
                                             "\xC5\xD0 \xCE\xAA \xBA\xCD \xBE\xD6"};

// Arena promotions.
// * 恭喜:你获得第
inline constexpr const char* kStagePromotion = "* \xB9\xA7\xCF\xB2:\xC4\xE3\xBB\xF1\xB5\xC3\xB5\xDA";
// 关挑战权!
inline constexpr const char* kStagePromotionEnd = "\xB9\xD8\xCC\xF4\xD5\xBD\xC8\xA8!";
// 恭喜
inline constexpr const char* kCongratulations = "\xB9\xA7\xCF\xB2";
// 进军华山资格
inline constexpr const char* kFinalQualified = "\xBD\xF8\xBE\xFC\xBB\xAA\xC9\xBD\xD7\xCA\xB8\xF1";
inline constexpr const char* kListTablesForm = "lt %d";

// Final ratings.
inline constexpr const char* kRedRating = "Red Rating";
inline constexpr const char* kBlackRating = "Black Rating";

// Game titles: { * 第%d关 第%d台 %s vs %s 对 局 中 * } - %s, { * 第%s桌 %s vs %s 对 局 中 * } - %s
inline constexpr const char* kStageTitleForm =
    "{ * \xB5\xDA%d\xB9\xD8 \xB5\xDA%d\xCC\xA8 %s vs %s \xB6\xD4 \xBE\xD6 \xD6\xD0 * } - %s";
inline constexpr const char* kTableTitleForm = "{ * \xB5\xDA%s\xD7\xC0 %s vs %s \xB6\xD4 \xBE\xD6 \xD6\xD0 * } - %s";
//  [旁观]
inline constexpr const char* kWatchingMark = " [\xC5\xD4\xB9\xDB]";
//  第%03d步: %s
inline constexpr const char* kMoveNumberForm = " \xB5\xDA%03d\xB2\xBD: ";

// Result texts: [%s] 第%d关 第%d台 , [%s] 第%s桌 , then 红方负, 红方胜, 负, 胜 or 和.
inline constexpr const char* kStageResultForm = "[%s] \xB5\xDA%d\xB9\xD8 \xB5\xDA%d\xCC\xA8 ";
inline constexpr const char* kTableResultForm = "[%s] \xB5\xDA%s\xD7\xC0 ";
inline constexpr const char* kRedLostWord = "\xBA\xEC\xB7\xBD\xB8\xBA";
inline constexpr const char* kRedWonWord = "\xBA\xEC\xB7\xBD\xCA\xA4";
inline constexpr const char* kLostWord = "\xB8\xBA";
inline constexpr const char* kWonWord = "\xCA\xA4";
inline constexpr const char* kDrawWord = "\xBA\xCD";

// Game over.
inline constexpr const char* kQuitLine = "quit";
inline constexpr const char* kLeaveForm = "l %s";
// 已达到挂机局数限制，自动退出弈天!
inline constexpr const char* kStatusGameLimit =
    "\xD2\xD1\xB4\xEF\xB5\xBD\xB9\xD2\xBB\xFA\xBE\xD6\xCA\xFD\xCF\xDE\xD6\xC6\xA3\xAC\xD7\xD4\xB6\xAF\xCD\xCB\xB3\xF6"
    "\xDE\xC4\xCC\xEC!";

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
inline constexpr const char* kStatusNowWatching =
    "\xD2\xD1\xBD\xE1\xCA\xF8\xB6\xD4\xDE\xC4\xA3\xAC\xBF\xAA\xCA\xBC\xB9\xDB\xD5\xBD\xA3\xA1";
// 结束观战，已离桌！
inline constexpr const char* kStatusLeftWatching =
    "\xBD\xE1\xCA\xF8\xB9\xDB\xD5\xBD\xA3\xAC\xD2\xD1\xC0\xEB\xD7\xC0\xA3\xA1";
// 结束对弈，已离桌！
inline constexpr const char* kStatusLeftPlaying =
    "\xBD\xE1\xCA\xF8\xB6\xD4\xDE\xC4\xA3\xAC\xD2\xD1\xC0\xEB\xD7\xC0\xA3\xA1";

// Arrivals, side resets and table types at the user's table.
inline constexpr const char* kYouJoinAsObs = " You Join As Obs >";
inline constexpr const char* kSideReset = " Side Reset >";
inline constexpr const char* kTableType = " BuJuType ";
//  离 开 观 战 >
inline constexpr const char* kWatcherLeaves = " \xC0\xEB \xBF\xAA \xB9\xDB \xD5\xBD >";
//  加 入 观 战. >
inline constexpr const char* kWatcherJoins = " \xBC\xD3 \xC8\xEB \xB9\xDB \xD5\xBD. >";
//  加 入 红 方 >
inline constexpr const char* kSeatRedTaken = " \xBC\xD3 \xC8\xEB \xBA\xEC \xB7\xBD >";
//  加 入 黑 方 >
inline constexpr const char* kSeatBlackTaken = " \xBC\xD3 \xC8\xEB \xBA\xDA \xB7\xBD >";

// Player profiles and the player list of the user's table.
//  档案
inline constexpr const char* kProfileTitle = " \xB5\xB5\xB0\xB8";
// 英文名:
inline constexpr const char* kProfileEnglishName = "\xD3\xA2\xCE\xC4\xC3\xFB:";
// 华山快棋卫冕分:
inline constexpr const char* kFastDefendScore = "\xBB\xAA\xC9\xBD\xBF\xEC\xC6\xE5\xCE\xC0\xC3\xE1\xB7\xD6:";
// 华山慢棋卫冕分:
inline constexpr const char* kSlowDefendScore = "\xBB\xAA\xC9\xBD\xC2\xFD\xC6\xE5\xCE\xC0\xC3\xE1\xB7\xD6:";
inline constexpr const char* kProfileRelated = "| Related";
inline constexpr const char* kProfileRecords = ": grecord[";
// [ 名字        等级 等级分 (eight blanks after the name heading)
inline constexpr const char* kPlayerListHeader = "[ \xC3\xFB\xD7\xD6        \xB5\xC8\xBC\xB6 \xB5\xC8\xBC\xB6\xB7\xD6 ";

}  // namespace online
