#pragma once
// The engine manager ("引擎管理器"): the engine list as a grid the user edits in place. Adding an
// engine identifies the program on a worker thread while the busy window shows; moves and OK
// save the grid to table "engines". Removing and loading for a side run in two steps: the
// button leaves a request for the control thread, which posts the matching message back to the
// open manager (through Relay()), and the dialog does the work then.
#include <QDialog>
#include <functional>
#include <memory>

#include "engine/engine_grid_rows.h"
#include "platform/messages.h"

class CEngineCtrl;
class EngineListModel;

namespace Ui {
class EngineManageDialog;
}

struct EngineManagerServices {
    std::function<void(int code)> request;  // hands a request code to the control thread
    std::function<void(bool shown)> busy;   // the busy window
    std::function<void()> newGame;          // a new game, shown on the board
    // The toolbar's engine-switch combo refilled from the list, with this item selected.
    std::function<void(int index)> refillEngineCombo;
};

class CEngineManageDlg : public QDialog, public platform::MessageTarget {
    Q_OBJECT
public:
    CEngineManageDlg(CEngineCtrl& ctrl, EngineManagerServices services, QWidget* parent = nullptr);
    ~CEngineManageDlg() override;

    // The manager that is open now, or null (GUI thread only).
    static CEngineManageDlg* Open();
    // A target that stays for the program's life and hands the control thread's messages to the
    // open manager (they are dropped while none is open).
    static platform::MessageTarget& Relay();

    platform::LResult OnMessage(platform::Message& message) override;

    // row: 1 to 64. The entry the row shows and its check state; true with a name and a path.
    bool GetRowPlayer(int row, CPlayer& player, int& checked) const;
    int CountRows();
    int Rows() const { return m_rows; }
    const EngineListModel& Model() const { return *m_model; }

    void accept() override;

private:
    void FillFromList();
    void FillRow(int row, const CPlayer& player, bool checked);
    void OnAddEngine();
    void OnMoveUp();
    void OnMoveDown();
    bool MoveRow(int from, int to);
    void OnRemoveEngine();
    void OnLoadSide(int side);
    void OnContextMenu(const QPoint& at);
    void SetAllChecks(bool checked);
    // The one selected row (1 to 64), or 0 when the selection is not exactly one row.
    int SingleSelectedRow() const;
    void SelectRow(int row, int column);
    bool SaveRows();
    void Request(int code);
    void Busy(bool shown);

    std::unique_ptr<Ui::EngineManageDialog> m_ui;
    CEngineCtrl& m_ctrl;
    EngineManagerServices m_services;
    EngineListModel* m_model;
    int m_rows = 0;
    int m_selRow = 0;
    int m_savedLog = 0;
};
