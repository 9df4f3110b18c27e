#pragma once
// The control thread's traces in the engine log: a tag and a row of numbers between line breaks,
// written in the trace colour while logging is on. They tell afterwards what the thread decided
// and why (state, link and online words, sides, moves), which no window shows.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

class CEngineCtrl;

namespace control {

// "\r\n", the tag (it carries its own separator: "um1 ", "VYN: ", "" for the plain trace), the
// values separated by commas, "\r\n".
std::string TraceText(std::string_view tag, std::span<const int> values);
std::string TraceText(std::string_view tag, std::initializer_list<int> values);
// The position-command trace: the new command with the state, the old one with the ponder move.
std::string PositionTraceText(const std::string& now, int state, const std::string& before, int ponderMove);
// The mark written before the clocks of a linked or online game are started.
std::string ClockStartTraceText();

// Writes text in the trace colour when the controller logs.
void WriteTrace(CEngineCtrl& ctrl, const std::string& text);

}  // namespace control
