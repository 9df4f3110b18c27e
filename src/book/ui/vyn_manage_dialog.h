#pragma once
// The book list manager: the user adds, removes, reorders and configures the books of the list;
// OK rewrites the list and reopens the document's book books at once.
#include <QDialog>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "book/book_list_table.h"
#include "core/chess_game.h"
#include "platform/messages.h"

class QPushButton;
class QTableWidget;

struct BookManagerServices {
    SqliteDb* db = nullptr;  // "vyns.db"
    CChessGame* game = nullptr;
    std::span<CBookSlot> books;
    platform::MessageTarget* bookPanes[2] = {};  // the book moves pane, the auxiliary pane
    platform::MessageTarget* historyPane = nullptr;
    std::function<void(bool on)> busy;
    // The file dialog of the add button: the chosen file's full path (GBK), empty on Cancel.
    std::function<std::string()> chooseFile;
};

class CVynManageDlg : public QDialog {
public:
    // Grid columns.
    enum Column { kIdColumn, kUseColumn, kNameColumn, kTypeColumn, kSideColumn, kPathColumn, kColumns };
    static constexpr int kRows = 64;

    CVynManageDlg(BookManagerServices services, QWidget* parent = nullptr);

    void OnAddBook();
    void OnDeleteBooks();
    void OnMoveUp();
    void OnMoveDown();
    void OnUseAll();
    void OnUseNone();
    void accept() override;

    QTableWidget* Grid() const { return m_grid; }
    int BookCount() const { return m_nBooks; }
    // The grid's complete rows as the list OK writes.
    std::vector<BookListEntry> GridEntries() const;

private:
    void LoadList();
    void SetRow(int row, const BookListEntry& entry);
    void ClearRow(int row);
    bool RowHasBook(int row) const;
    void SwapRows(int a, int b);
    // The single grid row (0-based) the selection spans, -1 otherwise.
    int SelectedRow() const;
    QString Text(int row, int column) const;
    static void TellUnopenedBooks(const std::vector<std::string>& files);

    BookManagerServices m_services;
    QTableWidget* m_grid;
    QPushButton* m_add;
    int m_nBooks = 0;
};
