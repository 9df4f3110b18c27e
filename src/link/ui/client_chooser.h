#pragma once
// The chooser of the window to link to: the candidate windows of a target search, each with its
// title, position and class name; the first is chosen when it opens, and OK takes the selected
// row (it cannot be pressed while no window's row is selected).
#include <QDialog>

#include <vector>

#include "platform/window_system.h"

class QPushButton;
class QTableWidget;

class CClientWin : public QDialog {
    Q_OBJECT
public:
    // The grid always has this many rows; rows past the candidates stay empty.
    static constexpr int kRows = 51;

    CClientWin(platform::WindowSystem& windows, std::vector<platform::WindowHandle> candidates,
               QWidget* parent = nullptr);

    // The window of the selected row once the dialog ended with OK; 0 when no row was selected.
    platform::WindowHandle Chosen() const { return m_chosen; }
    QTableWidget* Grid() const { return m_grid; }

    // The text of a cell, "" past the candidates.
    static QString CellText(platform::WindowSystem& windows, platform::WindowHandle window, int column);

    // OK: the selected row's window becomes the choice.
    void accept() override;

private:
    // The selected row when it lists a window, else -1.
    int SelectedCandidate() const;
    void EnableOk();

    std::vector<platform::WindowHandle> m_candidates;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_ok = nullptr;
    platform::WindowHandle m_chosen = 0;
};

// Runs the chooser modally: the chosen window, 0 when the user cancelled or chose none.
platform::WindowHandle ChooseLinkTarget(platform::WindowSystem& windows,
                                        const std::vector<platform::WindowHandle>& candidates, QWidget* parent);
