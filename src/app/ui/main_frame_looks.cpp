// The looks: the palette of each application look.
#include "app/ui/main_frame.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

#include "app/ui/command_icons.h"
#include "app/ui/look_style.h"
#include "app/workspace_store.h"
#include "platform/command_ids.h"

namespace {

constexpr const char* kLookKey = "ApplicationLook";

// Disabled text halfway between the text and the window colour: readable, yet plainly not
// available, on the light looks and on the dark one alike.
QColor DisabledText(const QColor& text, const QColor& window) {
    return QColor((text.red() + window.red()) / 2, (text.green() + window.green()) / 2,
                  (text.blue() + window.blue()) / 2);
}

// The look of a style id: the window palette of the blue, black, silver and plain styles.
QPalette LookPalette(int id) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    QPalette palette = fusion->standardPalette();
    auto tint = [&](QColor window, QColor base, QColor text, QColor button) {
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::AlternateBase, window);
        palette.setColor(QPalette::Button, button);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, text);
    };
    switch (id) {
        case platform::ID_LOOK_BLUE:
            tint(QColor(214, 227, 242), QColor(255, 255, 255), QColor(20, 30, 60), QColor(200, 218, 240));
            break;
        case platform::ID_LOOK_BLACK:
            tint(QColor(60, 60, 64), QColor(40, 40, 44), QColor(235, 235, 235), QColor(72, 72, 78));
            break;
        case platform::ID_LOOK_SILVER:
            tint(QColor(225, 228, 232), QColor(255, 255, 255), QColor(30, 30, 30), QColor(210, 214, 220));
            break;
        default:
            break;
    }
    // Every look greys what is not available, the plain one included.
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, DisabledText(palette.color(QPalette::Active, role), window));
    // Greyed menu texts are drawn over a copy in the light colour, one pixel down and right; on
    // the dark look that copy outshone the enabled items.
    palette.setColor(QPalette::Disabled, QPalette::Light, window);
    return palette;
}

}  // namespace

void CMainFrame::ApplyLook(int id) {
    constexpr int kFirstLook = platform::ID_LOOK_BLUE, kLastLook = platform::ID_LOOK_WIN7;
    if (id < kFirstLook || id > kLastLook) id = kFirstLook;
    m_look = id;
    qApp->setStyle(new LookStyle);
    qApp->setPalette(LookPalette(id));
    UseDarkIconTheme(id == platform::ID_LOOK_BLACK);
    m_store.SetInt(kLookKey, id);
}

int CMainFrame::StoredLook() const { return m_store.GetInt(kLookKey, platform::ID_LOOK_BLUE); }
