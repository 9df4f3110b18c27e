// The texts record_words.h declares, written as the reader reads them: the library is compiled
// with a GBK execution character set (cmake/QorvelGbkTexts.cmake), so they are GBK in the program.
#include "core/records/record_words.h"

namespace records::words {

const char kWin[] = "胜";
const char kDraw[] = "和";
const char kLoss[] = "负";
const char kFirst[] = "先";
const char kVersus[] = "对";
const char kStageMark[] = "第关";
const char kYear[] = "年";
const char kMonth[] = "月";
const char kDay[] = "日";
const char kRedWins[] = "红胜";
const char kRedSideWins[] = "红方胜";
const char kMxqGameName[] = "弈天MXQ文件";
const char kMxqDefaultSite[] = "弈天";
const char kNotMxqFile[] = "此文件不是弈天mxq格式?";
const char kBadMoveStop[] = "程序读取文件时，遇到不合理的着法，停止读取后继着法！";
const char kCannotReadFile[] = "无法读取文件：%s";
const char kGameTooLarge[] = "文件中的一局棋谱超过 64 MB，不是棋谱：%s";
const char kNoSuchGame[] = "此文件没有第 %d 局棋谱（共 %d 局）：%s";

}  // namespace records::words
