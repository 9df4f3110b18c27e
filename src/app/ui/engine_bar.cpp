#include "app/ui/engine_bar.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/ui/rich_edit_ext.h"
#include "base/shared_words.h"
#include "engine/engine_text_log.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {
// A day of verbose engines would otherwise grow the box without end; the oldest lines go first.
constexpr int kMaxLines = 20000;
}  // namespace

CEngineBar::CEngineBar(QWidget* parent) : QWidget(parent), m_edit(new CRichEditCtrlExt(this)) {
    setObjectName("EngineBar");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_edit);
    m_edit->setObjectName("engineText");
    m_edit->setFrameShadow(QFrame::Sunken);
    m_edit->setAcceptRichText(false);
    m_edit->setLineWrapMode(QTextEdit::WidgetWidth);
    m_edit->document()->setMaximumBlockCount(kMaxLines);
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPointSize(10);
    font.setBold(false);
    m_edit->setFont(font);
    m_edit->setTextColor(Qt::black);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, QColor(204, 255, 204));
    palette.setColor(QPalette::Text, Qt::black);
    m_edit->setPalette(palette);
}

platform::LResult CEngineBar::OnMessage(platform::Message& message) {
    if (message.id != platform::UM_ENGINETEXT) return 0;
    if (!isVisible() || g_bPauseEngineText) return 0;
    const auto* waiting = std::any_cast<EngineTextLines>(&message.payload);
    if (waiting == nullptr) return 0;
    std::string text;
    for (const std::string& line : *waiting) text += EngineTextToAppend(static_cast<int>(message.lparam), line);
    // The box holds lines; its own paragraph ends stand for the CR LF.
    if (text.size() >= 2) text.resize(text.size() - 2);
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lines += text[i];
    }
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    if (!m_edit->document()->isEmpty()) cursor.insertBlock();
    cursor.insertText(platform::GbkToQString(lines));
    m_edit->verticalScrollBar()->setValue(m_edit->verticalScrollBar()->maximum());
    return 0;
}
