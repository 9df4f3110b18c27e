#pragma once
// Fixed texts of the record formats, as GBK bytes (the program's text encoding).
// Each constant names the characters it holds, since the escapes cannot show them.

namespace records::words {

inline constexpr const char kWin[] = "\xca\xa4";                          // 胜
inline constexpr const char kDraw[] = "\xba\xcd";                         // 和
inline constexpr const char kLoss[] = "\xb8\xba";                         // 负
inline constexpr const char kFirst[] = "\xcf\xc8";                        // 先
inline constexpr const char kVersus[] = "\xb6\xd4";                       // 对
inline constexpr const char kStageMark[] = "\xb5\xda\xb9\xd8";            // 第关
inline constexpr const char kYear[] = "\xc4\xea";                         // 年
inline constexpr const char kMonth[] = "\xd4\xc2";                        // 月
inline constexpr const char kDay[] = "\xc8\xd5";                          // 日
inline constexpr const char kHour[] = "\xb5\xe3";                         // 点
inline constexpr const char kMinute[] = "\xb7\xd6";                       // 分
inline constexpr const char kRedWins[] = "\xba\xec\xca\xa4";              // 红胜
inline constexpr const char kRedSideWins[] = "\xba\xec\xb7\xbd\xca\xa4";  // 红方胜
inline constexpr const char kMxqGameName[] =
    "\xde\xc4\xcc\xec"
    "MXQ"
    "\xce\xc4\xbc\xfe";                                              // 弈天MXQ文件
inline constexpr const char kMxqDefaultSite[] = "\xde\xc4\xcc\xec";  // 弈天

// 此文件不是弈天mxq格式?
inline constexpr const char kNotMxqFile[] =
    "\xb4\xcb\xce\xc4\xbc\xfe\xb2\xbb\xca\xc7\xde\xc4\xcc\xec"
    "mxq"
    "\xb8\xf1\xca\xbd?";
// 程序读取文件时，遇到不合理的着法，停止读取后继着法！
inline constexpr const char kBadMoveStop[] =
    "\xb3\xcc\xd0\xf2\xb6\xc1\xc8\xa1\xce\xc4\xbc\xfe\xca\xb1\xa3\xac\xd3\xf6\xb5\xbd\xb2\xbb"
    "\xba\xcf\xc0\xed\xb5\xc4\xd7\xc5\xb7\xa8\xa3\xac\xcd\xa3\xd6\xb9\xb6\xc1\xc8\xa1\xba\xf3"
    "\xbc\xcc\xd7\xc5\xb7\xa8\xa3\xa1";

// 无法读取文件：%s
inline constexpr const char kCannotReadFile[] = "\xce\xde\xb7\xa8\xb6\xc1\xc8\xa1\xce\xc4\xbc\xfe\xa3\xba%s";
// 文件中的一局棋谱超过 64 MB，不是棋谱：%s
inline constexpr const char kGameTooLarge[] =
    "\xce\xc4\xbc\xfe\xd6\xd0\xb5\xc4\xd2\xbb\xbe\xd6\xc6\xe5\xc6\xd7\xb3\xac\xb9\xfd 64 "
    "MB\xa3\xac\xb2\xbb\xca\xc7\xc6\xe5\xc6\xd7\xa3\xba%s";
// 此文件没有第 %d 局棋谱（共 %d 局）：%s
inline constexpr const char kNoSuchGame[] =
    "\xb4\xcb\xce\xc4\xbc\xfe\xc3\xbb\xd3\xd0\xb5\xda %d \xbe\xd6\xc6\xe5\xc6\xd7\xa3\xa8\xb9\xb2 %d "
    "\xbe\xd6\xa3\xa9\xa3\xba%s";

// Result words of the display titles by result code (none, red wins, draw, black wins).
inline constexpr const char* kResultWords[4] = {"??", kWin, kDraw, kLoss};

}  // namespace records::words
