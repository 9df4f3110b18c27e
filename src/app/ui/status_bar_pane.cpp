#include "app/ui/status_bar_pane.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <utility>

StatusBarPane::StatusBarPane(int width, QString widestText, QWidget* parent)
    : QLabel(parent), m_width(width), m_widestText(std::move(widestText)) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    // The hints below give the width, so a font or style change widens the pane with its text. A
    // window too narrow for every text gives the panes no less than their given widths.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

int StatusBarPane::Width() const {
    if (m_widestText.isEmpty()) return m_width;
    // A framed label indents its text by half an 'x' of its font; as much is left after it.
    const int text = fontMetrics().horizontalAdvance(m_widestText) + fontMetrics().horizontalAdvance(QLatin1Char('x'));
    return std::max(m_width, text + 2 * frameWidth() + 2 * margin());
}

QSize StatusBarPane::sizeHint() const { return {Width(), QLabel::sizeHint().height()}; }

QSize StatusBarPane::minimumSizeHint() const { return {m_width, QLabel::minimumSizeHint().height()}; }

void StatusBarPane::SetText(const QString& text) {
    setText(text);
    ShowWholeTextAsToolTip();
}

// Inside the frame, less the half 'x' a framed label leaves before its text and as much after it.
QRect StatusBarPane::TextRoom() const {
    const int indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    return contentsRect().adjusted(indent, 0, -indent, 0);
}

QString StatusBarPane::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, TextRoom().width()));
}

void StatusBarPane::ShowWholeTextAsToolTip() { setToolTip(ShownText() == text() ? QString() : text()); }

void StatusBarPane::paintEvent(QPaintEvent* event) {
    const QString shown = ShownText();
    if (shown == text()) return QLabel::paintEvent(event);
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, TextRoom(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

void StatusBarPane::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    ShowWholeTextAsToolTip();
}
