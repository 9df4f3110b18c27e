#pragma once
// The league's own texts in GBK (the program's text), each with its reading. Folder names end in
// "/", the Linux form of the folders' trailing separator.

namespace league {

// 引擎联赛/
inline constexpr const char* kLeagueFolder = "\xD2\xFD\xC7\xE6\xC1\xAA\xC8\xFC/";
// 循环制/
inline constexpr const char* kRoundRobinFolder = "\xD1\xAD\xBB\xB7\xD6\xC6/";
// 积分编排制/
inline constexpr const char* kPointsFolder = "\xBB\xFD\xB7\xD6\xB1\xE0\xC5\xC5\xD6\xC6/";
// 1对多制/
inline constexpr const char* kOneVsManyFolder = "1\xB6\xD4\xB6\xE0\xD6\xC6/";
// 循环制.ini
inline constexpr const char* kRoundRobinReport = "\xD1\xAD\xBB\xB7\xD6\xC6.ini";
// 积分编排制.ini
inline constexpr const char* kPointsReport = "\xBB\xFD\xB7\xD6\xB1\xE0\xC5\xC5\xD6\xC6.ini";
// 1对多制.ini
inline constexpr const char* kOneVsManyReport = "1\xB6\xD4\xB6\xE0\xD6\xC6.ini";
//                                            引擎联赛报告                                         \n
inline constexpr const char* kReportTitle =
    "                                           \xD2\xFD\xC7\xE6\xC1\xAA\xC8\xFC\xB1\xA8\xB8\xE6                       "
    "                  \n";
// [比赛名称]            %s\n
inline constexpr const char* kEventLine = "[\xB1\xC8\xC8\xFC\xC3\xFB\xB3\xC6]            %s\n";
// [比赛地点]            %s\n
inline constexpr const char* kSiteLine = "[\xB1\xC8\xC8\xFC\xB5\xD8\xB5\xE3]            %s\n";
// [组 织 者]            %s\n
inline constexpr const char* kOrganiserLine = "[\xD7\xE9 \xD6\xAF \xD5\xDF]            %s\n";
// [引擎数目]            %8d\n
inline constexpr const char* kPlayersLine = "[\xD2\xFD\xC7\xE6\xCA\xFD\xC4\xBF]            %8d\n";
// [线程数目]            %8d\n
inline constexpr const char* kThreadsLine = "[\xCF\xDF\xB3\xCC\xCA\xFD\xC4\xBF]            %8d\n";
// [循环次数]            %8d\n
inline constexpr const char* kCyclesLine = "[\xD1\xAD\xBB\xB7\xB4\xCE\xCA\xFD]            %8d\n";
// [最大轮数]            %8d\n
inline constexpr const char* kMaxRoundsLine = "[\xD7\xEE\xB4\xF3\xC2\xD6\xCA\xFD]            %8d\n";
// [联赛模式]            %8d\n
inline constexpr const char* kModeLine = "[\xC1\xAA\xC8\xFC\xC4\xA3\xCA\xBD]            %8d\n";
// [步    数]            %8d 步\n
inline constexpr const char* kPeriodMovesLine = "[\xB2\xBD    \xCA\xFD]            %8d \xB2\xBD\n";
// [时    间]            %8d 分钟\n
inline constexpr const char* kPeriodMinutesLine = "[\xCA\xB1    \xBC\xE4]            %8d \xB7\xD6\xD6\xD3\n";
// [局    时]            %8d 分钟\n
inline constexpr const char* kBaseLine = "[\xBE\xD6    \xCA\xB1]            %8d \xB7\xD6\xD6\xD3\n";
// [步    时]            %8d 秒\n
inline constexpr const char* kStepLine = "[\xB2\xBD    \xCA\xB1]            %8d \xC3\xEB\n";
// [读    秒]            %8d 秒\n
inline constexpr const char* kByoLine = "[\xB6\xC1    \xC3\xEB]            %8d \xC3\xEB\n";
// [加    时]            %8d 秒\n
inline constexpr const char* kIncrementLine = "[\xBC\xD3    \xCA\xB1]            %8d \xC3\xEB\n";
// [初始局面]            %s\n
inline constexpr const char* kStartFenLine = "[\xB3\xF5\xCA\xBC\xBE\xD6\xC3\xE6]            %s\n";
// [初始局面]            <%05d> %s\n
inline constexpr const char* kOpeningLine = "[\xB3\xF5\xCA\xBC\xBE\xD6\xC3\xE6]            <%05d> %s\n";
// \n[参赛引擎列表]\n
inline constexpr const char* kParticipantsHeading = "\n[\xB2\xCE\xC8\xFC\xD2\xFD\xC7\xE6\xC1\xD0\xB1\xED]\n";
// No. %s  %s  协议      ELO    K   胜   和   负  积分  %s  配置文件\n
inline constexpr const char* kParticipantTitle =
    "No. %s  %s  \xD0\xAD\xD2\xE9      ELO    K   \xCA\xA4   \xBA\xCD   \xB8\xBA  \xBB\xFD\xB7\xD6  %s  "
    "\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\n";
// 引擎
inline constexpr const char* kEngineColumn = "\xD2\xFD\xC7\xE6";
// 作者
inline constexpr const char* kAuthorColumn = "\xD7\xF7\xD5\xDF";
// 文件名
inline constexpr const char* kFileColumn = "\xCE\xC4\xBC\xFE\xC3\xFB";
// \n[循环赛对阵表]\n
inline constexpr const char* kRoundRobinHeading = "\n[\xD1\xAD\xBB\xB7\xC8\xFC\xB6\xD4\xD5\xF3\xB1\xED]\n";
// \n[1对多对阵表]\n
inline constexpr const char* kOneVsManyHeading = "\n[1\xB6\xD4\xB6\xE0\xB6\xD4\xD5\xF3\xB1\xED]\n";
// \n\n[比赛开始]\n
inline constexpr const char* kLeagueStart = "\n\n[\xB1\xC8\xC8\xFC\xBF\xAA\xCA\xBC]\n";
// No. %-14s  ELO   K    胜   和   负  积分  \n
inline constexpr const char* kStandingsTitle =
    "No. %-14s  ELO   K    \xCA\xA4   \xBA\xCD   \xB8\xBA  \xBB\xFD\xB7\xD6  \n";
// \n==========比赛结束==========\n
inline constexpr const char* kLeagueEnded = "\n==========\xB1\xC8\xC8\xFC\xBD\xE1\xCA\xF8==========\n";
// \n==========比赛异常终止==========\n
inline constexpr const char* kLeagueAborted =
    "\n==========\xB1\xC8\xC8\xFC\xD2\xEC\xB3\xA3\xD6\xD5\xD6\xB9==========\n";
// 比赛已进行： %D 天 %H 小时 %M 分钟 %S 秒，\n
inline constexpr const char* kElapsedText =
    "\xB1\xC8\xC8\xFC\xD2\xD1\xBD\xF8\xD0\xD0\xA3\xBA %D \xCC\xEC %H \xD0\xA1\xCA\xB1 %M \xB7\xD6\xD6\xD3 %S "
    "\xC3\xEB\xA3\xAC\n";
// 预计还需要： %D 天 %H 小时 %M 分钟 %S 秒。\n
inline constexpr const char* kRemainingText =
    "\xD4\xA4\xBC\xC6\xBB\xB9\xD0\xE8\xD2\xAA\xA3\xBA %D \xCC\xEC %H \xD0\xA1\xCA\xB1 %M \xB7\xD6\xD6\xD3 %S "
    "\xC3\xEB\xA1\xA3\n";
// 不能创建文件：\n%s
inline constexpr const char* kCannotCreate = "\xB2\xBB\xC4\xDC\xB4\xB4\xBD\xA8\xCE\xC4\xBC\xFE\xA3\xBA\n%s";
// 对弈局数过多，请调整设置!
inline constexpr const char* kTooManyGames =
    "\xB6\xD4\xDE\xC4\xBE\xD6\xCA\xFD\xB9\xFD\xB6\xE0\xA3\xAC\xC7\xEB\xB5\xF7\xD5\xFB\xC9\xE8\xD6\xC3!";
// 文件：%s\n加载失败，请双击文件，确认是否能运行。
inline constexpr const char* kLoadFailed =
    "\xCE\xC4\xBC\xFE\xA3\xBA%"
    "s\n\xBC\xD3\xD4\xD8\xCA\xA7\xB0\xDC\xA3\xAC\xC7\xEB\xCB\xAB\xBB\xF7\xCE\xC4\xBC\xFE\xA3\xAC\xC8\xB7\xC8\xCF\xCA"
    "\xC7\xB7\xF1\xC4\xDC\xD4\xCB\xD0\xD0\xA1\xA3";
// 引擎联赛_%s
inline constexpr const char* kDefaultEvent = "\xD2\xFD\xC7\xE6\xC1\xAA\xC8\xFC_%s";
// 比赛路径为空，请重新输入！
inline constexpr const char* kPathEmpty =
    "\xB1\xC8\xC8\xFC\xC2\xB7\xBE\xB6\xCE\xAA\xBF\xD5\xA3\xAC\xC7\xEB\xD6\xD8\xD0\xC2\xCA\xE4\xC8\xEB\xA3\xA1";
// 比赛路径不存在，请重新输入！
inline constexpr const char* kPathMissing =
    "\xB1\xC8\xC8\xFC\xC2\xB7\xBE\xB6\xB2\xBB\xB4\xE6\xD4\xDA\xA3\xAC\xC7\xEB\xD6\xD8\xD0\xC2\xCA\xE4\xC8\xEB\xA3\xA1";

// A points-pairing slot whose round is not paired yet (19 blanks line it up with the names).
inline constexpr const char* kUnpairedSlot = "??                   ( *-* ) ??";

}  // namespace league
