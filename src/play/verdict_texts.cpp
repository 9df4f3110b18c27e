// The texts verdict_texts.h declares, written as the reader reads them: the library is compiled
// with a GBK execution character set (cmake/QorvelGbkTexts.cmake), so they are GBK in the program.
#include "play/verdict_texts.h"

namespace play {

const char* const kSideNames[2] = {"黑方", "红方"};
const char* const kLostOnTime = "%s胜利！%s超时判负！\r\n";
const char* const kKingTaken = "%s胜利！比赛结束！\r\n";
const char* const kCheckNotParried = "%s胜利！%s未能解将！\r\n";
const char* const kBothClocksOut = "双方时间均已用完，超时判负未启用，对局继续。\r\n";
const char* const kDrawOfferQuestion = "%s请求和棋，是否同意？";
const char* const kDrawAgreed = "双方同意和棋，比赛结束。\r\n";
const char* const kEngineResigned = "%s胜利！%s引擎提前认输。\r\n";
const char* const kNaturalLimit = "超过自然限着%d个回合，和棋，比赛结束。\r\n";
const char* const kRecordLimit = "着法数目接近程序设定的极限。双方和棋，比赛结束。\r\n";
const char* const kResigns = "%s认输,%s胜！\r\n";
const char* const kMated = "%s被将死,%s胜！\r\n";
const char* const kStalemated = "%s困毙,%s胜！\r\n";
const char* const kIllegalMove = "%s输出非法棋步,%s胜！\r\n";
const char* const kNoMoveInTime = "%s超时,%s胜！\r\n";
const char* const kEngineDied = "%s引擎异常退出,%s胜！\r\n";
const char* const kBothEnginesDied = "双方引擎异常退出,和棋！\r\n";
const char* const kSummary =
    "\r\n红方分数：%d\r\n黑方用时：%10.3f秒\r\n红方用时：%10.3f秒\r\n双方实际花费时间：%10.3f秒";
const char* const kTimeLossMark = "超时判负！";

}  // namespace play
