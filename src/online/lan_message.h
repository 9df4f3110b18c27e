#pragma once
// The LAN game's lines (LanMessage): a code, for most codes a direction (0 a first message,
// 1 the answer to it) and a payload, ended by CR LF. Numbers are read as the peer's C library
// reads them: digits from a fixed position up to the first other character, none giving 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace online {

inline constexpr std::uint16_t kLanPort = 13464;

enum class LanCode { Side, Name, Invite, Move, Agree, Resign, Draw, Chat, GameOver, Quit, Unknown };

struct LanLine {
    LanCode code = LanCode::Unknown;
    int direction = 0;
    int number = 0;    // Side: the sender's side (1 red, 0 black); GameOver: the result; Quit: its direction
    std::string text;  // Name: the engine name (at most 99 bytes); Move: four ICCS characters; Chat: the text
};

// One received line, with or without its line end.
LanLine ParseLanLine(std::string_view line);

std::string LanSideLine(int direction, int side);                 // "1 %d %d\r\n"
std::string LanNameLine(int direction, const std::string& name);  // "2 %d %s\r\n"
std::string LanInviteLine(int direction);                         // "3 %d go depth 10\r\n"
std::string LanAgreeLine(int direction);                          // "11 %d agree\r\n"
std::string LanResignLine(int direction);                         // "12 %d res\r\n"
std::string LanDrawLine(int direction);                           // "13 %d pass\r\n"
std::string LanGameOverAnswer(int result);                        // "gameover 1 %d\r\n"
std::string LanQuitLine(int direction);                           // "quit %d\r\n"
// The chat text as "21 %s\r\n" lines, every CR LF of it written as "<br>". The peer's line
// reader keeps 49 bytes of a line, line end included, so a longer text goes out in several lines,
// cut between characters and never inside a "<br>".
std::vector<std::string> LanChatLines(std::string_view text);
// The chat text as shown: every "<br>" back to CR LF.
std::string LanChatText(std::string_view text);

}  // namespace online
