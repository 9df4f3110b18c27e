#include "engine/engine_text_log.h"

int g_nEngineTextSide = 0;

std::string EngineTextToAppend(int side, const std::string& line) {
    std::string text;
    if (side != g_nEngineTextSide) {
        text = side == 1 ? "\xBA\xEC\xB7\xBD\xD2\xFD\xC7\xE6\xD0\xC5\xCF\xA2:\r\n"   // 红方引擎信息:
                         : "\xBA\xDA\xB7\xBD\xD2\xFD\xC7\xE6\xD0\xC5\xCF\xA2:\r\n";  // 黑方引擎信息:
        g_nEngineTextSide = side;
    }
    text += line;
    text += "\r\n";
    return text;
}
