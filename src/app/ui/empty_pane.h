#pragma once
// A docking pane of the main frame. Its contents come with their own part of the program and
// take the messages sent to the pane; until they are there it docks, tabs, shows and hides like
// the finished panes and says plainly that it has nothing to show yet.
#include <QDockWidget>

#include "platform/messages.h"

struct PaneSpecView;

class EmptyPane : public QDockWidget, public platform::MessageTarget {
public:
    // caption is GBK; the object name is "pane<id>" (the layout store knows the pane by it).
    EmptyPane(unsigned id, const char* caption, QWidget* parent);
    ~EmptyPane() override;

    unsigned Id() const { return m_id; }
    // Puts the pane's contents in place of the notice; handler takes the pane's messages from
    // now on (it may be null).
    void SetContents(QWidget* contents, platform::MessageTarget* handler);
    platform::MessageTarget* Handler() const { return m_handler; }
    // The messages the pane has received, by number, for its later contents (and for tests).
    int ReceivedCount() const { return m_received; }
    platform::LResult OnMessage(platform::Message& message) override;

private:
    unsigned m_id;
    int m_received = 0;
    platform::MessageTarget* m_handler = nullptr;
};
