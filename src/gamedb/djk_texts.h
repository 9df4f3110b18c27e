#pragma once
// The pane's texts, GBK.

// 红胜 %d 和棋 %d 黑胜 %d [%d]
extern const char* const kDjkCountsHeader;
// ‖ＡＬＬ [胜/和/负/总：%d(%.0f%%)/%d/%d/%d]
extern const char* const kDjkAllMovesLine;
// %s [胜/和/负/总：%d(%.0f%%)/%d/%d/%d]
extern const char* const kDjkMoveLine;
// ‖ＡＬＬ [胜/和/负/总：%d/%d/%d/%d]
extern const char* const kDjkAllMovesPlainLine;
// 加载对局库失败,请确认文件路径是否正确!\n
extern const char* const kDjkPathError;
// 加载对局库失败,请确认文件格式是否正确!\n
extern const char* const kDjkFormatError;
// The result words by stored vresult: ??, 胜, 和, 负, and ?? for the unused fourth.
extern const char* const kDjkResultNames[5];
// 添加棋谱(&A)
extern const char* const kDjkAddText;
// 导出棋谱(&O)
extern const char* const kDjkExportText;
// 棋谱导出完毕!
extern const char* const kDjkExportDone;
// 棋谱导出中止: 无法写入 %s
extern const char* const kDjkExportFailed;
// 对局库写入失败（文件只读或正被其他程序写入？），%d 局棋谱未能添加！
extern const char* const kDjkAddFailed;
// 添加棋谱已停止，对局库未作改动。
extern const char* const kDjkAddStopped;
// 对局库写入失败（文件只读或正被其他程序写入？），所选棋谱未能删除！
extern const char* const kDjkDeleteFailed;
// Why the pane lists nothing, and what to tick (shown in the pane above the grid).
// 对局库未加载：在“引擎 > 引擎设置 >
// 开(对)局库设置”中勾选“加载对局库”并选好文件，再勾选“自动同步当前局面”，这里就列出经过棋盘局面的对局。
extern const char* const kDjkNoticeOff;
// “自动同步当前局面”未勾选，对局列表不随棋盘更新：在“引擎 > 引擎设置 >
// 开(对)局库设置”中勾选它，这里就列出经过棋盘局面的对局。
extern const char* const kDjkNoticeNoSync;
// 对局库文件无法打开：%s
extern const char* const kDjkNoticeUnreadable;
// 对局库未加载，无法添加棋谱：请先在“引擎 > 引擎设置 > 开(对)局库设置”中勾选“加载对局库”并选好文件。
extern const char* const kDjkAddNeedsDatabase;
