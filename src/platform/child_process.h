#pragma once
// A child process on pipes: the program writes the child's standard input and reads its standard
// output and standard error (merged, as engines print their complaints on either) as text lines.
//
// The child is started from an argument vector, never through a shell. Its working folder is set
// in the child only, so other threads never see the program's own folder change. The pipes are
// close-on-exec, so no other child inherits them. Reading never blocks. Writing to a child that
// has ended fails with false: SIGPIPE is ignored process-wide from the first start on. The child
// is always reaped, by Terminate or by the destructor, and its whole process group ended with it.
//
// Reading and writing may happen on two different threads at once; Start and Terminate must not
// overlap with either.
#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_splitter.h"
#include "platform/timings.h"

namespace platform {

enum class ChildPriority {
    Normal,
    Low,  // the lowest scheduling priority: engines search without slowing the windows down
};

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Terminates a child that still runs.
    ~ChildProcess();

    // argv[0] is the program's path (a relative path is taken from the caller's working folder,
    // not from workingFolder); workingFolder empty keeps the caller's. A child that still runs is
    // terminated first. False, with Error() telling why, when the pipes or the process could not
    // be created (no such program, not executable, no such folder).
    bool Start(const std::vector<std::string>& argv, const std::string& workingFolder = {},
               ChildPriority priority = ChildPriority::Normal);
    const std::string& Error() const { return m_error; }
    pid_t Pid() const { return m_pid; }

    // False once the child has ended. It is not reaped here: Terminate still ends the helpers it
    // may have left in its process group.
    bool IsRunning();

    // The longest line handed out. Far beyond any line a real engine writes (its longest, a
    // principal variation or an option list, is a few kilobytes), yet a child that writes without
    // ever ending a line holds at most this much memory here.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

    // The most one ReadLines call takes from the pipe.
    static constexpr std::size_t kReadBudgetBytes = std::size_t{1} << 20;

    // Reads what the child has written so far (at most kReadBudgetBytes), without blocking, and
    // appends the complete lines to lines (as LineSplitter cuts them: LF or CR LF, empty lines
    // kept, nothing lost below kMaxLineBytes; a longer line is cut to its first kMaxLineBytes
    // bytes); returns how many it appended. When the child's output ends, the text after the last
    // LF is the last line.
    std::size_t ReadLines(std::vector<std::string>& lines);
    // True once ReadLines has met the end of the child's output (it exited or closed it); every
    // line has then been handed out.
    bool OutputEnded();
    // The child is in the middle of a line: ReadLines has taken the start of one but not its end.
    bool MidLine();
    // Waits up to timeout for output to read or for its end; true when either is there (at once
    // when no child runs).
    bool WaitForOutput(std::chrono::milliseconds timeout);

    // Writes all of data to the child's input; false when the child has ended or closed its
    // input, or when no child was started.
    bool Write(std::string_view data);

    // Asks the child's process group to end (SIGTERM), waits up to grace for the child to end,
    // kills what is left of the group (the child and any helper that outlived it), reaps the
    // child and closes the pipes.
    void Terminate(std::chrono::milliseconds grace = platformTimings().childTerminateGrace);

private:
    bool LeaderEnded();  // caller holds m_stateMutex
    void CloseInput();
    void CloseOutput();

    std::mutex m_stateMutex;  // m_pid and m_reaped
    pid_t m_pid = -1;
    bool m_reaped = true;

    std::mutex m_writeMutex;
    int m_input = -1;  // our end of the child's standard input

    std::mutex m_readMutex;
    int m_output = -1;  // our end of the child's standard output and error
    LineSplitter m_splitter{kMaxLineBytes};

    std::string m_error;
};

}  // namespace platform
