#pragma once
// The platform table pane: the tables of the room the session is in, with a tool bar that pages
// through the room's table list and a context menu that observes, joins or leaves the selected
// table or copies the selection. UM_TABLELIST reloads the grid from the session's list.
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "platform/command_ids.h"
#include "platform/messages.h"

class QAction;
class QMenu;
class QTableView;
class QToolBar;
class TableListModel;

class CYTTableBar : public QWidget, public platform::MessageTarget {
public:
    enum Command : unsigned {
        kPreviousList = platform::ID_YT_PREVIOUS_LIST,
        kNextList = platform::ID_YT_NEXT_LIST,
        kObserve = platform::ID_YT_OBSERVE,
        kJoin = platform::ID_YT_JOIN,
        kLeave = platform::ID_YT_LEAVE,
        kCopy = platform::ID_YT_COPY_TABLE,
    };
    // The grid's columns, kept in the layout store by name.
    struct Layout {
        std::function<std::optional<std::string>(const std::string& name)> load;
        std::function<void(const std::string& name, const std::string& layout)> save;
    };

    explicit CYTTableBar(Layout layout = {}, QWidget* parent = nullptr);
    ~CYTTableBar() override;

    platform::LResult OnMessage(platform::Message& message) override;
    // Reloads the grid from the session's table list.
    void OnTableList();
    // Runs one of the pane's commands; false for another command or one not available now.
    bool OnCommand(unsigned id);
    bool IsEnabled(unsigned id) const;
    // The table of the selected row; 0 until a row is selected.
    int SelectedTable() const { return m_nSelectedTable; }
    void SelectRow(int row);

    QTableView* Grid() const { return m_grid; }
    QMenu* ContextMenu() const { return m_menu; }

private:
    QAction* AddAction(QWidget* owner, unsigned id, const char* gbkText);
    void ShowContextMenu(const QPoint& at);
    void CopySelection() const;

    Layout m_layout;
    QToolBar* m_toolBar = nullptr;
    QTableView* m_grid = nullptr;
    TableListModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
    int m_nSelectedTable = 0;
};
