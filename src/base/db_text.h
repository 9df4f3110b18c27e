#pragma once
// Texts at the SQLite boundary: GBK inside the program, UTF-8 in every database.

#include <string>

std::string GbkToDbText(const std::string& gbk);
std::string DbTextToGbk(const std::string& utf8);
// For texts a peer wrote (an engine's author or copyright): a byte that is no GBK character
// becomes "?" instead of the whole text being lost.
std::string GbkToDbTextLossy(const std::string& gbk);
