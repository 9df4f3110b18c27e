#pragma once
// One of the two clock displays on the board view: the clock's "HH:MM:SS" text in its colours,
// inside a sunken frame. The clock's text changes on the timer thread; the display reads it a few
// times a second on the GUI thread.
#include <QTimer>
#include <QWidget>

class CStaticTime;
struct ClockRect;

class ClockDisplay : public QWidget {
public:
    ClockDisplay(const CStaticTime& clock, QWidget* parent);

    // The display's rectangle in the parent's coordinates.
    void Place(const ClockRect& rect);
    QString ShownText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Poll();

    const CStaticTime& m_clock;
    QString m_text;
    QTimer m_poll;
};
