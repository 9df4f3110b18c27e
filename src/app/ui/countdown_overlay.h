#pragma once
// The countdown over the board during online games: two digits from the digit strip on its
// background, and the other side's draw offer under them while the caption asks for it. It only
// paints and answers; the frame starts it, counts it down and hides it.
#include <QImage>
#include <QWidget>

#include "platform/messages.h"

class CountdownOverlay : public QWidget, public platform::MessageTarget {
public:
    // Pictures from res/ in the program folder.
    CountdownOverlay();
    ~CountdownOverlay() override;

    // UM_COUNTDOWN_SET repaints while visible; UM_COUNTDOWN_GET answers the number.
    platform::LResult OnMessage(platform::Message& message) override;
    // The overlay's picture for the current number and caption (80 x 60).
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_background;  // 80 x 60
    QImage m_digits;      // 320 x 50: "0" to "9", 32 pixels each
};

extern CountdownOverlay* g_hCountdownWnd;
