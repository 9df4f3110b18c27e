#include "app/ui/game_verdict_display.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QStatusBar>

#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {

// The verdict stands on the text's first line ("红方胜利！黑方被将死！"); the score and time
// summary follows on the next ones.
QString FirstLine(const QString& text) {
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty()) return line.trimmed();
    return {};
}

// A pane that asks for its whole text's room and, given less by a narrow window, ends the text in
// "…" inside its frame rather than running past the status bar's edge.
class ElidingLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override {
        const QMargins margins = contentsMargins();
        return {fontMetrics().horizontalAdvance(text().left(3) + QChar(0x2026)) + margins.left() + margins.right(),
                QLabel::minimumSizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect room = contentsRect();
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

}  // namespace

GameVerdictDisplay::GameVerdictDisplay(QMainWindow& frame)
    : QObject(&frame), m_frame(frame), m_label(new ElidingLabel(frame.statusBar())) {
    m_label->setObjectName("GameVerdict");
    m_label->setFrameShape(QFrame::Panel);
    m_label->setFrameShadow(QFrame::Sunken);
    m_label->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; padding: 0 6px; }"));
    m_label->hide();
    m_frame.statusBar()->addPermanentWidget(m_label);
    m_frame.installEventFilter(this);
    platform::MainBus().Attach(*this);
}

GameVerdictDisplay::~GameVerdictDisplay() {
    platform::MainBus().Detach(*this);
    m_frame.removeEventFilter(this);
}

void GameVerdictDisplay::Show(const std::string& gbkVerdict) {
    const QString whole = platform::GbkToQString(gbkVerdict).trimmed();
    const QString verdict = FirstLine(whole);
    if (verdict.isEmpty()) return Clear();
    if (m_verdict.isEmpty()) m_baseTitle = m_frame.windowTitle();
    m_verdict = verdict;
    m_label->setText(m_verdict);
    m_label->setToolTip(whole);
    m_label->show();
    Retitle();
}

void GameVerdictDisplay::Clear() {
    if (m_verdict.isEmpty()) return;
    m_verdict.clear();
    m_label->clear();
    m_label->setToolTip({});
    m_label->hide();
    Retitle();
}

QString GameVerdictDisplay::Prefix() const {
    return m_verdict.isEmpty() ? QString() : m_verdict + QStringLiteral(" - ");
}

QString GameVerdictDisplay::TitleWithVerdict() const {
    // A title that already opens with the verdict (a LAN game's status says the same words) is
    // not given them twice.
    return m_baseTitle.startsWith(Prefix()) ? m_baseTitle : Prefix() + m_baseTitle;
}

void GameVerdictDisplay::Retitle() {
    m_retitling = true;
    m_frame.setWindowTitle(TitleWithVerdict());
    m_retitling = false;
}

bool GameVerdictDisplay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_frame && event->type() == QEvent::WindowTitleChange && !m_retitling && !m_verdict.isEmpty() &&
        m_frame.windowTitle() != TitleWithVerdict()) {
        m_baseTitle = m_frame.windowTitle();
        Retitle();
    }
    return false;
}

platform::LResult GameVerdictDisplay::OnMessage(platform::Message& message) {
    if (message.id != platform::UM_GAMEVERDICT) return 0;
    if (const auto* text = std::any_cast<std::string>(&message.payload)) Show(*text);
    return 0;
}
