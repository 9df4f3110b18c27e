#include "view/ui/clock_display.h"

#include <QPainter>

#include "clock/time_ctrl.h"

namespace {

QColor FromRgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

ClockDisplay::ClockDisplay(const CStaticTime& clock, QWidget* parent) : QWidget(parent), m_clock(clock) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text = QString::fromStdString(m_clock.Text());
    connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
    m_poll.start(250);
}

void ClockDisplay::Place(const ClockRect& rect) {
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    Poll();
    update();
}

void ClockDisplay::Poll() {
    const QString text = QString::fromStdString(m_clock.Text());
    if (text == m_text) return;
    m_text = text;
    update();
}

void ClockDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FromRgb(m_clock.m_backColour));
    painter.setPen(FromRgb(m_clock.m_frameColour));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(FromRgb(m_clock.m_textColour));
    QFont font = painter.font();
    font.setStyleHint(QFont::Monospace);
    font.setFamily(QStringLiteral("monospace"));
    font.setPixelSize(std::max(8, height() - 6));
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
