#pragma once
// A copy of the qorvel program started in a program folder of its own on a test's X server, its
// output kept in "output.txt" there; killed at the end of the test unless it has ended.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "xvfb_display.h"

class RunningCopy {
public:
    RunningCopy(const std::filesystem::path& folder, const std::string& display,
                std::vector<std::string> arguments = {}) {
        const std::string program = (folder / "qorvel").string();
        std::vector<std::string> args{program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "HOME=" + folder.string()};
        for (char** e = environ; *e; ++e) {
            const std::string_view entry(*e);
            if (!entry.starts_with("DISPLAY=") && !entry.starts_with("QT_QPA_PLATFORM=") && !entry.starts_with("HOME="))
                env.emplace_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = (folder / "output.txt").string();
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningCopy() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }

    // The exit status, or -1 when it has not ended in time.
    int WaitForExit() {
        int status = 0;
        const bool ended = XvfbDisplay::WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; });
        if (!ended) return -1;
        m_exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
};
