#pragma once
// The league's own texts in GBK (the program's text), each with its reading. Folder names end in
// "/", the Linux form of the folders' trailing separator.

namespace league {

// 引擎联赛/
extern const char* const kLeagueFolder;
// 循环制/
extern const char* const kRoundRobinFolder;
// 积分编排制/
extern const char* const kPointsFolder;
// 1对多制/
extern const char* const kOneVsManyFolder;
// 循环制.ini
extern const char* const kRoundRobinReport;
// 积分编排制.ini
extern const char* const kPointsReport;
// 1对多制.ini
extern const char* const kOneVsManyReport;
//                                            引擎联赛报告                                         \n
extern const char* const kReportTitle;
// [比赛名称]            %s\n
extern const char* const kEventLine;
// [比赛地点]            %s\n
extern const char* const kSiteLine;
// [组 织 者]            %s\n
extern const char* const kOrganiserLine;
// [引擎数目]            %8d\n
extern const char* const kPlayersLine;
// [线程数目]            %8d\n
extern const char* const kThreadsLine;
// [循环次数]            %8d\n
extern const char* const kCyclesLine;
// [最大轮数]            %8d\n
extern const char* const kMaxRoundsLine;
// [联赛模式]            %8d\n
extern const char* const kModeLine;
// [步    数]            %8d 步\n
extern const char* const kPeriodMovesLine;
// [时    间]            %8d 分钟\n
extern const char* const kPeriodMinutesLine;
// [局    时]            %8d 分钟\n
extern const char* const kBaseLine;
// [步    时]            %8d 秒\n
extern const char* const kStepLine;
// [读    秒]            %8d 秒\n
extern const char* const kByoLine;
// [加    时]            %8d 秒\n
extern const char* const kIncrementLine;
// [初始局面]            %s\n
extern const char* const kStartFenLine;
// [初始局面]            <%05d> %s\n
extern const char* const kOpeningLine;
// \n[参赛引擎列表]\n
extern const char* const kParticipantsHeading;
// No. %s  %s  协议      ELO    K   胜   和   负  积分  %s  配置文件\n
extern const char* const kParticipantTitle;
// 引擎
extern const char* const kEngineColumn;
// 作者
extern const char* const kAuthorColumn;
// 文件名
extern const char* const kFileColumn;
// \n[循环赛对阵表]\n
extern const char* const kRoundRobinHeading;
// \n[1对多对阵表]\n
extern const char* const kOneVsManyHeading;
// \n\n[比赛开始]\n
extern const char* const kLeagueStart;
// No. %-14s  ELO   K    胜   和   负  积分  \n
extern const char* const kStandingsTitle;
// \n==========比赛结束==========\n
extern const char* const kLeagueEnded;
// \n==========比赛异常终止==========\n
extern const char* const kLeagueAborted;
// 比赛已进行： %D 天 %H 小时 %M 分钟 %S 秒，\n
extern const char* const kElapsedText;
// 预计还需要： %D 天 %H 小时 %M 分钟 %S 秒。\n
extern const char* const kRemainingText;
// 不能创建文件：\n%s
extern const char* const kCannotCreate;
// 对弈局数过多，请调整设置!
extern const char* const kTooManyGames;
// 文件：%s\n加载失败，请双击文件，确认是否能运行。
extern const char* const kLoadFailed;
// 引擎联赛_%s
extern const char* const kDefaultEvent;
// 比赛路径为空，请重新输入！
extern const char* const kPathEmpty;
// 比赛路径不存在，请重新输入！
extern const char* const kPathMissing;

// A points-pairing slot whose round is not paired yet (19 blanks line it up with the names).
inline constexpr const char* kUnpairedSlot = "??                   ( *-* ) ??";

}  // namespace league
