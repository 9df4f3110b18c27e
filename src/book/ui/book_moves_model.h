#pragma once
// The grid of a book moves pane: 128 rows over a snapshot of the pane's book list, never over the
// game itself. Marked moves show their move cell in red.
#include <QAbstractTableModel>

#include "book/book_list_snapshot.h"

class BookMovesModel : public QAbstractTableModel {
public:
    static constexpr int kRows = MAX_LIST_MOVES;

    explicit BookMovesModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Replaces the shown list; every cell is asked again.
    void SetSnapshot(BookListSnapshot snapshot);
    const BookListSnapshot& Snapshot() const { return m_snapshot; }
    // Sets or clears the mark of a listed entry in the shown copy.
    void SetMarked(int row, bool marked);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kBookListColumns; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    BookListSnapshot m_snapshot;
};
