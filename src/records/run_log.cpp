#include "records/run_log.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "platform/format_text.h"

namespace records {

std::function<bool()> StopWithProgram(const std::atomic<bool>& stopFlag) {
    return [&stopFlag] { return stopFlag.load() || g_bQuit.load() != 0 || g_nCtrlState.load() == kStateQuit; };
}

void RunLog::AppendCounts(const char* format, int a, int b, int c, int d) {
    m_text += platform::FormatText(format, a, b, c, d);
}

void RunLog::Show() const {
    if (m_report.showLog) m_report.showLog(m_text);
}

void RunLog::ShowPercent(int done, int total) const {
    if (m_report.showPercent && total > 0) m_report.showPercent(done * 100 / total);
}

}  // namespace records
