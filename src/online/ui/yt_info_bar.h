#pragma once
// The platform information pane: the players of the user's table in a small grid above a log
// of the server's texts. UM_INFOTEXT brings a line for the log and the rows as they were when the
// status changed; while the pane is hidden it ignores them, and while the frame pauses the
// platform's texts only the grid follows.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "platform/messages.h"

class QSplitter;
class QTableView;
class QTextEdit;
class PlayerInfoModel;

class CYTInfoBar : public QWidget, public platform::MessageTarget {
public:
    struct Services {
        std::function<bool()> paused;  // the frame's pause switch for the platform's texts
        std::function<std::optional<std::string>(const std::string& name)> loadLayout;
        std::function<void(const std::string& name, const std::string& layout)> saveLayout;
    };

    explicit CYTInfoBar(Services services = {}, QWidget* parent = nullptr);
    ~CYTInfoBar() override;

    platform::LResult OnMessage(platform::Message& message) override;

    QTableView* Grid() const { return m_grid; }
    QTextEdit* Log() const { return m_log; }

private:
    Services m_services;
    QSplitter* m_splitter = nullptr;
    QTableView* m_grid = nullptr;
    PlayerInfoModel* m_model = nullptr;
    QTextEdit* m_log = nullptr;
};
