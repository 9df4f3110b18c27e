// Runs an engine between the program and its pipes and writes down how long the engine itself
// thought for each move: from the moment the "go" line (or "ponderhit") reached it to the moment
// its "bestmove" line left it. Lines pass through unchanged, each as soon as it is whole.
//
//   thinking_stamps <engine> [arguments...]
//   <link to thinking_stamps>          (the engine from $THINKING_STAMPS_ENGINE)
//
// The times go, one line of microseconds per answer, to $THINKING_STAMPS_DIR/<name>.txt, where
// <name> is the file name this program was started under (a link named after the engine entry).
// "go ponder" starts no move: the engine thinks on the opponent's time until "ponderhit".
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

bool StartsWith(const std::string& line, const char* word) { return line.rfind(word, 0) == 0; }

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Passes whole lines from one descriptor to another; calls onLine with each line passed.
struct LineRelay {
    int from;
    int to;
    std::string pending;

    template <typename OnLine>
    bool Pass(OnLine onLine) {
        char buffer[4096];
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end + 1);
            pending.erase(0, end + 1);
            onLine(line);
            if (!WriteAll(to, line.data(), line.size())) return false;
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Started as an engine entry, without arguments: the engine comes from the environment.
    const char* engine = argc >= 2 ? argv[1] : std::getenv("THINKING_STAMPS_ENGINE");
    if (engine == nullptr) {
        std::fprintf(stderr, "usage: thinking_stamps <engine> [arguments...]\n");
        return 2;
    }
    std::FILE* log = nullptr;
    if (const char* dir = std::getenv("THINKING_STAMPS_DIR")) {
        std::string name = argv[0];
        name = name.substr(name.find_last_of('/') + 1);
        log = std::fopen((std::string(dir) + "/" + name + ".txt").c_str(), "a");
    }
    int toEngine[2], fromEngine[2];
    if (pipe(toEngine) != 0 || pipe(fromEngine) != 0) return 1;
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        dup2(toEngine[0], 0);
        dup2(fromEngine[1], 1);
        for (int fd : {toEngine[0], toEngine[1], fromEngine[0], fromEngine[1]}) close(fd);
        char* const bare[] = {const_cast<char*>(engine), nullptr};
        execv(engine, argc >= 2 ? argv + 1 : bare);
        _exit(127);
    }
    close(toEngine[0]);
    close(fromEngine[1]);
    signal(SIGPIPE, SIG_IGN);

    LineRelay in{0, toEngine[1], {}};
    LineRelay out{fromEngine[0], 1, {}};
    Clock::time_point moveStart;
    bool thinking = false;
    pollfd fds[2] = {{0, POLLIN, 0}, {fromEngine[0], POLLIN, 0}};
    bool inputOpen = true;
    for (;;) {
        fds[0].fd = inputOpen ? 0 : -1;
        if (poll(fds, 2, -1) < 0) break;
        if (fds[0].revents) {
            inputOpen = in.Pass([&](const std::string& line) {
                if ((StartsWith(line, "go") && line.find(" ponder") == std::string::npos) ||
                    StartsWith(line, "ponderhit")) {
                    moveStart = Clock::now();
                    thinking = true;
                }
            });
            if (!inputOpen) close(toEngine[1]);
        }
        if (fds[1].revents) {
            const bool open = out.Pass([&](const std::string& line) {
                if (!StartsWith(line, "bestmove") && !StartsWith(line, "nobestmove")) return;
                if (thinking && log) {
                    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - moveStart);
                    std::fprintf(log, "%lld\n", static_cast<long long>(us.count()));
                    std::fflush(log);
                }
                thinking = false;
            });
            if (!open) break;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (log) std::fclose(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
