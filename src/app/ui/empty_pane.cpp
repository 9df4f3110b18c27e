#include "app/ui/empty_pane.h"

#include <QLabel>

#include "platform/qt/gbk_qstring.h"

EmptyPane::EmptyPane(unsigned id, const char* caption, QWidget* parent) : QDockWidget(parent), m_id(id) {
    setObjectName(QStringLiteral("pane%1").arg(id));
    setWindowTitle(platform::GbkToQString(caption));
    // 本窗口的内容将在后续版本中提供。
    auto* label = new QLabel(platform::GbkToQString("\xB1\xBE\xB4\xB0\xBF\xDA\xB5\xC4\xC4\xDA\xC8\xDD\xBD\xAB\xD4\xDA"
                                                    "\xBA\xF3\xD0\xF8\xB0\xE6\xB1\xBE\xD6\xD0\xCC\xE1\xB9\xA9\xA1\xA3"),
                             this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setEnabled(false);
    setWidget(label);
    platform::MainBus().Attach(*this);
}

EmptyPane::~EmptyPane() { platform::MainBus().Detach(*this); }

void EmptyPane::SetContents(QWidget* contents, platform::MessageTarget* handler) {
    setWidget(contents);
    m_handler = handler;
}

platform::LResult EmptyPane::OnMessage(platform::Message& message) {
    ++m_received;
    return m_handler ? m_handler->OnMessage(message) : 0;
}
