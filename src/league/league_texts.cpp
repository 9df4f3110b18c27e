// The texts league_texts.h declares, written as the reader reads them: the library is compiled
// with a GBK execution character set (cmake/QorvelGbkTexts.cmake), so they are GBK in the program.
#include "league/league_texts.h"

namespace league {

const char* const kLeagueFolder = "引擎联赛/";
const char* const kRoundRobinFolder = "循环制/";
const char* const kPointsFolder = "积分编排制/";
const char* const kOneVsManyFolder = "1对多制/";
const char* const kRoundRobinReport = "循环制.ini";
const char* const kPointsReport = "积分编排制.ini";
const char* const kOneVsManyReport = "1对多制.ini";
const char* const kReportTitle =
    "                                           引擎联赛报告                                         \n";
const char* const kEventLine = "[比赛名称]            %s\n";
const char* const kSiteLine = "[比赛地点]            %s\n";
const char* const kOrganiserLine = "[组 织 者]            %s\n";
const char* const kPlayersLine = "[引擎数目]            %8d\n";
const char* const kThreadsLine = "[线程数目]            %8d\n";
const char* const kCyclesLine = "[循环次数]            %8d\n";
const char* const kMaxRoundsLine = "[最大轮数]            %8d\n";
const char* const kModeLine = "[联赛模式]            %8d\n";
const char* const kPeriodMovesLine = "[步    数]            %8d 步\n";
const char* const kPeriodMinutesLine = "[时    间]            %8d 分钟\n";
const char* const kBaseLine = "[局    时]            %8d 分钟\n";
const char* const kStepLine = "[步    时]            %8d 秒\n";
const char* const kByoLine = "[读    秒]            %8d 秒\n";
const char* const kIncrementLine = "[加    时]            %8d 秒\n";
const char* const kStartFenLine = "[初始局面]            %s\n";
const char* const kOpeningLine = "[初始局面]            <%05d> %s\n";
const char* const kParticipantsHeading = "\n[参赛引擎列表]\n";
const char* const kParticipantTitle = "No. %s  %s  协议      ELO    K   胜   和   负  积分  %s  配置文件\n";
const char* const kEngineColumn = "引擎";
const char* const kAuthorColumn = "作者";
const char* const kFileColumn = "文件名";
const char* const kRoundRobinHeading = "\n[循环赛对阵表]\n";
const char* const kOneVsManyHeading = "\n[1对多对阵表]\n";
const char* const kLeagueStart = "\n\n[比赛开始]\n";
const char* const kStandingsTitle = "No. %-14s  ELO   K    胜   和   负  积分  \n";
const char* const kLeagueEnded = "\n==========比赛结束==========\n";
const char* const kLeagueAborted = "\n==========比赛异常终止==========\n";
const char* const kElapsedText = "比赛已进行： %D 天 %H 小时 %M 分钟 %S 秒，\n";
const char* const kRemainingText = "预计还需要： %D 天 %H 小时 %M 分钟 %S 秒。\n";
const char* const kCannotCreate = "不能创建文件：\n%s";
const char* const kTooManyGames = "对弈局数过多，请调整设置!";
const char* const kLoadFailed = "文件：%s\n加载失败，请双击文件，确认是否能运行。";
const char* const kDefaultEvent = "引擎联赛_%s";
const char* const kPathEmpty = "比赛路径为空，请重新输入！";
const char* const kPathMissing = "比赛路径不存在，请重新输入！";

}  // namespace league
