// The texts djk_texts.h declares, written as the reader reads them: the library is compiled
// with a GBK execution character set (cmake/QorvelGbkTexts.cmake), so they are GBK in the program.
#include "gamedb/djk_texts.h"

const char* const kDjkCountsHeader = "红胜 %d 和棋 %d 黑胜 %d [%d]";
const char* const kDjkAllMovesLine = "‖ＡＬＬ [胜/和/负/总：%d(%.0f%%)/%d/%d/%d]";
const char* const kDjkMoveLine = "%s [胜/和/负/总：%d(%.0f%%)/%d/%d/%d]";
const char* const kDjkAllMovesPlainLine = "‖ＡＬＬ [胜/和/负/总：%d/%d/%d/%d]";
const char* const kDjkPathError = "加载对局库失败,请确认文件路径是否正确!\n";
const char* const kDjkFormatError = "加载对局库失败,请确认文件格式是否正确!\n";
const char* const kDjkResultNames[5] = {"??", "胜", "和", "负", "??"};
const char* const kDjkAddText = "添加棋谱(&A)";
const char* const kDjkExportText = "导出棋谱(&O)";
const char* const kDjkExportDone = "棋谱导出完毕!";
const char* const kDjkExportFailed = "棋谱导出中止: 无法写入 %s";
const char* const kDjkAddStopped = "添加棋谱已停止，对局库未作改动。";
const char* const kDjkAddFailed = "对局库写入失败（文件只读或正被其他程序写入？），%d 局棋谱未能添加！";
const char* const kDjkDeleteFailed = "对局库写入失败（文件只读或正被其他程序写入？），所选棋谱未能删除！";
const char* const kDjkNoticeOff =
    "对局库未加载：在“引擎 > 引擎设置 > 开(对)局库设置”中勾选“加载对局库”并选好文件，再勾选“自"
    "动同步当前局面”，这里就列出经过棋盘局面的对局。";
const char* const kDjkNoticeNoSync =
    "“自动同步当前局面”未勾选，对局列表不随棋盘更新：在“引擎 > 引擎设置 > 开(对)局库设置”中勾选它"
    "，这里就列出经过棋盘局面的对局。";
const char* const kDjkNoticeUnreadable = "对局库文件无法打开：%s";
const char* const kDjkAddNeedsDatabase =
    "对局库未加载，无法添加棋谱：请先在“引擎 > 引擎设置 > 开(对)局库设置”中勾选“加载对局库”并选好文件。";
