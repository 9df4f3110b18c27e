#include "online/ui/lan_info_pane.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>
#include <any>

#include "online/lan_texts.h"
#include "platform/codepage.h"
#include "platform/format_text.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"

namespace {

constexpr const char* kInputHint = "快捷键CTRL+ENTER发送文本!";
constexpr int kLogHeight = 230;
constexpr const char* kSplitName = "LanInfoSplit";
constexpr std::size_t kInputBytes = 256;

}  // namespace

CLanInfoBar::CLanInfoBar(Services services, QWidget* parent) : QWidget(parent), m_services(std::move(services)) {
    setObjectName("LanInfoBar");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(kSplitName);
    layout->addWidget(m_splitter);

    m_log = new QTextEdit(m_splitter);
    m_log->setObjectName("LanLog");
    m_log->setReadOnly(true);
    m_log->setFrameShadow(QFrame::Sunken);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setFont(QFont("MS Shell Dlg", 10));
    m_log->setStyleSheet("QTextEdit { background-color: rgb(204, 255, 204); color: black; }");

    m_input = new QPlainTextEdit(m_splitter);
    m_input->setObjectName("LanInput");
    m_input->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_input->setPlainText(platform::GbkToQString(kInputHint));
    m_input->resize(160, 35);
    m_input->installEventFilter(this);
    m_splitter->setSizes({kLogHeight, 35});
    if (m_services.loadLayout) {
        if (const auto split = m_services.loadLayout(kSplitName))
            m_splitter->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(*split)));
    }
}

CLanInfoBar::~CLanInfoBar() {
    if (m_services.saveLayout) m_services.saveLayout(kSplitName, m_splitter->saveState().toBase64().toStdString());
}

platform::LResult CLanInfoBar::OnMessage(platform::Message& message) {
    if (message.id != platform::UM_INFOTEXT) return 0;
    const auto* text = std::any_cast<std::string>(&message.payload);
    return ShowInfoText(text ? *text : std::string());
}

int CLanInfoBar::ShowInfoText(const std::string& text) {
    if (!isVisible()) return 0;
    if (!text.empty() && (!m_services.paused || !m_services.paused())) Append(text);
    return 1;
}

void CLanInfoBar::Append(const std::string& text) {
    QTextCursor cursor = m_log->textCursor();
    cursor.movePosition(QTextCursor::End);
    // The texts carry their own CR LF line ends.
    QString shown = platform::GbkToQString(text);
    shown.replace("\r\n", "\n");
    cursor.insertText(shown);
    m_log->setTextCursor(cursor);
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

bool CLanInfoBar::SendInput() {
    if (!m_services.connected || !m_services.connected()) return false;
    std::string text = platform::QStringToGbk(m_input->toPlainText());
    text.resize(platform::GbkPrefixLength(text, kInputBytes));
    // The box breaks lines with LF; the peer reads CR LF (as "<br>" on the wire).
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    // As the session's texts arrive, so that the pause switch holds back the own lines too.
    ShowInfoText(platform::FormatText(online::kLanYouSay, crlf.c_str()));
    if (m_services.sendChat) m_services.sendChat(crlf);
    m_input->clear();
    return true;
}

bool CLanInfoBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            SendInput();
            return true;  // the key never reaches the box, sent or not
        }
    }
    return QWidget::eventFilter(watched, event);
}
