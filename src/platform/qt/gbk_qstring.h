#pragma once
// The program's GBK text to and from Qt's strings (widgets, clipboard).

#include <QString>

#include <string>
#include <string_view>

namespace platform {

// Bytes that are no GBK character show as U+FFFD: shown text must never vanish for one bad byte.
QString GbkToQString(std::string_view gbk);

// Every character has a GB18030 form, so nothing is lost; an unpaired surrogate becomes "?".
std::string QStringToGbk(const QString& text);

// A window file's own text, written in UTF-8 like its source, as the program's GBK.
std::string Gbk(std::string_view utf8);

}  // namespace platform
