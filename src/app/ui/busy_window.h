#pragma once
// The busy window over the board: three small squares sweeping to and fro on a soft gradient,
// one step every 300 ms while it shows. Its animation thread only posts the ticks; the drawing
// happens on the GUI thread.
#include <QImage>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/busy_animation.h"
#include "platform/messages.h"

class CRunWaitWnd : public QWidget, public platform::MessageTarget {
public:
    CRunWaitWnd();
    ~CRunWaitWnd() override;  // ends the animation thread first

    platform::LResult OnMessage(platform::Message& message) override;
    // The window's picture as it stands (tests probe its pixels).
    const QImage& Picture() const { return m_picture; }
    const BusyAnimation& Animation() const { return m_animation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintBackground();
    void PaintGradientCell(int x, int y);
    void Animate();

    BusyAnimation m_animation;
    QImage m_picture;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::thread m_thread;
};

extern CRunWaitWnd* g_pRunWaitWnd;
