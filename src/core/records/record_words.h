#pragma once
// Fixed texts of the record formats, as GBK bytes (the program's text encoding).
// Each constant names the characters it holds, since the escapes cannot show them.

namespace records::words {

extern const char kWin[];             // 胜
extern const char kDraw[];            // 和
extern const char kLoss[];            // 负
extern const char kFirst[];           // 先
extern const char kVersus[];          // 对
extern const char kStageMark[];       // 第关
extern const char kYear[];            // 年
extern const char kMonth[];           // 月
extern const char kDay[];             // 日
extern const char kRedWins[];         // 红胜
extern const char kRedSideWins[];     // 红方胜
extern const char kMxqGameName[];     // 弈天MXQ文件
extern const char kMxqDefaultSite[];  // 弈天

// 此文件不是弈天mxq格式?
extern const char kNotMxqFile[];
// 程序读取文件时，遇到不合理的着法，停止读取后继着法！
extern const char kBadMoveStop[];

// 无法读取文件：%s
extern const char kCannotReadFile[];
// 文件中的一局棋谱超过 64 MB，不是棋谱：%s
extern const char kGameTooLarge[];
// 此文件没有第 %d 局棋谱（共 %d 局）：%s
extern const char kNoSuchGame[];

// Result words of the display titles by result code (none, red wins, draw, black wins).
inline constexpr const char* kResultWords[4] = {"??", kWin, kDraw, kLoss};

}  // namespace records::words
