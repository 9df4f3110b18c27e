#include "base/db_text.h"

#include "base/text_encoding.h"

std::string GbkToDbText(const std::string& gbk) { return ConvertCodePage(gbk, kCodePageGbk, kCodePageUtf8); }

std::string DbTextToGbk(const std::string& utf8) { return ConvertCodePage(utf8, kCodePageUtf8, kCodePageGbk); }

std::string DbFileName(const std::string& gbkPath) {
    char name[256];
    // A name with a wrong character gives an empty name: SQLite then opens nothing of ours.
    return AnsiToUtf8(name, gbkPath) < 0 ? std::string() : std::string(name);
}
