#pragma once
// The move-history pane: one grid row per ply of the main game (move, captured piece, time,
// score, position key) over a text box that shows the game text up to a chosen row or the comment
// of a ply, and keeps the user's edits of that comment. Choosing a row shows that ply on the
// board. It follows the game through the messages the move handler, the board view and start-up
// send it.
#include <QWidget>

#include <functional>
#include <string>

#include "platform/messages.h"

class CChessGame;
class CBCGPSplitterEx;
class HistoryModel;
class LayoutValues;
class QTableView;
class QTextEdit;

class CHisMoveBar : public QWidget, public platform::MessageTarget {
public:
    struct Links {
        CChessGame* game = nullptr;                 // the main game (comments are written there)
        platform::MessageTarget* view = nullptr;    // gets UM_GOTOPLY
        platform::MessageTarget* curve = nullptr;   // gets UM_CURVE_UPDATE
        std::function<int()> engineSides;           // the controller's engine sides
        std::function<bool()> mainWindowMinimised;  // no following of new moves while true
        LayoutValues* layout = nullptr;             // where the splitter keeps its row
    };

    explicit CHisMoveBar(Links links, QWidget* parent = nullptr);
    ~CHisMoveBar() override;

    platform::LResult OnMessage(platform::Message& message) override;

    QTableView& Grid() { return *m_grid; }
    QTextEdit& TextBox() { return *m_edit; }
    HistoryModel& Model() { return *m_model; }
    int SelectedPly() const { return m_nSelPly; }
    int LastAdded() const { return m_nLastAdded; }
    // The pane comes into sight (shown, or its dock's tab brought to the front): once laid out it
    // shows the chosen row at the bottom with the moves before it.
    void ComeIntoSight();
    // The edit commands of the pane's menu.
    void CopySelection();
    void SelectAll();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    platform::LResult OnHisMoveShow(const CChessGame* game, int ply);
    platform::LResult OnHisMoveAdd(const CChessGame* game, int ply);
    platform::LResult OnHisMoveSelect(const CChessGame* game, int ply);
    platform::LResult OnHisMoveTruncate(const CChessGame* game, int flag);
    void OnRowSelected(int row);
    void OnCommentKillFocus();
    void SelectMoveCell(int row);
    void ScrollChosenRowIntoView();
    void ShowText(const std::string& gbk, bool commentOfSelectedPly);

    Links m_links;
    CBCGPSplitterEx* m_splitter;
    QTableView* m_grid;
    HistoryModel* m_model;
    QTextEdit* m_edit;
    int m_nSelPly = 0;
    int m_nLastAdded = 0;
    bool m_bFollow = true;
    // The box shows the comment of m_nSelPly, and an edit is that comment. After a row selection
    // it shows the generated game text kept here: only what the user typed around it becomes the
    // comment.
    bool m_bCommentMode = false;
    std::string m_strGameText;
    bool m_bSelecting = false;  // our own selection changes are no user choice
};
