#include "app/ui/link_board_notice.h"

#include <QStatusBar>

#include "base/shared_words.h"
#include "platform/qt/gbk_qstring.h"

namespace {

// The link ends on the control thread (a stop, a new game, a declined continuation), and a menu
// the user opens clears the bar's message as it closes: the notice looks at both at this pace.
constexpr int kWatchMs = 250;

}  // namespace

LinkBoardNotice::LinkBoardNotice(QStatusBar& bar) : QObject(&bar), m_bar(bar) {
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &LinkBoardNotice::Keep);
}

void LinkBoardNotice::Show(const std::string& gbkText) {
    if (!g_bLinkActive) return;
    m_text = platform::GbkToQString(gbkText);
    m_bar.showMessage(m_text);
    m_watch.start();
}

void LinkBoardNotice::Hide() {
    if (m_text.isEmpty()) return;
    m_watch.stop();
    if (m_bar.currentMessage() == m_text) m_bar.clearMessage();
    m_text.clear();
}

void LinkBoardNotice::Keep() {
    if (!g_bLinkActive)
        Hide();
    else if (m_bar.currentMessage() != m_text)
        m_bar.showMessage(m_text);
}
