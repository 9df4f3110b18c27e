#pragma once
// The GBK texts the book windows hand to message boxes and the logic, defined in
// message_texts.cpp, which is compiled to GBK: the files that build these windows cannot be, as
// they hold UTF-8 for Qt or include forms whose texts uic writes as UTF-8.
extern const char* const kBookMoveWord;
extern const char* const kBookInsertWord;
extern const char* const kBookPliesOutOfRange;
