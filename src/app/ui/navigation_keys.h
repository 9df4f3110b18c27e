#pragma once
// Up and Down, on their release, step back and forward through the game wherever the focus
// stands on something without its own use for them: the frame itself, the board, a pane's label
// or button. Lists, text boxes, combo and spin boxes take their arrows first; a key they took is
// not a step. The four navigation commands get their keyboard shortcuts, shown in the menu with
// the arrows.
#include <QObject>

class QAction;
class QMainWindow;
class CChessView;

class NavigationKeys : public QObject {
public:
    NavigationKeys(QMainWindow& frame, CChessView& view);
    ~NavigationKeys() override;

    // Ctrl+S, Ctrl+U, Ctrl+R and Ctrl+E on first, previous, next and last; the arrows shown beside
    // previous and next.
    static void GiveShortcuts(QAction* first, QAction* previous, QAction* next, QAction* last);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The frame, or one of its panes floating in a window of its own.
    bool IsFramesWindow(const QObject* object) const;

    QMainWindow& m_frame;
    CChessView& m_view;
    int m_unusedPress = 0;  // the arrow whose press no widget took, until its release
};
