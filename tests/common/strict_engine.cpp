// A strict stand-in for a UCI or UCCI engine: it checks every line it receives against its
// protocol and plays legal moves in the positions it is given.
//
// It reads its set-up from "<argv[0]>.script", appends every line it receives to
// "<argv[0]>.record" (as the fake engine does), writes its process id to "<argv[0]>.pid", and
// writes one line for each line its protocol does not allow to "<argv[0]>.violations"
// ("<why>: <line>"). Set-up lines:
//   protocol uci | ucci      the protocol it speaks (uci by default)
//   option TEXT              it offers an option: says "option TEXT" in its handshake
//   ponder                   it names a reply to ponder on with its answers ("go ponder" is
//                            still refused unless a ponder option is offered)
//   ranks-from-one           UCI moves with ranks 1 to 10, as multi-variant engines write them
//   milliseconds             it reads its UCCI times in milliseconds untold, as a UCI engine
//                            answering in UCCI does (fairy-stockfish)
//   ready-delay MS           it answers "isready" that much later
//   answer-delay MS          it answers a search that much later
//   quit bye | exit | ignore | save MS
//                            on "quit": says "bye" and ends; ends at once; goes on running; or
//                            takes MS to write "<argv[0]>.saved" (its learning) and then ends
//   events PATH              appends "<argv[0]> quit" to PATH when it hears "quit", and
//                            "<argv[0]> terminated" when SIGTERM ends it (engines quit together
//                            share the file)
// Its answer is the first legal move of the position in board order (the one listed first in
// "searchmoves"), and its ponder move the first legal reply to that.
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Setup {
    bool ucci = false;
    std::vector<std::string> options;
    bool ponder = false;
    bool ranksFromOne = false;
    bool milliseconds = false;
    int readyDelayMs = 0;
    int answerDelayMs = 0;
    std::string quit = "exit";
    int saveMs = 0;
    std::string events;
};

std::string g_self;
Setup g_setup;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

void Say(const std::string& line) {
    const std::string bytes = line + "\n";
    if (::write(1, bytes.data(), bytes.size()) < 0) std::_Exit(2);
}

void Append(const std::string& suffix, const std::string& line) {
    std::ofstream(g_self + suffix, std::ios::app) << line << "\n";
}

void Event(const std::string& what) {
    if (!g_setup.events.empty()) std::ofstream(g_setup.events, std::ios::app) << g_self << " " << what << "\n";
}

void Violation(const std::string& why, const std::string& line) { Append(".violations", why + ": " + line); }

bool Number(const std::string& word) {
    return !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
}

// Move text of the engine's own form <-> the program's form (ranks 0 to 9).
std::string ToEngineForm(const std::string& move) {
    if (!g_setup.ranksFromOne || move.size() != 4) return move;
    return std::string(1, move[0]) + std::to_string(move[1] - '0' + 1) + move[2] + std::to_string(move[3] - '0' + 1);
}

// Empty when the text is no move of the engine's form.
std::string FromEngineForm(const std::string& text) {
    if (!g_setup.ranksFromOne) {
        bool ok = text.size() == 4 && text[0] >= 'a' && text[0] <= 'i' && std::isdigit(text[1]) && text[2] >= 'a' &&
                  text[2] <= 'i' && std::isdigit(text[3]);
        return ok ? text : std::string();
    }
    std::string out;
    std::size_t at = 0;
    for (int square = 0; square < 2; ++square) {
        if (at >= text.size() || text[at] < 'a' || text[at] > 'i') return {};
        out += text[at++];
        std::size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == at) return {};
        const int rank = std::atoi(text.substr(at, end - at).c_str());
        if (rank < 1 || rank > 10) return {};
        out += static_cast<char>('0' + rank - 1);
        at = end;
    }
    return at == text.size() ? out : std::string();
}

bool Legal(CChessGame& game, MOVE move) {
    return game.IsPseudoLegal(move) && (game.GetMoveFlags(move) & (MF_ILLEGAL | MF_SUICIDE)) == 0;
}

MOVE FirstLegal(CChessGame& game) {
    for (int from = 0; from < 256; ++from) {
        if ((game.m_board[from] & game.m_nSide) == 0) continue;
        for (int to = 0; to < 256; ++to) {
            const MOVE move = static_cast<MOVE>(from << 8 | to);
            if (Legal(game, move)) return move;
        }
    }
    return 0;
}

class Engine {
public:
    void Take(const std::string& line) {
        Append(".record", line);
        if (line.empty()) return;
        const std::vector<std::string> w = Words(line);
        const std::string& verb = w[0];
        if (!m_greeted && verb != (g_setup.ucci ? "ucci" : "uci")) Violation("before the handshake", line);
        if (verb == "uci" || verb == "ucci") {
            Handshake(line, verb);
        } else if (verb == "isready") {
            m_readyAt = Clock::now() + std::chrono::milliseconds(g_setup.readyDelayMs);
            m_readyPending = true;
        } else if (verb == "setoption") {
            SetOption(line, w);
        } else if (verb == "position") {
            Position(line, w);
        } else if (verb == "banmoves" && g_setup.ucci) {
            for (std::size_t i = 1; i < w.size(); ++i)
                if (FromEngineForm(w[i]).empty()) Violation("not a move", line);
        } else if (verb == "go") {
            Go(line, w);
        } else if (verb == "ponderhit") {
            const bool fits = w.size() == 1 || (g_setup.ucci && w.size() == 2 && w[1] == "draw");
            if (!fits) Violation("malformed ponderhit", line);
            if (m_search != Search::Ponder) {
                Violation("ponderhit without a ponder search", line);
            } else {
                StartAnswer();
            }
        } else if (verb == "stop") {
            if (w.size() != 1) Violation("malformed stop", line);
            if (m_search != Search::None) Answer();
        } else if (verb == "quit") {
            Quit();
        } else if (!g_setup.ucci && (verb == "ucinewgame" || verb == "debug" || verb == "register")) {
            if (verb == "ucinewgame" && m_search != Search::None) Violation("ucinewgame during a search", line);
        } else if (g_setup.ucci && verb == "probe") {
        } else {
            Violation("not a command of the protocol", line);
        }
    }

    // Milliseconds until the next thing it does by itself; -1 for none.
    int Timeout() const {
        Clock::time_point next = Clock::time_point::max();
        if (m_readyPending) next = std::min(next, m_readyAt);
        if (m_search == Search::Timed) next = std::min(next, m_answerAt);
        if (next == Clock::time_point::max()) return -1;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        return static_cast<int>(std::max<long long>(ms, 0));
    }

    void Tick() {
        const auto now = Clock::now();
        if (m_readyPending && now >= m_readyAt) {
            m_readyPending = false;
            Say("readyok");
        }
        if (m_search == Search::Timed && now >= m_answerAt) Answer();
    }

private:
    enum class Search { None, Timed, Ponder, Infinite };

    void Handshake(const std::string& line, const std::string& verb) {
        if (verb != (g_setup.ucci ? "ucci" : "uci")) {
            Violation("the other protocol's handshake", line);
            return;
        }
        m_greeted = true;
        Say("id name Strict" + std::string(g_setup.ucci ? "Ucci" : "Uci"));
        Say("id author Tester");
        for (const std::string& option : g_setup.options) Say("option " + option);
        Say(g_setup.ucci ? "ucciok" : "uciok");
    }

    // The names of the options offered, in lower case.
    static std::set<std::string> Offered() {
        std::set<std::string> names;
        for (const std::string& option : g_setup.options) {
            std::string text = option;
            if (text.rfind("name ", 0) == 0) text = text.substr(5);
            names.insert(Lower(text.substr(0, text.find(" type"))));
        }
        return names;
    }

    void SetOption(const std::string& line, const std::vector<std::string>& w) {
        std::string name;
        std::string value;
        if (g_setup.ucci) {
            if (w.size() < 2) return Violation("malformed setoption", line);
            name = w[1];
            value = w.size() > 2 ? w[2] : "";
        } else {
            const std::size_t at = line.find(" value ");
            if (w.size() < 3 || w[1] != "name") return Violation("malformed setoption", line);
            name = line.substr(15, at == std::string::npos ? std::string::npos : at - 15);
            value = at == std::string::npos ? "" : line.substr(at + 7);
        }
        if (!Offered().count(Lower(name))) return Violation("an option not offered", line);
        if (Lower(name) == "usemillisec") m_milliseconds = value == "true";
    }

    void Position(const std::string& line, const std::vector<std::string>& w) {
        if (m_search != Search::None) Violation("position during a search", line);
        std::size_t at = 1;
        std::string fen;
        if (w.size() > 1 && w[1] == "startpos") {
            fen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";
            at = 2;
        } else if (w.size() > 2 && w[1] == "fen") {
            at = 2;
            while (at < w.size() && w[at] != "moves") fen += (fen.empty() ? "" : " ") + w[at++];
        } else {
            return Violation("malformed position", line);
        }
        auto game = std::make_unique<CChessGame>();
        if (SetPosition(fen.c_str(), game.get()) != 1) return Violation("unreadable FEN", line);
        if (at < w.size() && w[at++] != "moves") return Violation("malformed position", line);
        for (; at < w.size(); ++at) {
            const std::string move = FromEngineForm(w[at]);
            if (move.empty() || !Legal(*game, IccsToMove(move.c_str()))) return Violation("illegal move", line);
            game->MakeMove(IccsToMove(move.c_str()));
        }
        m_game = std::move(game);
    }

    void Go(const std::string& line, const std::vector<std::string>& w) {
        if (m_search != Search::None) Violation("go during a search", line);
        if (m_readyPending) Violation("go before readyok", line);
        if (!m_game) return Violation("go without a position", line);
        m_searchMoves.clear();
        GoLimits limits = g_setup.ucci ? UcciGo(line, w) : UciGo(line, w);
        if (limits.ponder && !Offered().count("ponder")) Violation("go ponder without a ponder option", line);
        m_search = limits.ponder ? Search::Ponder : limits.infinite ? Search::Infinite : Search::None;
        if (m_search == Search::None) StartAnswer();
    }

    struct GoLimits {
        bool ponder = false;
        bool infinite = false;
    };

    // UCI takes its go words in any order.
    GoLimits UciGo(const std::string& line, const std::vector<std::string>& w) {
        static const std::set<std::string> valued = {"wtime", "btime", "winc", "binc",    "movestogo",
                                                     "depth", "nodes", "mate", "movetime"};
        GoLimits limits;
        for (std::size_t i = 1; i < w.size(); ++i) {
            const std::string& word = w[i];
            if (word == "ponder") {
                limits.ponder = true;
            } else if (word == "infinite") {
                limits.infinite = true;
            } else if (word == "searchmoves") {
                while (i + 1 < w.size() && !FromEngineForm(w[i + 1]).empty()) m_searchMoves.push_back(w[++i]);
            } else if (valued.count(word) && i + 1 < w.size() && Number(w[i + 1])) {
                ++i;
            } else {
                Violation("a go word outside the protocol: " + word, line);
            }
        }
        return limits;
    }

    // UCCI's go line has one order:
    //   go [ponder | draw] depth N | depth infinite | infinite | nodes N
    //   go [ponder | draw] time N [movestogo N | increment N] [opptime N [oppmovestogo N | oppincrement N]]
    // Times are milliseconds only for an engine that was told "setoption usemillisec true", or
    // that reads them so untold; for that one a time of a few units was meant in seconds.
    GoLimits UcciGo(const std::string& line, const std::vector<std::string>& w) {
        static const std::set<std::string> known = {"ponder",   "draw",         "depth",       "nodes",
                                                    "infinite", "time",         "movestogo",   "increment",
                                                    "opptime",  "oppmovestogo", "oppincrement"};
        GoLimits limits;
        std::size_t i = 1;
        auto at = [&](const char* word) { return i < w.size() && w[i] == word; };
        // Takes "word N" when it stands next; false (and nothing taken) when another word does.
        auto valued = [&](const char* word, bool isTime) {
            if (!at(word)) return false;
            if (i + 1 >= w.size() || !Number(w[i + 1])) {
                Violation(std::string("no number after ") + word, line);
            } else if (isTime && !m_milliseconds && std::atol(w[i + 1].c_str()) > 36000) {
                Violation("milliseconds to an engine counting in seconds", line);
            } else if (isTime && g_setup.milliseconds && std::atol(w[i + 1].c_str()) < 100) {
                Violation("seconds to an engine counting in milliseconds", line);
            }
            i += 2;
            return true;
        };
        if (at("ponder") || at("draw")) limits.ponder = w[i++] == "ponder";
        if (at("depth")) {
            if (i + 1 < w.size() && w[i + 1] == "infinite") {
                limits.infinite = true;
                i += 2;
            } else {
                valued("depth", false);
            }
        } else if (at("infinite")) {
            limits.infinite = true;
            ++i;
        } else if (!valued("nodes", false)) {
            if (!valued("time", true)) {
                Violation("go without depth, nodes or time", line);
                return limits;
            }
            if (!valued("movestogo", false)) valued("increment", true);
            if (valued("opptime", true) && !valued("oppmovestogo", false)) valued("oppincrement", true);
        }
        if (i < w.size()) {
            Violation(
                known.count(w[i]) ? "a go word out of its place: " + w[i] : "a go word outside the protocol: " + w[i],
                line);
        }
        return limits;
    }

    void StartAnswer() {
        m_search = Search::Timed;
        m_answerAt = Clock::now() + std::chrono::milliseconds(g_setup.answerDelayMs);
        if (g_setup.answerDelayMs == 0) Answer();
    }

    void Answer() {
        m_search = Search::None;
        MOVE move = 0;
        for (const std::string& text : m_searchMoves) {
            const MOVE listed = IccsToMove(FromEngineForm(text).c_str());
            if (Legal(*m_game, listed)) {
                move = listed;
                break;
            }
        }
        if (move == 0) move = FirstLegal(*m_game);
        if (move == 0) {
            Say(g_setup.ucci ? "nobestmove" : "bestmove (none)");
            return;
        }
        std::string answer = "bestmove " + ToEngineForm(MoveToIccs(move));
        m_game->MakeMove(move);
        const MOVE reply = FirstLegal(*m_game);
        m_game->UndoMove();
        Say("info depth 1 score 0 pv " + ToEngineForm(MoveToIccs(move)));
        if (g_setup.ponder && reply != 0) answer += " ponder " + ToEngineForm(MoveToIccs(reply));
        Say(answer);
    }

    void Quit() {
        Event("quit");
        if (g_setup.quit == "ignore") return;
        if (g_setup.quit == "bye") Say("bye");
        if (g_setup.quit == "save") {
            ::usleep(static_cast<useconds_t>(g_setup.saveMs) * 1000);
            Append(".saved", "learning");
        }
        std::_Exit(0);
    }

    bool m_greeted = false;
    bool m_readyPending = false;
    bool m_milliseconds = g_setup.milliseconds;
    Clock::time_point m_readyAt;
    Clock::time_point m_answerAt;
    Search m_search = Search::None;
    std::vector<std::string> m_searchMoves;
    std::unique_ptr<CChessGame> m_game;
};

bool ReadSetup(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (verb == "protocol") g_setup.ucci = rest == "ucci";
        if (verb == "option") g_setup.options.push_back(rest);
        if (verb == "ponder") g_setup.ponder = true;
        if (verb == "ranks-from-one") g_setup.ranksFromOne = true;
        if (verb == "milliseconds") g_setup.milliseconds = true;
        if (verb == "ready-delay") g_setup.readyDelayMs = std::atoi(rest.c_str());
        if (verb == "answer-delay") g_setup.answerDelayMs = std::atoi(rest.c_str());
        if (verb == "events") g_setup.events = rest;
        if (verb == "quit") {
            g_setup.quit = rest.substr(0, rest.find(' '));
            if (g_setup.quit == "save") g_setup.saveMs = std::atoi(rest.substr(5).c_str());
        }
    }
    return true;
}

}  // namespace

int main(int, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // SIGTERM arrives through a descriptor, so the lines sent before it are recorded first.
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    sigprocmask(SIG_BLOCK, &terminate, nullptr);
    const int signals = signalfd(-1, &terminate, SFD_CLOEXEC);
    g_self = argv[0];
    if (!ReadSetup(g_self + ".script")) return 3;
    std::ofstream(g_self + ".pid") << ::getpid() << "\n";

    Engine engine;
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{0, POLLIN, 0}, {signals, POLLIN, 0}};
        const int ready = ::poll(fds, 2, engine.Timeout());
        if (ready < 0) continue;
        const bool terminated = (fds[1].revents & POLLIN) != 0;
        if (terminated) ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
        if (fds[0].revents & (POLLIN | POLLHUP) || terminated) {
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n > 0) pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t lf; (lf = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, lf);
                pending.erase(0, lf + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (terminated) {
                    Append(".record", line);
                } else {
                    engine.Take(line);
                }
            }
            if (n <= 0 && !terminated) return 0;
        }
        if (terminated) {
            Event("terminated");
            return 0;
        }
        engine.Tick();
    }
}
