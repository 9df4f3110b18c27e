#pragma once
// Normalisation of the dates and sites that record headers carry in many spellings.
#include <string>
#include <string_view>

namespace records {

// Two-digit years: below 50 are 20xx, 50 to 99 are 19xx.
int FullYear(int year);
// "%04d-%02d-%02d" of year, month, day.
std::string FormatDate(int year, int month, int day);
// A record's date as every reader keeps it: "20160710", "2016.7.10", "2016-07-10", "2016/7/10",
// "16-7-1" and "2016年7月10日" (GBK) all become "%04d-%02d-%02d"; what follows the day is left out
// ("2016-07-10 14:00"). A date of which a part is unknown or cannot be read ("2016.??.??",
// "2016", "98年3月", "2016:07:10", empty) is kept as written: no month or day is made up for it.
std::string NormalizeDate(std::string_view value);
// A PGN Site tag: empty or holding "?" becomes "unknown"; cut before a stage mark "第关".
std::string NormalizePgnSite(std::string value);
// Cuts a site before a stage mark found after its first byte.
std::string CutAtStageMark(std::string value);

}  // namespace records
