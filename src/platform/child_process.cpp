#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/ticks.h"

extern char** environ;

namespace platform {

namespace {

// A write to a child that has ended must fail with EPIPE instead of ending the program.
void IgnoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

std::string SystemError(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// posix_spawn's attribute and file-action objects, released on every path.
class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawnattr_init(&attr);
        ::posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        ::posix_spawnattr_destroy(&attr);
        ::posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
};

}  // namespace

ChildProcess::~ChildProcess() { Terminate(); }

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& workingFolder,
                         ChildPriority priority) {
    Terminate();
    m_error.clear();
    if (argv.empty() || argv[0].empty()) {
        m_error = "no program to start";
        return false;
    }
    IgnoreBrokenPipes();

    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0) {
        m_error = SystemError("pipe", errno);
        return false;
    }
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        m_error = SystemError("pipe", errno);
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }

    SpawnSetup setup;
    ::posix_spawn_file_actions_adddup2(&setup.actions, toChild[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&setup.actions, fromChild[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&setup.actions, fromChild[1], STDERR_FILENO);
    if (!workingFolder.empty()) {
        ::posix_spawn_file_actions_addchdir_np(&setup.actions, workingFolder.c_str());
    }
    // The child gets SIGPIPE back (an ignored signal would stay ignored across exec), an empty
    // signal mask whatever thread starts it, and a process group of its own, so that terminal
    // signals meant for the program miss it and Terminate reaches its helpers too.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t noMask;
    sigemptyset(&noMask);
    ::posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    ::posix_spawnattr_setsigmask(&setup.attr, &noMask);
    ::posix_spawnattr_setpgroup(&setup.attr, 0);
    ::posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    // The child changes folder before exec, so a relative program path is made absolute here.
    std::error_code ignored;
    const std::string program = std::filesystem::absolute(argv[0], ignored).string();
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    pid_t pid = -1;
    const int spawnError = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, args.data(), environ);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawnError != 0) {
        m_error = SystemError(argv[0].c_str(), spawnError);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return false;
    }
    ::fcntl(fromChild[0], F_SETFL, ::fcntl(fromChild[0], F_GETFL) | O_NONBLOCK);
    if (priority == ChildPriority::Low) {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 19);
    }

    {
        std::lock_guard lock(m_stateMutex);
        m_pid = pid;
        m_reaped = false;
    }
    {
        std::lock_guard lock(m_writeMutex);
        m_input = toChild[1];
    }
    std::lock_guard lock(m_readMutex);
    m_output = fromChild[0];
    m_splitter.Clear();
    return true;
}

bool ChildProcess::LeaderEnded() {
    if (m_reaped) {
        return true;
    }
    // Looked at without reaping: the ended child keeps its process number, and with it the
    // number of its group, until Terminate has signalled the group.
    siginfo_t info{};
    int result;
    do {
        result = ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result < 0 && errno == EINTR);
    // ECHILD: someone else reaped it; ended all the same.
    return result < 0 || info.si_pid == m_pid;
}

bool ChildProcess::IsRunning() {
    std::lock_guard lock(m_stateMutex);
    return !LeaderEnded();
}

std::size_t ChildProcess::ReadLines(std::vector<std::string>& lines) {
    std::lock_guard lock(m_readMutex);
    std::size_t count = 0;
    if (m_output < 0) {
        return count;
    }
    char chunk[65536];
    std::size_t taken = 0;
    for (;;) {
        const ssize_t got = ::read(m_output, chunk, sizeof chunk);
        if (got > 0) {
            count += m_splitter.Feed(std::string_view(chunk, static_cast<std::size_t>(got)), lines);
            taken += static_cast<std::size_t>(got);
            // All there was, or as much as one call takes: a child that writes faster than the
            // caller reads must not keep it here, nor fill its memory. The rest waits in the pipe
            // for the next call.
            if (static_cast<std::size_t>(got) < sizeof chunk || taken >= kReadBudgetBytes) {
                break;
            }
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        // The end of the output, or a read error that ends it just the same: the child's last
        // words without a line end are kept, not lost.
        CloseOutput();
        count += m_splitter.Finish(lines);
        break;
    }
    return count;
}

bool ChildProcess::OutputEnded() {
    std::lock_guard lock(m_readMutex);
    return m_output < 0;
}

bool ChildProcess::MidLine() {
    std::lock_guard lock(m_readMutex);
    return m_splitter.MidLine();
}

bool ChildProcess::WaitForOutput(std::chrono::milliseconds timeout) {
    int fd;
    {
        std::lock_guard lock(m_readMutex);
        if (m_output < 0) {
            return true;
        }
        fd = m_output;
    }
    // Polled without the lock so that a reader on another thread is not held up; the descriptor
    // stays open until Terminate, which must not overlap with reading.
    pollfd wanted{fd, POLLIN, 0};
    const std::uint64_t deadline = TickCount64() + static_cast<std::uint64_t>(timeout.count());
    for (;;) {
        const std::uint64_t now = TickCount64();
        const int left = now >= deadline ? 0 : static_cast<int>(deadline - now);
        const int ready = ::poll(&wanted, 1, left);
        if (ready >= 0 || errno != EINTR) {
            return ready > 0;
        }
    }
}

bool ChildProcess::Write(std::string_view data) {
    std::lock_guard lock(m_writeMutex);
    if (m_input < 0) {
        return false;
    }
    while (!data.empty()) {
        const ssize_t put = ::write(m_input, data.data(), data.size());
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;  // EPIPE: the child has ended or closed its input
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

void ChildProcess::Terminate(std::chrono::milliseconds grace) {
    {
        std::lock_guard lock(m_stateMutex);
        if (!m_reaped) {
            // The child leads its own process group (see Start). The group is signalled whether
            // or not the child still runs: a helper it started may outlive it and hold its output.
            // Until the child is reaped below, the group's number cannot pass to another group.
            ::kill(-m_pid, SIGTERM);
            const std::uint64_t deadline = TickCount64() + static_cast<std::uint64_t>(grace.count());
            while (!LeaderEnded() && TickCount64() < deadline) {
                SleepMs(1);
            }
            ::kill(-m_pid, SIGKILL);
            int status = 0;
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            m_reaped = true;
        }
    }
    // Only now: a writer blocked on a full pipe holds the write lock until the child is gone.
    CloseInput();
    std::lock_guard lock(m_readMutex);
    CloseOutput();
    m_splitter.Clear();
}

void ChildProcess::CloseInput() {
    std::lock_guard lock(m_writeMutex);
    CloseFd(m_input);
}

void ChildProcess::CloseOutput() { CloseFd(m_output); }

}  // namespace platform
