#pragma once
// Comments and paths are GBK inside the program and UTF-8 in SQLite and on the file system.
#include <string>
#include <string_view>

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
