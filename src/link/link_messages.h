#pragma once
// Messages of the link that more than one place shows (GBK).

// 请先加载引擎！
extern const char* const kNoEngineLoaded;
// 请先制作连线方案！
extern const char* const kNoSchemeMade;
// 被连线窗口未打开？
extern const char* const kNoLinkedWindow;
// 棋盘识别有误，请避免遮挡并检查连接！
extern const char* const kBoardMisread;
// 被连线窗口已关闭，图形连线已断开！
extern const char* const kLinkedWindowGone;
// 看不到被连线的棋盘！
extern const char* const kLinkedBoardOutOfSight;
