// A scripted stand-in for an engine program, for the tests of the engine side.
//
// It reads its script from "<argv[0]>.script" (the engine is started by its path alone, as the
// program starts engines), appends every line it receives, exactly as received without the
// LF, to "<argv[0]>.record", and writes its process id to "<argv[0]>.pid". Script lines:
//   # ...                a comment
//   eol lf | eol crlf    line end of everything it writes (default lf)
//   say TEXT             write TEXT and the line end
//   sayraw TEXT          write TEXT without a line end (a line split across writes)
//   burst TEXT           write TEXT at once, each "\n" in it (a backslash and n) a line end and
//                        no line end after it (lines that arrive together, the start of a line
//                        with the line before it)
//   flood N TEXT         write TEXT N times
//   flood-for MS TEXT    write TEXT as fast as the reader takes it, for MS milliseconds
//   babble TEXT          write TEXT for ever, recording but ignoring what it receives (an engine
//                        that never stops printing and never listens again)
//   sleep MS             pause
//   crash                die at once from SIGKILL (a crash point)
//   helper               start a helper process that keeps the output open and sleeps for five
//                        minutes (a helper that outlives its engine); its id goes to
//                        "<argv[0]>.helper"
//   exit CODE            end normally
//   on TEXT              the following actions answer a received line equal to TEXT
//   on-prefix TEXT       ... a received line that starts with TEXT
//   on-any               ... any line no other rule matched
// Actions before the first "on" run at start-up, before anything is read.
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Action {
    std::string verb;
    std::string text;
    long number = 0;
};

struct Rule {
    enum Kind { Exact, Prefix, Any } kind = Exact;
    std::string match;
    std::vector<Action> actions;
};

std::string g_eol = "\n";
std::string g_self;  // argv[0]
int g_record = -1;
int g_signals = -1;  // SIGTERM arrives here

void takeLines(std::string& pending, const std::vector<Rule>& rules, bool answer);

void writeAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(1, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::_Exit(2);  // the program closed its end: nothing more to do
        done += static_cast<size_t>(n);
    }
}

[[noreturn]] void babble(const std::string& text) {
    const std::string line = text + g_eol;
    ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd fds[3] = {{1, POLLOUT, 0}, {0, POLLIN, 0}, {g_signals, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) continue;
        ssize_t n = 0;
        while ((n = ::read(0, buffer, sizeof buffer)) > 0) pending.append(buffer, static_cast<size_t>(n));
        takeLines(pending, {}, false);
        if (n == 0 || (fds[2].revents & POLLIN)) std::_Exit(0);  // closed pipe or SIGTERM
        if (fds[0].revents & POLLOUT) writeAll(line);
    }
}

void run(const std::vector<Action>& actions) {
    for (const Action& a : actions) {
        if (a.verb == "say") {
            writeAll(a.text + g_eol);
        } else if (a.verb == "sayraw") {
            writeAll(a.text);
        } else if (a.verb == "burst") {
            std::string bytes = a.text;
            for (std::size_t at = 0; (at = bytes.find("\\n", at)) != std::string::npos; at += g_eol.size())
                bytes.replace(at, 2, g_eol);
            writeAll(bytes);
        } else if (a.verb == "flood") {
            std::string burst;
            for (long i = 0; i < a.number; ++i) burst += a.text + g_eol;
            writeAll(burst);
        } else if (a.verb == "flood-for") {
            std::string burst;
            for (int i = 0; i < 64; ++i) burst += a.text + g_eol;
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a.number);
            while (std::chrono::steady_clock::now() < end) writeAll(burst);
        } else if (a.verb == "babble") {
            babble(a.text);
        } else if (a.verb == "sleep") {
            ::usleep(static_cast<useconds_t>(a.number) * 1000);
        } else if (a.verb == "crash") {
            ::kill(::getpid(), SIGKILL);
        } else if (a.verb == "helper") {
            const pid_t helper = ::fork();
            if (helper == 0) {
                ::sleep(300);
                std::_Exit(0);
            }
            std::ofstream(g_self + ".helper") << helper << "\n";
        } else if (a.verb == "exit") {
            std::_Exit(static_cast<int>(a.number));
        }
    }
}

bool parseScript(const std::string& path, std::vector<Action>& startup, std::vector<Rule>& rules) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    std::vector<Action>* target = &startup;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t space = line.find(' ');
        std::string verb = line.substr(0, space);
        std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (verb == "eol") {
            g_eol = rest == "crlf" ? "\r\n" : "\n";
        } else if (verb == "on" || verb == "on-prefix" || verb == "on-any") {
            Rule rule;
            rule.kind = verb == "on" ? Rule::Exact : verb == "on-prefix" ? Rule::Prefix : Rule::Any;
            rule.match = rest;
            rules.push_back(rule);
            target = &rules.back().actions;
        } else {
            Action action{verb, rest, 0};
            if (verb == "sleep" || verb == "exit") {
                action.number = std::atol(rest.c_str());
            } else if (verb == "flood" || verb == "flood-for") {
                size_t gap = rest.find(' ');
                action.number = std::atol(rest.substr(0, gap).c_str());
                action.text = gap == std::string::npos ? "" : rest.substr(gap + 1);
            }
            target->push_back(action);
        }
    }
    return true;
}

const Rule* findRule(const std::vector<Rule>& rules, const std::string& line) {
    for (const Rule& r : rules)
        if (r.kind == Rule::Exact && r.match == line) return &r;
    for (const Rule& r : rules)
        if (r.kind == Rule::Prefix && line.compare(0, r.match.size(), r.match) == 0) return &r;
    for (const Rule& r : rules)
        if (r.kind == Rule::Any) return &r;
    return nullptr;
}

// Splits the bytes received so far into lines; each line is recorded and, unless only
// recording, answered by its rule.
void takeLines(std::string& pending, const std::vector<Rule>& rules, bool answer) {
    size_t lf;
    while ((lf = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, lf);
        pending.erase(0, lf + 1);
        if (g_record >= 0) {
            std::string entry = line + "\n";
            if (::write(g_record, entry.data(), entry.size()) < 0) std::_Exit(4);
        }
        if (!answer) continue;
        if (const Rule* rule = findRule(rules, line)) run(rule->actions);
    }
}

}  // namespace

int main(int, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // SIGTERM arrives through a descriptor: before ending, the engine records the lines that
    // were written to it but not yet read, so a test sees everything the program sent.
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    sigprocmask(SIG_BLOCK, &terminate, nullptr);
    const int signals = signalfd(-1, &terminate, SFD_CLOEXEC);
    g_signals = signals;

    std::string self = argv[0];
    g_self = self;
    std::vector<Action> startup;
    std::vector<Rule> rules;
    if (!parseScript(self + ".script", startup, rules)) {
        std::fprintf(stderr, "fake engine: no script %s.script\n", self.c_str());
        return 3;
    }
    g_record = ::open((self + ".record").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::ofstream(self + ".pid") << ::getpid() << "\n";
    run(startup);

    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{0, POLLIN, 0}, {signals, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents & POLLIN) {
            ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
            for (ssize_t n; (n = ::read(0, buffer, sizeof buffer)) > 0;) pending.append(buffer, static_cast<size_t>(n));
            takeLines(pending, rules, false);
            return 0;
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n <= 0) return 0;
            pending.append(buffer, static_cast<size_t>(n));
            takeLines(pending, rules, true);
        }
    }
}
