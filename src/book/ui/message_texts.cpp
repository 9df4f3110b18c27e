#include "book/ui/message_texts.h"

const char* const kBookMoveWord = "着法： ";
const char* const kBookInsertWord = "插入着法";
const char* const kBookPliesOutOfRange = "开始棋步超出范围!";
