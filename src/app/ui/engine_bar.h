#pragma once
// The engine output pane's contents: the lines the engines send, each under a heading naming the
// side whose engine wrote it, newest in view.
#include <QWidget>

#include "platform/messages.h"

class CRichEditCtrlExt;

class CEngineBar : public QWidget, public platform::MessageTarget {
public:
    explicit CEngineBar(QWidget* parent = nullptr);

    // UM_ENGINETEXT: wparam unused, lparam the side index (1 red, 0 black), the line as payload.
    platform::LResult OnMessage(platform::Message& message) override;
    CRichEditCtrlExt* Edit() const { return m_edit; }

private:
    CRichEditCtrlExt* m_edit;
};
