#pragma once
// Up and Down, on their release, step back and forward through the game wherever the focus
// stands on something without its own use for them: the frame itself, the board, a pane's label
// or button. Lists, text boxes, combo and spin boxes take their arrows first; a key they took is
// not a step. (The Ctrl keys of the navigation commands are the frame's menu keys.)
#include <QObject>

class QMainWindow;
class CChessView;

class NavigationKeys : public QObject {
public:
    NavigationKeys(QMainWindow& frame, CChessView& view);
    ~NavigationKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The frame, or one of its panes floating in a window of its own.
    bool IsFramesWindow(const QObject* object) const;

    QMainWindow& m_frame;
    CChessView& m_view;
    int m_unusedPress = 0;  // the arrow whose press no widget took, until its release
};
