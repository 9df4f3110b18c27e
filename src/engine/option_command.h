#pragma once
// Option command lines for the three engine protocols.

#include <string>
#include <vector>

enum EngineProtocol { PROTOCOL_UNKNOWN = 0, PROTOCOL_UCI = 1, PROTOCOL_UCCI = 2, PROTOCOL_WINBOARD = 3 };

// UCI and UCCI share their search, answer and pondering lines.
inline bool SpeaksUciFamily(int protocol) { return protocol == PROTOCOL_UCI || protocol == PROTOCOL_UCCI; }

enum OptionKind {
    OPTION_NEWGAME = 1,
    OPTION_BATCH = 8,
    OPTION_DEBUG = 9,
    OPTION_PONDER = 10,
    OPTION_HASH = 11,
    OPTION_PAWNHASH = 12,
    OPTION_OWNBOOK = 13,
    OPTION_BOOKSIZE = 14,
    OPTION_BOOKFILE = 15,
    OPTION_EGTB = 16,
    OPTION_EGTBPATH = 17,
    OPTION_EGTBCACHE = 18,
    OPTION_CLEARLEARNING = 19,
    OPTION_MULTIPV = 20,
    OPTION_CLEARHASH = 21,
    OPTION_POSITIONLEARNING = 22,
    OPTION_RANDOMNESS = 23,
    OPTION_THREADS = 24,
    OPTION_IDLE = 25,
    OPTION_PRUNING = 26,
    OPTION_STYLE = 28,
    OPTION_REPETITION = 30,
    OPTION_DRAWMOVES = 31,
};

// The command of the option table for a protocol, or "" where the protocol has none.
// n is the number argument (a value-word index for word options), text the text argument.
// A word index outside the table gives "".
std::string BuildOptionCommand(int protocol, int kind, int n, const std::string& text = {});

// Hash sizes in MB by the stored hash index: a negative index counts as 1 (the default), one past
// the table as its last entry.
int HashSizeMB(int index);
// The thread count of a threads-combo index (0 is one thread), within the combo's 1 to 128.
int ThreadCount(int index);

// The thread and hash option lines for an engine, in its own command form: by the engine's
// name, whose families take words of their own, and its protocol; threads and hash in MB.
// Protocols without a threads or hash form give no line.
struct ThreadHashOptions {
    std::vector<std::string> threads;
    std::vector<std::string> hash;
};
ThreadHashOptions ThreadHashOptionsFor(const std::string& name, int protocol, int threads, int hashMB);
// The thread lines, then the hash lines.
std::vector<std::string> ThreadHashLines(const std::string& name, int protocol, int threads, int hashMB);
