// The texts builder_texts.h declares, written as the reader reads them: the library is compiled
// with a GBK execution character set (cmake/QorvelGbkTexts.cmake), so they are GBK in the program.
#include "book/builder_texts.h"

namespace builder_texts {

const char* const kNewBookQuestion = "制作新开局库将会覆盖 %s \r\n\r\n该开局库不能正被加载使用，确定继续吗?";
const char* const kMergeBookQuestion = "合并所选棋谱到开局库 %s \r\n\r\n合并期间该开局库不能正被加载使用，确定继续吗?";
const char* const kMergeLossWeightAdvice = "\r\n\r\n建议将输棋分值设为0，否则以前允许的着法可能会被禁止。";
const char* const kBookRunStart = "==========开始制作开局库==========\r\n正在搜集棋谱文件...\r\n";
const char* const kBookFilesFound = "%s 目录中，棋谱文件数目：%d 个\r\n\r\n正在读取棋谱文件...\r\n";
const char* const kStatsCombined = "统计——红胜: %d  和棋: %d  黑胜: %d  过滤: %d \r\n合法棋谱数: %d 个\r\n";
const char* const kStatsRedGood = "统计——红胜: %d  过滤: %d 合法棋谱数: %d 个\r\n";
const char* const kStatsBlackGood = "统计——黑胜: %d  过滤: %d 合法棋谱数: %d 个\r\n";
const char* const kDroppedGames =
    "未收入的棋谱：%d 局（无结果：%d 局  被过滤：%d 局  无法读取或着法不合法：%d 局）\r\n";
const char* const kEmptyBook =
    "\r\n========== 制作失败：没有一局棋谱可收入开局库，开局库未生成，原有文件未改动！ ==========\r\n";
const char* const kDupReportStart = "\r\n正在生成重复棋谱列表...\r\n";
const char* const kDupReportFile = "重复棋谱列表记录文件位于 %s\r\n";
const char* const kDupListHeader = "MD5值重复文件列表如下:";
const char* const kWritingBook = "\r\n正在写入开局库文件...\r\n";
const char* const kGatheringBook = "\r\n正在统计开局库信息...\r\n";
const char* const kElapsed = "\r\n写库用时： %d 天 %02d 小时 %02d 分钟 %02d 秒!\r\n";
const char* const kRepairQuestion =
    "按Tiqu库方式自动修库吗？\r\n\r\n1.允许和10盘\r\n2.禁止没有赢过的棋\r\n3.和10盘以上未输的在赢棋里加一盘";
const char* const kConditions = "\r\n制作条件\r\n提取步数: %d  棋谱至少步数: %d  最低胜率: %.2f\r\n";
const char* const kRuleLine =
    "第%d～%d步过滤条件\r\n至少出现盘数: %d  至少赢盘数: %d  至少分数(赢%d分,和%d分,输%d分): %d\r\n";
const char* const kBookDone =
    "\r\n========== 开局库制作成功！ ==========\r\n提示：在菜单\"引擎-引擎设置\"中可设置开局库(开局/"
    "对局库设置)！\r\n\r\n";
const char* const kNewDjkQuestion = "制作新对局库将会覆盖 %s , 确定继续吗?";
const char* const kMergeDjkQuestion = "合并所选棋谱到对局库 %s , 确定继续吗?";
const char* const kDjkRunStart = "==========开始制作对局库==========\r\n请稍候...\r\n";
const char* const kDjkFilesFound = "%s 目录中，棋谱文件数目：%d 个\r\n";
const char* const kDjkDone =
    "\r\n========== 对局库制作成功！ ==========\r\n提示：在菜单\"引擎-引擎设置\"中可设置对局库(开局/对局库设置)"
    "！\r\n\r\n对局库文件保存在： %s\r\n\r\n";
const char* const kUploadRunStart = "==========开始上传棋谱==========\r\n正在搜集棋谱文件(请稍候...)\r\n";
const char* const kUploadFilesFound = "%s 目录中，棋谱文件数目：%d 个\r\n\r\n正在上传棋谱...\r\n\r\n";
const char* const kUploadDone = "棋谱上传完成!\r\n\r\n";
const char* const kOutputBeingBuilt = "另一个制作正在写入该文件，请等它结束后再试";
const char* const kOutputFailed =
    "\r\n无法写入输出文件 %s ：%s\r\n========== 制作失败，原有文件未改动！ ==========\r\n";
const char* const kNoRecordsFolder = "\r\n棋谱目录不存在：%s\r\n========== 制作失败，原有文件未改动！ ==========\r\n";
const char* const kReadingFailed = "\r\n读取棋谱文件失败：%s\r\n========== 制作失败，原有文件未改动！ ==========\r\n";

}  // namespace builder_texts
