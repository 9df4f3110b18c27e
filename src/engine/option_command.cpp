#include "engine/option_command.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::array<const char*, 14> kWords = {"false", "true",   "chineserule", "asianrule", "none",
                                                "small", "medium", "large",       "solid",     "normal",
                                                "risky", "Small",  "Medium",      "Big"};

constexpr std::array<int, 13> kHashSizes = {64, 128, 192, 256, 384, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};

const char* word(int index) { return index >= 0 && index < static_cast<int>(kWords.size()) ? kWords[index] : nullptr; }

std::string format(const char* pattern, const char* value) {
    if (!value) return {};
    char line[4096];
    std::snprintf(line, sizeof line, pattern, value);
    return line;
}

std::string format(const char* pattern, int value) {
    char line[4096];
    std::snprintf(line, sizeof line, pattern, value);
    return line;
}

const char* onOff(int n) { return n != 0 ? "on" : "off"; }

std::string uci(int kind, int n, const std::string& text) {
    switch (kind) {
        case OPTION_NEWGAME:
            return "ucinewgame";
        case OPTION_PONDER:
            return format("setoption name Ponder value %s", word(n));
        case OPTION_HASH:
            return format("setoption name Hash value %d", n);
        case OPTION_OWNBOOK:
            return format("setoption name OwnBook value %s", word(n));
        case OPTION_BOOKSIZE:
            return format("setoption name Book Size value %s", word(n + 11));
        case OPTION_BOOKFILE:
            return format("setoption name BookFile value %s", text.c_str());
        case OPTION_EGTBPATH:
            return format("setoption name NalimovPath value %s", text.c_str());
        case OPTION_EGTBCACHE:
            return format("setoption name NalimovCache value %d", n);
        case OPTION_CLEARLEARNING:
            return "setoption name Clear Book Learning value true";
        case OPTION_MULTIPV:
            return format("setoption name MultiPV value %d", n);
        case OPTION_CLEARHASH:
            return "setoption name Clear Hash value true";
        case OPTION_POSITIONLEARNING:
            return format("setoption name Position Learning value %s", word(n));
        case OPTION_THREADS:
            return format("setoption name Threads value %d", n);
        default:
            return {};
    }
}

std::string ucci(int kind, int n, const std::string& text) {
    switch (kind) {
        case OPTION_NEWGAME:
            return "setoption newgame";
        case OPTION_BATCH:
            return format("setoption batch %s", word(n));
        case OPTION_DEBUG:
            return format("setoption debug %s", word(n));
        case OPTION_PONDER:
            return format("setoption ponder %s", word(n));
        case OPTION_HASH:
            return format("setoption hashsize %d", n);
        case OPTION_OWNBOOK:
            return format("setoption usebook %s", word(n));
        case OPTION_BOOKFILE:
            return format("setoption bookfiles %s", text.c_str());
        case OPTION_EGTB:
            return format("setoption useegtb %s", word(n));
        case OPTION_EGTBPATH:
            return format("setoption egtbpaths %s", text.c_str());
        case OPTION_MULTIPV:
            return format("setoption multipv %d", n);
        case OPTION_CLEARHASH:
            return "setoption clearhash";
        case OPTION_RANDOMNESS:
            return format("setoption randomness %s", word(n));
        case OPTION_THREADS:
            return format("setoption threads %d", n);
        case OPTION_IDLE:
            return format("setoption idle %s", word(n + 4));
        case OPTION_PRUNING:
            return format("setoption pruning %s", word(n + 4));
        case OPTION_STYLE:
            return format("setoption style %s", word(n + 8));
        case OPTION_REPETITION:
            return format("setoption repetition %s", word(n + 2));
        case OPTION_DRAWMOVES:
            return format("setoption drawmoves %d", n);
        default:
            return {};
    }
}

std::string winboard(int kind, int n) {
    switch (kind) {
        case OPTION_NEWGAME:
            return "new";
        case OPTION_PONDER:
            return format("ponder %s", onOff(n));
        case OPTION_HASH:
            return format("hash=%dM", n);
        case OPTION_PAWNHASH:
            return format("hashp=%dM", n);
        case OPTION_OWNBOOK:
            return format("book %s", onOff(n));
        case OPTION_EGTB:
            return "egtb";
        case OPTION_EGTBCACHE:
            return format("cache = %d", n);
        case OPTION_CLEARLEARNING:
            return "learn 6";
        case OPTION_POSITIONLEARNING:
            return "learn 7";
        case OPTION_THREADS:
            return format("smpmt=%d", n);
        default:
            return {};
    }
}

}  // namespace

std::string BuildOptionCommand(int protocol, int kind, int n, const std::string& text) {
    switch (protocol) {
        case PROTOCOL_UCI:
            return uci(kind, n, text);
        case PROTOCOL_UCCI:
            return ucci(kind, n, text);
        case PROTOCOL_WINBOARD:
            return winboard(kind, n);
        default:
            return {};
    }
}

int ThreadCount(int index) { return std::clamp(index + 1, 1, 128); }

int HashSizeMB(int index) {
    if (index < 0) index = 1;
    if (index >= static_cast<int>(kHashSizes.size())) index = static_cast<int>(kHashSizes.size()) - 1;
    return kHashSizes[index];
}

ThreadHashOptions ThreadHashOptionsFor(const std::string& name, int protocol, int threads, int hashMB) {
    ThreadHashOptions options;
    std::string hash;
    if (name.find("ggchess") != std::string::npos) {
        options.threads = {"setoption Threads value " + std::to_string(threads),
                           "setoptionuci Threads value " + std::to_string(threads)};
        hash = "setoption Hash value " + std::to_string(hashMB);
    } else {
        options.threads = {BuildOptionCommand(protocol, OPTION_THREADS, threads)};
        hash = BuildOptionCommand(protocol, OPTION_HASH, hashMB);
    }
    // This engine family spells the UCI option in lower case ("setoption name hash ..."); the
    // other forms have no capital there and stay as they are.
    if (name.find("deepsky") != std::string::npos && hash.size() > 15 && hash[15] == 'H') hash[15] = 'h';
    options.hash = {hash};
    if (protocol == PROTOCOL_WINBOARD)
        options.hash.push_back(BuildOptionCommand(protocol, OPTION_PAWNHASH, hashMB / 8));
    for (auto* lines : {&options.threads, &options.hash})
        std::erase_if(*lines, [](const std::string& line) { return line.empty(); });
    return options;
}

std::vector<std::string> ThreadHashLines(const std::string& name, int protocol, int threads, int hashMB) {
    ThreadHashOptions options = ThreadHashOptionsFor(name, protocol, threads, hashMB);
    options.threads.insert(options.threads.end(), options.hash.begin(), options.hash.end());
    return options.threads;
}
