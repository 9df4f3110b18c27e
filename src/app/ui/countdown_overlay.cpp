#include "app/ui/countdown_overlay.h"

#include <QPainter>

#include "app/countdown_state.h"
#include "app/ui/resource_images.h"
#include "base/shared_words.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

CountdownOverlay* g_hCountdownWnd = nullptr;

CountdownOverlay::CountdownOverlay()
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      m_background(LoadResourceImage("countdown_back.png")),
      m_digits(LoadResourceImage("countdown_digits.png")) {
    setObjectName("CountdownOverlay");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(96 / 255.0);
    resize(80, 60);
    g_nCountdown = kDrawOfferAnswerSeconds;
    platform::MainBus().Attach(*this);
    g_hCountdownWnd = this;
}

CountdownOverlay::~CountdownOverlay() {
    platform::MainBus().Detach(*this);
    if (g_hCountdownWnd == this) g_hCountdownWnd = nullptr;
}

platform::LResult CountdownOverlay::OnMessage(platform::Message& message) {
    if (message.id == platform::UM_COUNTDOWN_SET) {
        if (isVisible()) update();
        return 0;
    }
    if (message.id == platform::UM_COUNTDOWN_GET) return g_nCountdown;
    return 0;
}

QImage CountdownOverlay::Picture() const {
    QImage picture(80, 60, QImage::Format_ARGB32);
    picture.fill(0xFFFF00FF);
    QPainter p(&picture);
    p.drawImage(0, 0, m_background);
    const CountdownDigits cells = CountdownCells(g_nCountdown);
    p.drawImage(QPoint(8, 5), m_digits, QRect(cells.tens * 32, 0, 32, 50));
    p.drawImage(QPoint(40, 5), m_digits, QRect(cells.ones * 32, 0, 32, 50));
    if (g_nCountdownReason == 1) {
        QFont font("Arial");
        font.setPixelSize(12);
        font.setWeight(QFont::Normal);
        p.setFont(font);
        p.setPen(QColor(255, 0, 0));
        p.drawText(QRect(1, 20, 79, 40), Qt::AlignCenter, platform::GbkToQString("对方求和"));
    }
    return picture;
}

void CountdownOverlay::paintEvent(QPaintEvent*) {
    QImage shown = Picture();
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (line[x] == 0xFFFF00FF) line[x] = 0;
    }
    QPainter(this).drawImage(0, 0, shown);
}
