#include "online/lan_message.h"

#include <algorithm>
#include <cctype>

#include "core/ascii_case.h"
#include "platform/codepage.h"

namespace online {
namespace {

constexpr std::size_t kPeerNameBytes = 99;
// What the peer's line reader keeps of a line, its CR LF included.
constexpr std::size_t kPeerLineBytes = 49;
constexpr std::string_view kChatHead = "21 ";
constexpr std::string_view kLineBreak = "<br>";

int NumberAt(std::string_view line, std::size_t position) {
    int value = 0;
    for (std::size_t i = position; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        value = std::min(value * 10 + (line[i] - '0'), 100000000);
    }
    return value;
}

std::string_view Rest(std::string_view line, std::size_t position) {
    return position < line.size() ? line.substr(position) : std::string_view();
}

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string Numbered(const char* head, int direction, std::string_view tail) {
    return std::string(head) + " " + std::to_string(direction) + std::string(tail) + "\r\n";
}

}  // namespace

LanLine ParseLanLine(std::string_view line) {
    line = WithoutLineEnd(line);
    LanLine out;
    if (StartsWithNoCase(line, "gameover")) {
        out.code = LanCode::GameOver;
        out.direction = NumberAt(line, 9);
        out.number = NumberAt(line, 11);
        return out;
    }
    if (StartsWithNoCase(line, "quit")) {
        out.code = LanCode::Quit;
        out.direction = out.number = NumberAt(line, 5);
        return out;
    }
    switch (NumberAt(line, 0)) {
        case 1:
            out = {LanCode::Side, NumberAt(line, 2), NumberAt(line, 4), {}};
            break;
        case 2: {
            const std::string_view name = Rest(line, 4);
            out = {LanCode::Name, NumberAt(line, 2), 0, std::string(name.substr(0, kPeerNameBytes))};
            break;
        }
        case 3:
            out = {LanCode::Invite, NumberAt(line, 2), 0, {}};
            break;
        case 4: {
            const std::size_t blank = line.find(' ');
            out.code = LanCode::Move;
            if (blank != std::string_view::npos) out.text = std::string(line.substr(blank + 1, 4));
            break;
        }
        case 11:
            out = {LanCode::Agree, NumberAt(line, 3), 0, {}};
            break;
        case 12:
            out = {LanCode::Resign, NumberAt(line, 3), 0, {}};
            break;
        case 13:
            out = {LanCode::Draw, NumberAt(line, 3), 0, {}};
            break;
        case 21:
            out = {LanCode::Chat, 0, 0, std::string(Rest(line, 3))};
            break;
        default:
            break;
    }
    return out;
}

std::string LanSideLine(int direction, int side) { return Numbered("1", direction, " " + std::to_string(side)); }
std::string LanNameLine(int direction, const std::string& name) { return Numbered("2", direction, " " + name); }
std::string LanInviteLine(int direction) { return Numbered("3", direction, " go depth 10"); }
std::string LanAgreeLine(int direction) { return Numbered("11", direction, " agree"); }
std::string LanResignLine(int direction) { return Numbered("12", direction, " res"); }
std::string LanDrawLine(int direction) { return Numbered("13", direction, " pass"); }
std::string LanGameOverAnswer(int result) { return Numbered("gameover", 1, " " + std::to_string(result)); }
std::string LanQuitLine(int direction) { return Numbered("quit", direction, ""); }

std::string LanChatText(std::string_view text) { return ReplaceAll(text, "<br>", "\r\n"); }

std::vector<std::string> LanChatLines(std::string_view text) {
    const std::string said = ReplaceAll(text, "\r\n", kLineBreak);
    constexpr std::size_t room = kPeerLineBytes - kChatHead.size() - 2;
    std::vector<std::string> lines;
    std::string_view rest = said;
    do {
        std::size_t length = platform::GbkPrefixLength(rest, room);
        const std::size_t lastBreak =
            rest.find(kLineBreak, length > kLineBreak.size() ? length - kLineBreak.size() : 0);
        if (lastBreak < length && lastBreak + kLineBreak.size() > length) length = lastBreak;
        lines.push_back(std::string(kChatHead).append(rest.substr(0, length)).append("\r\n"));
        rest.remove_prefix(length);
    } while (!rest.empty());
    return lines;
}

}  // namespace online
