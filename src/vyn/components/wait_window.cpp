#include "vyn/components/wait_window.h"

#include <utility>

namespace vyn {

namespace {

TVDBWaitWindowMaker& Maker() {
    static TVDBWaitWindowMaker maker;
    return maker;
}

}  // namespace

void SetWaitWindowMaker(TVDBWaitWindowMaker maker) { Maker() = std::move(maker); }

std::unique_ptr<TVDBWaitWindow> MakeWaitWindow(const std::string& caption) {
    return Maker() ? Maker()(caption) : nullptr;
}

void TVDBDefaultWaitEvents::Before(const std::string& caption, bool quiet) {
    m_window.reset();
    if (!quiet) m_window = MakeWaitWindow(caption);
}

void TVDBDefaultWaitEvents::Progress(int percent, bool& continueFlag) {
    if (m_window) continueFlag = m_window->Progress(percent);
}

void TVDBDefaultWaitEvents::After() { m_window.reset(); }

}  // namespace vyn
