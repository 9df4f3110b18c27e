#include "engine/offered_options.h"

#include "core/ascii_case.h"
#include "engine/engine_names.h"
#include "engine/option_command.h"
#include "engine/player.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

bool IsFile(char c) { return c >= 'a' && c <= 'i'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// "h2e2" with ranks 0 to 9.
bool IsMoveFromZero(const std::string& w) {
    return w.size() == 4 && IsFile(w[0]) && IsDigit(w[1]) && IsFile(w[2]) && IsDigit(w[3]);
}

// One square of the ranks-from-one form at w[at]: its rank 0 to 9, or -1.
int SquareFromOne(const std::string& w, std::size_t& at, char& file) {
    if (at >= w.size() || !IsFile(w[at])) return -1;
    file = w[at++];
    if (at >= w.size() || !IsDigit(w[at])) return -1;
    int rank = w[at++] - '0';
    if (rank == 1 && at < w.size() && w[at] == '0') {
        rank = 10;
        ++at;
    }
    return rank >= 1 && rank <= 10 ? rank - 1 : -1;
}

std::string FromOne(const std::string& w) {
    std::size_t at = 0;
    char fromFile = 0, toFile = 0;
    const int from = SquareFromOne(w, at, fromFile);
    const int to = from < 0 ? -1 : SquareFromOne(w, at, toFile);
    if (to < 0 || at != w.size()) return w;
    return std::string{fromFile, static_cast<char>('0' + from), toFile, static_cast<char>('0' + to)};
}

std::string ToOne(const std::string& w) {
    if (!IsMoveFromZero(w)) return w;
    return std::string(1, w[0]) + std::to_string(w[1] - '0' + 1) + w[2] + std::to_string(w[3] - '0' + 1);
}

}  // namespace

std::string OptionOfLine(const std::string& line) {
    const std::vector<std::string> words = Words(line);
    if (words.size() < 2 || words[0] != "setoption") return {};
    if (words[1] != "name") return LowerAscii(words[1]);
    // A UCI name may hold blanks: it runs to " value" or to the end.
    std::vector<std::string> name;
    for (std::size_t i = 2; i < words.size() && words[i] != "value"; ++i) name.push_back(words[i]);
    return LowerAscii(Joined(name));
}

bool OffersOption(const std::vector<std::string>& offered, const std::string& lowerName) {
    return std::find(offered.begin(), offered.end(), lowerName) != offered.end();
}

bool OptionLineOffered(const CPlayer& player, const std::string& line) {
    const std::string option = OptionOfLine(line);
    return option.empty() || OffersOption(player.m_offeredOptions, option);
}

bool OffersPondering(const CPlayer& player) { return OffersOption(player.m_offeredOptions, "ponder"); }

bool ListsUciOptions(const std::vector<std::string>& offered) {
    return std::any_of(offered.begin(), offered.end(),
                       [](const std::string& name) { return StartsWith(name, "uci_"); });
}

bool CountsInSeconds(const CPlayer& player) {
    return player.m_nProtocol == PROTOCOL_UCCI && !OffersOption(player.m_offeredOptions, "usemillisec") &&
           !ListsUciOptions(player.m_offeredOptions);
}

std::string GoTimesInSeconds(const std::string& go) {
    std::vector<std::string> words = Words(go);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        const std::string& w = words[i];
        if (w != "time" && w != "opptime" && w != "increment" && w != "oppincrement") continue;
        const long ms = std::atol(words[i + 1].c_str());
        const long seconds = ms / 1000;
        words[i + 1] = std::to_string(ms > 0 && seconds == 0 ? 1 : seconds);
        ++i;
    }
    return Joined(words);
}

std::string PositionPrefixFor(int protocol, const std::string& stored) {
    if (protocol == PROTOCOL_UCI && LowerAscii(Joined(Words(stored))) == "fen") return "position fen";
    return stored;
}

std::string MovesToRanksFromOne(const std::string& line) {
    if (!StartsWith(line, "position ") && !StartsWith(line, "go ") && !StartsWith(line, "banmoves ")) return line;
    std::vector<std::string> words = Words(line);
    // Only the move lists: "moves ...", "searchmoves ..." and "banmoves ...".
    bool inMoves = false;
    for (std::string& w : words) {
        if (w == "moves" || w == "searchmoves" || w == "banmoves") {
            inMoves = true;
        } else if (inMoves && IsMoveFromZero(w)) {
            w = ToOne(w);
        } else {
            inMoves = false;
        }
    }
    return Joined(words);
}

std::string MovesFromRanksFromOne(const std::string& line) {
    if (!StartsWith(line, "bestmove") && !StartsWith(line, "info")) return line;
    std::vector<std::string> words = Words(line);
    for (std::string& w : words) w = FromOne(w);
    return Joined(words);
}
