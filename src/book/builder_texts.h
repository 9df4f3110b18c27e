#pragma once
// The texts of a builder run, in GBK (the program's text), each with its reading.

namespace builder_texts {

// 制作新开局库将会覆盖 %s \n\n该开局库不能正被加载使用，确定继续吗?
extern const char* const kNewBookQuestion;
// 合并所选棋谱到开局库 %s \n\n合并期间该开局库不能正被加载使用，确定继续吗?
extern const char* const kMergeBookQuestion;
// \n\n建议将输棋分值设为0，否则以前允许的着法可能会被禁止。
extern const char* const kMergeLossWeightAdvice;
// ==========开始制作开局库==========\n正在搜集棋谱文件...\n
extern const char* const kBookRunStart;
// %s 目录中，棋谱文件数目：%d 个\n\n正在读取棋谱文件...\n
extern const char* const kBookFilesFound;
// 统计——红胜: %d  和棋: %d  黑胜: %d  过滤: %d \n合法棋谱数: %d 个\n
extern const char* const kStatsCombined;
// 统计——红胜: %d  过滤: %d 合法棋谱数: %d 个\n
extern const char* const kStatsRedGood;
// 统计——黑胜: %d  过滤: %d 合法棋谱数: %d 个\n
extern const char* const kStatsBlackGood;
// 未收入的棋谱：%d 局（无结果：%d 局  被过滤：%d 局  无法读取或着法不合法：%d 局）\n
extern const char* const kDroppedGames;
// \n========== 制作失败：没有一局棋谱可收入开局库，开局库未生成，原有文件未改动！ ==========\n
extern const char* const kEmptyBook;
// \n正在生成重复棋谱列表...\n
extern const char* const kDupReportStart;
// 重复棋谱列表记录文件位于 %s\n
extern const char* const kDupReportFile;
// MD5值重复文件列表如下:
extern const char* const kDupListHeader;
// ---------------------------------
inline constexpr const char* kDupListRule = "---------------------------------";
// ------
inline constexpr const char* kDupListSeparator = "------";
// \n正在写入开局库文件...\n
extern const char* const kWritingBook;
// \n正在统计开局库信息...\n
extern const char* const kGatheringBook;
// \n写库用时： %d 天 %02d 小时 %02d 分钟 %02d 秒!\n
extern const char* const kElapsed;
// 按Tiqu库方式自动修库吗？\n\n1.允许和10盘\n2.禁止没有赢过的棋\n3.和10盘以上未输的在赢棋里加一盘
extern const char* const kRepairQuestion;
// \n制作条件\n提取步数: %d  棋谱至少步数: %d  最低胜率: %.2f\n
extern const char* const kConditions;
// 第%d～%d步过滤条件\n至少出现盘数: %d  至少赢盘数: %d  至少分数(赢%d分,和%d分,输%d分): %d\n
extern const char* const kRuleLine;
// \n========== 开局库制作成功！ ==========\n提示：在菜单"引擎-引擎设置"中可设置开局库(开局/对局库设置)！\n\n
extern const char* const kBookDone;
// 制作新对局库将会覆盖 %s , 确定继续吗?
extern const char* const kNewDjkQuestion;
// 合并所选棋谱到对局库 %s , 确定继续吗?
extern const char* const kMergeDjkQuestion;
// ==========开始制作对局库==========\n请稍候...\n
extern const char* const kDjkRunStart;
// %s 目录中，棋谱文件数目：%d 个\n
extern const char* const kDjkFilesFound;
// \n========== 对局库制作成功！
// ==========\n提示：在菜单"引擎-引擎设置"中可设置对局库(开局/对局库设置)！\n\n对局库文件保存在： %s\n\n
extern const char* const kDjkDone;
// ==========开始上传棋谱==========\n正在搜集棋谱文件(请稍候...)\n
extern const char* const kUploadRunStart;
// %s 目录中，棋谱文件数目：%d 个\n\n正在上传棋谱...\n\n
extern const char* const kUploadFilesFound;
// 棋谱上传完成!\n\n
extern const char* const kUploadDone;
// 另一个制作正在写入该文件，请等它结束后再试
extern const char* const kOutputBeingBuilt;
// \n无法写入输出文件 %s ：%s\n========== 制作失败，原有文件未改动！ ==========\n
extern const char* const kOutputFailed;
// \n棋谱目录不存在：%s\n========== 制作失败，原有文件未改动！ ==========\n
extern const char* const kNoRecordsFolder;
// \n读取棋谱文件失败：%s\n========== 制作失败，原有文件未改动！ ==========\n
extern const char* const kReadingFailed;

}  // namespace builder_texts
