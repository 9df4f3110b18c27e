// The texts link_messages.h declares, written as the reader reads them: the library is compiled
// with a GBK execution character set (cmake/QorvelGbkTexts.cmake), so they are GBK in the program.
#include "link/link_messages.h"

const char* const kNoEngineLoaded = "请先加载引擎！\n";
const char* const kNoSchemeMade = "请先制作连线方案！\n";
const char* const kNoLinkedWindow = "被连线窗口未打开？";
const char* const kBoardMisread = "棋盘识别有误，请避免遮挡并检查连接！";
const char* const kLinkedWindowGone = "被连线窗口已关闭，图形连线已断开！";
const char* const kLinkedBoardOutOfSight = "看不到被连线的棋盘！";
