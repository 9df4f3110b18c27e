#include "view/ui/message_texts.h"

const char* const kMiniBoardSaveQuestion = "保存为棋谱吗（选择“否”保存到开局库）?";
const char* const kMiniBoardCannotCreate = "不能创建文件：\n%s";
