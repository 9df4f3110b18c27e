#pragma once
// The verdict texts of the game flow, in GBK (the program's text), each with its reading.
// Side names are indexed by side index: 0 black, 1 red.

namespace play {

extern const char* const kSideNames[2];  // 黑方, 红方

// Adjudication after a move.
// %s胜利！%s超时判负！
extern const char* const kLostOnTime;
// %s胜利！比赛结束！
extern const char* const kKingTaken;
// %s胜利！%s未能解将！
extern const char* const kCheckNotParried;
// 双方时间均已用完，超时判负未启用，对局继续。
extern const char* const kBothClocksOut;
// %s请求和棋，是否同意？
extern const char* const kDrawOfferQuestion;
// 双方同意和棋，比赛结束。
extern const char* const kDrawAgreed;
// %s胜利！%s引擎提前认输。
extern const char* const kEngineResigned;
// 超过自然限着%d个回合，和棋，比赛结束。
extern const char* const kNaturalLimit;
// 着法数目接近程序设定的极限。双方和棋，比赛结束。
extern const char* const kRecordLimit;

// A side that should have moved and did not.
// %s认输,%s胜！
extern const char* const kResigns;
// %s被将死,%s胜！
extern const char* const kMated;
// %s困毙,%s胜！
extern const char* const kStalemated;
// %s输出非法棋步,%s胜！
extern const char* const kIllegalMove;
// %s超时,%s胜！
extern const char* const kNoMoveInTime;
// A league game whose engine process died: it is lost by that engine, and the record and the
// report say so.
// %s引擎异常退出,%s胜！
extern const char* const kEngineDied;
// 双方引擎异常退出,和棋！
extern const char* const kBothEnginesDied;

// Game end.
// \r\n红方分数：%d\r\n黑方用时：%10.3f秒\r\n红方用时：%10.3f秒\r\n双方实际花费时间：%10.3f秒
extern const char* const kSummary;
// 超时判负！ (marks a loss on time inside a verdict)
extern const char* const kTimeLossMark;

}  // namespace play
