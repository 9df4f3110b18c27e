#include "records/run_log.h"

#include "base/ctrl_states.h"
#include "base/shared_words.h"
#include "platform/format_text.h"

namespace records {

std::function<bool()> StopWithProgram(const std::atomic<bool>& stopFlag) {
    return [&stopFlag] { return stopFlag.load() || g_bQuit.load() != 0 || g_nCtrlState.load() == kStateQuit; };
}

void RunLog::AppendCounts(const char* format, int a, int b, int c, int d) {
    text_ += platform::FormatText(format, a, b, c, d);
}

void RunLog::Show() const {
    if (report_.showLog) report_.showLog(text_);
}

void RunLog::ShowPercent(int done, int total) const {
    if (report_.showPercent && total > 0) report_.showPercent(done * 100 / total);
}

}  // namespace records
