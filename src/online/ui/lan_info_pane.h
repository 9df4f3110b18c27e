#pragma once
// The LAN game's pane: a log of the chat and the other LAN texts above an input box, from which
// Ctrl+Enter sends the text to the peer.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "platform/messages.h"

class QPlainTextEdit;
class QSplitter;
class QTextEdit;

class CLanInfoBar : public QWidget, public platform::MessageTarget {
public:
    struct Services {
        std::function<bool()> connected;                        // a peer is connected
        std::function<bool(const std::string& text)> sendChat;  // sends the chat line (GBK)
        std::function<bool()> paused;                           // the frame's pause switch for LAN texts
        // The splitter's layout kept under its name between runs.
        std::function<std::optional<std::string>(const std::string& name)> loadLayout{};
        std::function<void(const std::string& name, const std::string& layout)> saveLayout{};
    };

    explicit CLanInfoBar(Services services, QWidget* parent = nullptr);
    ~CLanInfoBar() override;

    // UM_INFOTEXT with the text (GBK) as payload: appended to the log while the pane is shown.
    platform::LResult OnMessage(platform::Message& message) override;

    QTextEdit* Log() const { return m_log; }
    QPlainTextEdit* Input() const { return m_input; }
    QSplitter* Splitter() const { return m_splitter; }
    // Ctrl+Enter: the input goes to the peer and into the own log; true when it was sent.
    bool SendInput();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A text for the log: shown at its end unless the pause switch is on; 0 while hidden.
    int ShowInfoText(const std::string& text);
    void Append(const std::string& text);

    Services m_services;
    QSplitter* m_splitter = nullptr;
    QTextEdit* m_log = nullptr;
    QPlainTextEdit* m_input = nullptr;
};
