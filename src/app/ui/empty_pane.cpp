#include "app/ui/empty_pane.h"

#include <QLabel>

#include "platform/qt/gbk_qstring.h"

EmptyPane::EmptyPane(unsigned id, const char* caption, QWidget* parent) : QDockWidget(parent), m_id(id) {
    setObjectName(QStringLiteral("pane%1").arg(id));
    setWindowTitle(platform::GbkToQString(caption));
    auto* label = new QLabel(platform::GbkToQString("本窗口的内容将在后续版本中提供。"), this);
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

QSize EmptyPane::sizeHint() const { return QDockWidget::sizeHint().expandedTo({0, m_usableHeight}); }
