#pragma once
// Normalisation of the dates and sites that record headers carry in many spellings.
#include <string>
#include <string_view>

namespace records {

// Two-digit years: below 50 are 20xx, 50 to 99 are 19xx.
int FullYear(int year);
// "%04d-%02d-%02d" of year, month, day.
std::string FormatDate(int year, int month, int day);
// A PGN Date tag: "20160710", "2016.7.10", "2016-07-10", "16-7-1" and "2016年7月10日" all
// become "%04d-%02d-%02d"; parts missing default to 1900, 1, 1.
std::string NormalizePgnDate(std::string value);
// An XQF date: longer than five bytes, "." becomes "-", and a date with "-" is rewritten.
std::string NormalizeXqfDate(std::string value);
// An MXQ date: "%d-%d-%d" when it holds "-" after its first byte, else
// "%d年%d月%d日 %d点%d分"; rewritten "%04d-%02d-%02d".
std::string NormalizeMxqDate(const std::string& value);
// A PGN Site tag: empty or holding "?" becomes "unknown"; cut before a stage mark "第关".
std::string NormalizePgnSite(std::string value);
// Cuts a site before a stage mark found after its first byte.
std::string CutAtStageMark(std::string value);

}  // namespace records
