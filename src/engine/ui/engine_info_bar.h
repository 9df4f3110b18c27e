#pragma once
// The engine analysis pane's contents: a grid of the engine's analysis lines, newest first, with
// the line's kind, depth, time, score from red's side and principal variation. It shows the
// records each update carries; the control thread tells it by message how many there are.
#include <QWidget>

#include <functional>

#include "platform/messages.h"

class QTableView;
class QTimer;
class AnalysisModel;

class CEngineInfoBar : public QWidget, public platform::MessageTarget {
public:
    // Replays a principal variation (GBK Chinese notation) from the position on the board.
    using PreviewHandler = std::function<void(const std::string& line)>;

    explicit CEngineInfoBar(QWidget* parent = nullptr);
    ~CEngineInfoBar() override;

    // UM_ENGINEINFO_RESET, UM_ENGINEINFO_CLEAR and UM_ENGINEINFO_UPDATE (the others are left).
    platform::LResult OnMessage(platform::Message& message) override;
    // A double-click on a line hands it here.
    void SetPreviewHandler(PreviewHandler handler) { m_preview = std::move(handler); }

    QTableView* Grid() const { return m_grid; }
    const AnalysisModel& Model() const { return *m_model; }
    // The grid's edit commands, as its menu and its keys give them (Ctrl+C, Ctrl+X, Delete,
    // Ctrl+A): copy puts the selected cells on the clipboard, tab between cells, a line per row;
    // cut does the same and removes nothing, as the grid is read-only; clear empties the texts of
    // the cells from the selection's first row and column to its last, until the rows are filled
    // again; select all selects every row. Copy, cut and clear do nothing without a selection.
    void OnCommand(unsigned id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    platform::LResult OnUpdate(platform::Message& message);
    void FitLineColumn();
    // Fits the rows soon, once for all the updates until then, and only while the pane shows.
    void FitSoon();
    void CopySelection() const;
    void ClearSelectedRange();
    void ShowContextMenu(const QPoint& at);
    void OnDoubleClick(const QModelIndex& index);

    QTableView* m_grid;
    AnalysisModel* m_model;
    QTimer* m_fitTimer;
    bool m_gridFilled = false;
    PreviewHandler m_preview;
};
