#include "view/player_names.h"

namespace {

constexpr int kBlack = 0;
constexpr int kRed = 1;
constexpr int kSideBlack = 16;
constexpr int kSideRed = 32;

// The name of one side when neither the platform nor a record names it: who plays the side now.
// An engine side is played by its own engine, or by the other side's when only that one is
// loaded; a side no engine plays now is who played it so far (the engine of a game that has
// ended, as its saved record names it), else the person's, even while an engine is loaded (it
// waits to be given a side, and the status bar says so).
std::string EngineOrHumanName(const PlayerNameSources& s, int side) {
    const int own = side == kRed ? kSideRed : kSideBlack;
    if (!(s.engineSides & own)) return s.playedNames[side].empty() ? s.humanName : s.playedNames[side];
    if (s.engineLoaded[side]) return s.engineNames[side];
    if (s.engineLoaded[1 - side]) return s.engineNames[1 - side];
    return s.humanName;
}

// A record's side: its header's name, unless a player of this program has played the side since
// (an engine, the LAN peer, or the person where the header names nobody).
std::string RecordSideName(const PlayerNameSources& s, int side) {
    if (!s.playedNames[side].empty()) return s.playedNames[side];
    if (s.movedHere[side] && play::NamesNobody(side, s.headerNames[side])) return s.humanName;
    return s.headerNames[side];
}

// A GBK character: a byte above 0x80 starts a two-byte one.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) > 0x80 && at + 1 < text.size() ? 2 : 1;
}

// The length of the next line of text.
std::size_t NextLineLength(std::string_view text, int limit, const TextWidth& width) {
    std::size_t length = 0;
    while (length < text.size()) {
        length += CharacterLength(text, length);
        if (width(text.substr(0, length)) > limit) break;
    }
    if (text.size() - length < 3) length = text.size();
    return length;
}

}  // namespace

PlayerNames BottomLayoutNames(const PlayerNameSources& s) {
    if (s.onlineGame) return {s.onlineNames[kBlack], s.onlineNames[kRed]};
    if (s.gameFromFile) return {RecordSideName(s, kBlack), RecordSideName(s, kRed)};
    return {EngineOrHumanName(s, kBlack), EngineOrHumanName(s, kRed)};
}

PlayerNames SideLayoutNames(const PlayerNameSources& s) {
    if (s.onlineGame) return {s.onlineNames[kBlack], s.onlineNames[kRed]};
    if (s.gameFromFile) return {RecordSideName(s, kBlack), RecordSideName(s, kRed)};
    return {EngineOrHumanName(s, kBlack), EngineOrHumanName(s, kRed)};
}

std::vector<std::string> WrapNameLines(std::string_view text, int limit, int maxLines, const TextWidth& width,
                                       bool lastTakesRest) {
    std::vector<std::string> lines;
    for (int line = 0; line < maxLines && !text.empty(); ++line) {
        const bool last = line == maxLines - 1;
        const std::size_t length = last && lastTakesRest ? text.size() : NextLineLength(text, limit, width);
        lines.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}
