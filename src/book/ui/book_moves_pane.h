#pragma once
// The book moves pane ("开局库") and the auxiliary book pane ("辅库"): the book list of the current
// position as a grid, a tool bar and the book selector under it, a context menu and the N and Y keys.
// The user chooses which book feeds the list, plays a listed move, restricts the engine's
// analysis to chosen moves and edits the rows of one book. All of it runs on the GUI thread; the
// grid shows a copy of the list taken under the book-list lock at each refresh.
#include <QWidget>

#include <functional>
#include <optional>
#include <span>

#include "book/book_list_snapshot.h"
#include "book/book_pane_edits.h"
#include "core/game_snapshot.h"
#include "platform/command_ids.h"
#include "platform/messages.h"

class QAction;
class QComboBox;
class QHBoxLayout;
class QMenu;
class QModelIndex;
class QTableView;
class QToolBar;
class BookMovesModel;
class CEditBookDlg;

// What a pane reaches outside itself. Dialog runners default to the real modal dialogs.
struct BookPaneServices {
    CChessGame* game = nullptr;                         // the document's main game
    std::span<CBookSlot> books;                         // the document's book books
    std::function<bool()> viewTurned;                   // the view shows the board turned
    std::function<void(MOVE)> selectMoveSource;         // the board selects the move's piece
    std::function<void(MOVE)> playMove;                 // hands the move to the control thread
    std::function<void(bool on)> busy;                  // the busy window over the main window
    std::function<void()> toggleAnalysis;               // WM_COMMAND ID_ENGINE_ANALYSIS to the frame
    std::function<std::optional<int>()> chooseBook;     // the book chooser: a slot index, none on Cancel
    std::function<bool(CEditBookDlg&)> runEntryDialog;  // true on OK
    // The grid's column layout kept in the layout store under the pane's name.
    std::function<std::optional<std::string>(const std::string& name)> loadGridLayout;
    std::function<void(const std::string& name, const std::string& layout)> saveGridLayout;
};

class CCurMoveBar : public QWidget, public platform::MessageTarget {
public:
    // Command ids of the pane.
    enum Command : unsigned {
        kCopy = platform::ID_EDIT_COPY,
        kSelectAll = platform::ID_EDIT_SELECT_ALL,
        kPlay = platform::ID_BOOK_PLAY,
        kAnalyseMarked = platform::ID_BOOK_ANALYSE_MARKED,
        kAnalyseReverse = platform::ID_BOOK_ANALYSE_REVERSE,
        kClearMarks = platform::ID_BOOK_CLEAR_MARKS,
        kEditRow = platform::ID_BOOK_EDIT_ROW,
        kAddRow = platform::ID_BOOK_ADD_ROW,
        kDeleteRow = platform::ID_BOOK_DELETE_ROW,
        kPurge = platform::ID_BOOK_PURGE,
    };

    CCurMoveBar(BookListKind kind, BookPaneServices services, QWidget* parent = nullptr);
    ~CCurMoveBar() override;  // keeps the grid's layout

    // The other book pane: a book edit in either pane rebuilds both lists and refreshes both.
    void SetOtherPane(platform::MessageTarget* other) { m_otherPane = other; }

    platform::LResult OnMessage(platform::Message& message) override;

    // Runs a command as the tool bar, the menu or the keys do.
    void OnCommand(unsigned id);
    bool CommandEnabled(unsigned id) const;
    // The N (allowed 0) and Y (allowed 1) keys on the selected move.
    void SetSelectedValid(int valid);

    QTableView* Grid() const { return m_grid; }
    QComboBox* Selector() const { return m_selector; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QMenu* ContextMenu() const { return m_menu; }
    QAction* Action(unsigned id) const;
    int SelectedMove() const { return m_nSelMove; }
    int MarkCount() const { return m_nMarkCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolBar();
    QHBoxLayout* SelectorRow();
    void BuildMenu();
    // posted: the move's copy of the game, its lists rebuilt for it; null: the live game.
    void Refresh(GameSnapshot posted = nullptr);
    void RefillSelector();
    void OnSelectorChosen(int entry);
    void OnSelectionChanged(const QModelIndex& cell);
    void OnDoubleClick(const QModelIndex& index);
    void UpdateCommands();
    void SetCaption(const QString& caption);
    bool HasSelection() const;

    void PlaySelected();
    void AnalyseMarked();
    void AnalyseReverse();
    void ClearMarks();
    void EditRow(BookEditKind kind);
    void Purge();
    // The book number the commands act on, asking the chooser when the pane has none.
    std::optional<int> BookForCommand();
    // The pane has a chosen book without asking, and its slot is open (the caller may hold the
    // book-list lock; the update rules read what the last refresh found, never waiting for a write).
    bool ChosenBookOpen() const;
    // Runs the book change on a worker while the busy window shows; says so when it failed.
    BookEditResult RunBookEdit(const BookEdit& edit);
    void NotifyAfterEdit();
    std::string MoveCellText(int row) const;

    BookListKind m_kind;
    BookPaneServices m_services;
    platform::MessageTarget* m_otherPane = nullptr;
    QToolBar* m_toolBar;
    QComboBox* m_selector;
    QTableView* m_grid;
    BookMovesModel* m_model;
    QMenu* m_menu;
    int m_nLastCol = -1;
    int m_nLastRow = -1;
    int m_nSelMove = 0;
    int m_nMarkCount = 0;
    bool m_writing = false;
    bool m_refreshPending = false;
    GameSnapshot m_retryGame;       // the game the waiting retry shows (null: the live game)
    bool m_chosenBookOpen = false;  // as the last refresh found it
};
