#include "engine/engine_text_log.h"

int g_nEngineTextSide = 0;

std::string EngineTextToAppend(int side, const std::string& line) {
    std::string text;
    if (side != g_nEngineTextSide) {
        text = side == 1 ? "红方引擎信息:\r\n" : "黑方引擎信息:\r\n";
        g_nEngineTextSide = side;
    }
    text += line;
    text += "\r\n";
    return text;
}
