#pragma once
// The engine output pane's text: each engine line as its own line, under a heading that names
// the side whose engine wrote it. The heading side is kept for the program's life, so a heading
// is written only when the output switches sides; it starts on black's side.
#include <cstddef>
#include <deque>
#include <string>

// Payload of UM_ENGINETEXT: lines of one side's engine that the pane has not shown yet, oldest
// first. Lines that come while the pane is busy join the ones waiting; at most kMaxWaitingLines
// wait, the newest, as the pane keeps no more than its last lines anyway.
using EngineTextLines = std::deque<std::string>;
constexpr std::size_t kMaxWaitingLines = 20000;

// The side index of the last heading written (0 black, 1 red).
extern int g_nEngineTextSide;

// The text to append for a line from the side's engine (1 red, 0 black): the heading
// "红方引擎信息:\r\n" or "黑方引擎信息:\r\n" when the side changed, then the line and "\r\n".
std::string EngineTextToAppend(int side, const std::string& line);
