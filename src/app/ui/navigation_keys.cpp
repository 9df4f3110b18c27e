#include "app/ui/navigation_keys.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMainWindow>

#include "view/ui/chess_view.h"

namespace {

int StepOf(int key) { return key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0; }

bool IsPlainArrow(const QKeyEvent& key) {
    return StepOf(key.key()) != 0 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

NavigationKeys::NavigationKeys(QMainWindow& frame, CChessView& view) : QObject(&frame), m_frame(frame), m_view(view) {
    // Installed on the application: a key no widget took travels up to its window, where a
    // filter on the frame alone would not see the panes that float in windows of their own.
    qApp->installEventFilter(this);
}

NavigationKeys::~NavigationKeys() { qApp->removeEventFilter(this); }

bool NavigationKeys::IsFramesWindow(const QObject* object) const {
    if (object == &m_frame) return true;
    const auto* dock = qobject_cast<const QDockWidget*>(object);
    return dock && dock->isWindow() && dock->parentWidget() == &m_frame;
}

bool NavigationKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!IsPlainArrow(*key) || key->isAutoRepeat()) return false;
    if (type == QEvent::KeyPress) {
        // The press starts with the widget that has the focus and reaches the window only when
        // every widget on its way left it.
        QWidget* focus = QApplication::focusWidget();
        if (watched == focus || (!focus && IsFramesWindow(watched))) m_unusedPress = 0;
        if (IsFramesWindow(watched)) m_unusedPress = key->key();
        return false;
    }
    if (!IsFramesWindow(watched) || m_unusedPress != key->key()) return false;
    m_unusedPress = 0;
    m_view.StepThroughGame(StepOf(key->key()));
    return true;
}
