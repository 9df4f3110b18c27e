#include "online/ui/message_texts.h"

const char* const kYtNameMissing = "请输入用户名!";
const char* const kYtClearQuestion = "确定清除所有账号吗？";
const char* const kYtCountRange = "请输入一个介于 0 和 9999999 之间的整数。";
