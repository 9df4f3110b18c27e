#include "app/ui/busy_window.h"

#include <QPainter>

#include <chrono>

#include "platform/window_messages.h"

CRunWaitWnd* g_pRunWaitWnd = nullptr;

namespace {

constexpr QRgb kMagenta = 0xFFFF00FF;  // the colour key: shows what lies below

// The gradient's colour for a pixel row of the inner area.
QColor GradientColour(int row, int height) {
    const int i = row * 63 / height;
    return QColor(255 - i / 3, 255 - i / 3, 255 - i / 5);
}

}  // namespace

CRunWaitWnd::CRunWaitWnd()
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      m_picture(BusyAnimation::kWidth, BusyAnimation::kHeight, QImage::Format_ARGB32) {
    setObjectName("RunWaitWnd");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(128 / 255.0);
    resize(BusyAnimation::kWidth, BusyAnimation::kHeight);
    PaintBackground();
    platform::MainBus().Attach(*this);
    g_pRunWaitWnd = this;
    m_thread = std::thread([this] { Animate(); });
}

CRunWaitWnd::~CRunWaitWnd() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    m_thread.join();
    platform::MainBus().Detach(*this);
    if (g_pRunWaitWnd == this) g_pRunWaitWnd = nullptr;
}

void CRunWaitWnd::Animate() {
    std::unique_lock lock(m_mutex);
    while (!m_stop.wait_for(lock, std::chrono::milliseconds(300), [this] { return m_stopping; }))
        platform::MainBus().Post(this, platform::UM_RUNWAIT_TICK);
}

void CRunWaitWnd::PaintBackground() {
    m_picture.fill(kMagenta);
    QPainter p(&m_picture);
    const QRect all(0, 0, BusyAnimation::kWidth, BusyAnimation::kHeight);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(all.adjusted(0, 0, -1, -1), 2.5, 2.5);
    const QRect frame = all.adjusted(1, 1, -1, -1);
    p.fillRect(frame.left(), frame.top(), 3, frame.height(), QColor(250, 196, 88));
    p.fillRect(frame.right() - 2, frame.top(), 3, frame.height(), QColor(251, 202, 106));
    p.fillRect(frame.left(), frame.top(), frame.width(), 2, QColor(252, 210, 121));
    p.fillRect(frame.left(), frame.bottom() - 1, frame.width(), 2, QColor(229, 151, 0));
    const QRect inner = all.adjusted(2, 2, -2, -2);
    for (int row = 0; row < inner.height(); ++row)
        p.fillRect(inner.left(), inner.top() + row, inner.width(), 1, GradientColour(row, inner.height()));
}

void CRunWaitWnd::PaintGradientCell(int x, int y) {
    const QRect inner(2, 2, BusyAnimation::kWidth - 4, BusyAnimation::kHeight - 4);
    QPainter p(&m_picture);
    for (int row = y; row < y + 10; ++row)
        p.fillRect(QRect(x, row, 10, 1).intersected(inner), GradientColour(row - inner.top(), inner.height()));
}

platform::LResult CRunWaitWnd::OnMessage(platform::Message& message) {
    if (message.id != platform::UM_RUNWAIT_TICK) return 0;
    const BusyTick tick = m_animation.Tick();
    {
        QPainter p(&m_picture);
        const QColor fills[3] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
        for (int i = 0; i < 3; ++i) {
            const QRect square(tick.squaresX + 10 * i, BusyAnimation::kSquaresY, 10, 10);
            p.fillRect(square, fills[i]);
            p.setPen(QColor(0, 255, 0));
            p.drawRect(square.adjusted(0, 0, -1, -1));
        }
    }
    if (tick.trailX >= 0) PaintGradientCell(tick.trailX, BusyAnimation::kSquaresY);
    if (isVisible()) update();
    return 0;
}

void CRunWaitWnd::paintEvent(QPaintEvent*) {
    QImage shown = m_picture;
    // The colour key becomes transparent, as the layered window showed it.
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (line[x] == kMagenta) line[x] = 0;
    }
    QPainter(this).drawImage(0, 0, shown);
}
