#pragma once
// Texts at the SQLite boundary: GBK inside the program, UTF-8 in every database.

#include <string>

std::string GbkToDbText(const std::string& gbk);
std::string DbTextToGbk(const std::string& utf8);
// A database file name for SQLite: the GBK path in UTF-8, at most 255 bytes; empty when the
// path holds a byte sequence that is no character.
std::string DbFileName(const std::string& gbkPath);
