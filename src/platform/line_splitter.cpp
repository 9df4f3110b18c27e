#include "platform/line_splitter.h"

#include <algorithm>

namespace platform {

std::size_t LineSplitter::Feed(std::string_view bytes, std::vector<std::string>& lines) {
    pending_.append(bytes);
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        // A long line arriving in many pieces is scanned once, not once per piece.
        const std::size_t lf = pending_.find('\n', std::max(start, scanned_));
        if (lf == std::string::npos) {
            break;
        }
        std::size_t end = lf;
        if (end > start && pending_[end - 1] == '\r') {
            --end;
        }
        lines.emplace_back(pending_, start, end - start);
        ++count;
        start = lf + 1;
    }
    pending_.erase(0, start);
    scanned_ = pending_.size();
    return count;
}

std::size_t LineSplitter::Finish(std::vector<std::string>& lines) {
    if (pending_.empty()) {
        return 0;
    }
    if (pending_.back() == '\r') {
        pending_.pop_back();
    }
    lines.push_back(std::move(pending_));
    Clear();
    return 1;
}

void LineSplitter::Clear() {
    pending_.clear();
    scanned_ = 0;
}

}  // namespace platform
