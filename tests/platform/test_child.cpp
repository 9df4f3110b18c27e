// A small child program for the child-process tests: each mode writes its output in the exact
// pieces a test needs (one long write, a line split over two writes, mixed line ends, ...).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Put(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (put <= 0) {
            std::exit(10);
        }
        done += static_cast<std::size_t>(put);
    }
}

// One line from standard input, without its LF; false at the end of input.
bool GetLine(std::string& line) {
    line.clear();
    char c;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got <= 0) {
            return !line.empty();
        }
        if (c == '\n') {
            return true;
        }
        line += c;
    }
}

void WaitForEndOfInput() {
    std::string line;
    while (GetLine(line)) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    std::string line;
    if (mode == "echo") {
        while (GetLine(line)) {
            Put("echo:" + line + "\n");
        }
        return 0;
    }
    if (mode == "long") {
        Put(std::string(std::strtoul(argv[2], nullptr, 10), 'x') + "\r\nafter\n");
        WaitForEndOfInput();
        return 0;
    }
    if (mode == "split") {
        Put("first half ");
        GetLine(line);
        Put("second half\r\n");
        WaitForEndOfInput();
        return 0;
    }
    if (mode == "mixed") {
        Put("lf one\nlf two\ncrlf\r\n\r\nafter empty\nlast words");
        return 0;
    }
    if (mode == "stderr") {
        Put("to stdout\n");
        const char text[] = "to stderr\n";
        if (::write(STDERR_FILENO, text, sizeof text - 1) < 0) {
            return 10;
        }
        return 0;
    }
    if (mode == "pwd") {
        char folder[4096];
        Put(std::string(::getcwd(folder, sizeof folder) ? folder : "?") + "\n");
        return 0;
    }
    if (mode == "ignore-term") {
        ::signal(SIGTERM, SIG_IGN);
        Put("ready\n");
        for (;;) {
            ::pause();
        }
    }
    if (mode == "endless") {
        // A pipe as large as the system allows, so that every read of the parent finds it full.
        ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
        const std::string lines(65536, '\n');
        for (;;) {
            Put(lines);
        }
    }
    if (mode == "exit") {
        return 3;
    }
    if (mode == "wait") {
        Put("ready\n");
        WaitForEndOfInput();
        return 0;
    }
    return 2;
}
