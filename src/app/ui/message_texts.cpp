#include "app/ui/message_texts.h"

const char* const kBossKeyRefused = "该全局热键注册失败，请更换设置！";
