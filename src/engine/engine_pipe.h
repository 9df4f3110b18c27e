#pragma once
// One engine program running as a child process, with the pipes to its standard input and
// from its standard output and error. It knows nothing of protocols: it starts and ends the
// process and turns the engine's bytes into a queue of lines.

#include <chrono>
#include <deque>
#include <memory>
#include <string>

namespace platform {
class ChildProcess;
}

class CEnginePipe {
public:
    CEnginePipe();
    CEnginePipe(const CEnginePipe&) = delete;
    CEnginePipe& operator=(const CEnginePipe&) = delete;
    // Ends a process still running, so that no engine outlives its pipe.
    ~CEnginePipe();

    // Starts the file from an argument vector of its path alone, in the file's own folder.
    bool Start(const std::string& path);
    // Closes both pipe ends and ends the process (reaped, so no zombie stays behind).
    void Close();
    // After "quit": returns once the engine has ended or said "bye", or at deadline. What it
    // writes meanwhile is read and dropped.
    void AwaitExit(std::chrono::steady_clock::time_point deadline);
    // Reads what the engine has written so far without blocking, and returns the number of
    // queued lines. A broken pipe (the engine ended) closes the pipe and clears m_bRunning.
    int ReadLines();
    // Waits up to timeout for the engine to write (or end), returning as soon as it has; without
    // a process it sleeps the time.
    void WaitForOutput(std::chrono::milliseconds timeout);
    // Writes one line (the LF is added); false when the engine can no longer be written to.
    bool WriteLine(const std::string& line);
    // The engine is in the middle of writing a line: its start has been read, its end not yet.
    bool MidLine() const;

    bool m_bRunning = false;
    std::deque<std::string> m_lines;  // complete lines, never empty, oldest first

private:
    std::unique_ptr<platform::ChildProcess> m_process;
};
