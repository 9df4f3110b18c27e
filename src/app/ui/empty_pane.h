#pragma once
// A dock for a pane whose contents come with their own part of the program: it docks, tabs,
// shows and hides, receives the pane's messages and hands them to the contents once they are in
// place; until then it says plainly that it has nothing to show yet.
#include <QDockWidget>

#include "platform/messages.h"

struct PaneSpecView;

class EmptyPane : public QDockWidget, public platform::MessageTarget {
public:
    // caption is GBK; the object name is "pane<id>" (the layout store knows the pane by it).
    EmptyPane(unsigned id, const char* caption, QWidget* parent);
    ~EmptyPane() override;

    unsigned Id() const { return m_id; }
    // The messages the pane has received, by number, for its later contents (and for tests).
    int ReceivedCount() const { return m_received; }
    platform::LResult OnMessage(platform::Message& message) override;
    // Puts the pane's finished contents in place of the notice; its messages go to `handler`.
    void SetContents(QWidget* contents, platform::MessageTarget* handler);

    // The height the pane asks for as its own when the window's height is shared out among the
    // panes of its column; the contents' own hint when they ask for more.
    void SetUsableHeight(int height) { m_usableHeight = height; }
    QSize sizeHint() const override;

private:
    unsigned m_id;
    int m_received = 0;
    int m_usableHeight = 0;
    platform::MessageTarget* m_handler = nullptr;
};
