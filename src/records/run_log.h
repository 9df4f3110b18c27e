#pragma once
// The progress log of a sorter or converter run: the whole text so far and the percent done,
// handed to whoever shows them (a dialog sends the text to its window and posts the percent).
#include <atomic>
#include <functional>
#include <string>

namespace records {

struct RunReport {
    std::function<void(const std::string& log)> showLog;  // GBK text, CR LF line ends
    std::function<void(int percent)> showPercent;
    // Asked before each file; true ends the run there.
    std::function<bool()> stopRequested;
};

// The stop test a tool's dialog gives its run: its own stop flag, the program shutting down, or
// the control thread quitting.
std::function<bool()> StopWithProgram(const std::atomic<bool>& stopFlag);

class RunLog {
public:
    explicit RunLog(const RunReport& report) : m_report(report) {}

    void Append(const std::string& text) { m_text += text; }
    // Appends a printf-style line part with one to four numbers.
    void AppendCounts(const char* format, int a, int b = 0, int c = 0, int d = 0);
    void Show() const;
    void ShowPercent(int done, int total) const;
    bool StopRequested() const { return m_report.stopRequested && m_report.stopRequested(); }
    const std::string& Text() const { return m_text; }

private:
    const RunReport& m_report;
    std::string m_text;
};

}  // namespace records
