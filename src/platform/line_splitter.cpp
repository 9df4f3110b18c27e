#include "platform/line_splitter.h"

#include <utility>

namespace platform {

std::size_t LineSplitter::Feed(std::string_view bytes, std::vector<std::string>& lines) {
    std::size_t count = 0;
    for (;;) {
        const std::size_t lf = bytes.find('\n');
        Keep(bytes.substr(0, lf));
        if (lf == std::string_view::npos) {
            return count;
        }
        HandOut(lines);
        ++count;
        bytes.remove_prefix(lf + 1);
    }
}

std::size_t LineSplitter::Finish(std::vector<std::string>& lines) {
    if (m_pending.empty()) {
        return 0;
    }
    HandOut(lines);
    return 1;
}

void LineSplitter::Clear() {
    m_pending.clear();
    m_cut = false;
}

void LineSplitter::Keep(std::string_view part) {
    const std::size_t room = m_maxLineBytes - m_pending.size();
    if (part.size() > room) {
        part = part.substr(0, room);
        m_cut = true;
    }
    m_pending.append(part);
}

void LineSplitter::HandOut(std::vector<std::string>& lines) {
    // The CR of a CR LF; a cut line's last kept byte is text, whatever it is.
    if (!m_cut && !m_pending.empty() && m_pending.back() == '\r') {
        m_pending.pop_back();
    }
    lines.push_back(std::move(m_pending));
    Clear();
}

}  // namespace platform
