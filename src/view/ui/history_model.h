#pragma once
// The move-history grid's model: a copy of the main game taken while the control thread waits in
// its message, read cell by cell as the grid asks. The rows are virtual: many more than the game
// has plies, so the grid need not grow with every move.
#include <QAbstractTableModel>

#include <memory>
#include <string>

#include "view/history_texts.h"

class CChessGame;

class HistoryModel : public QAbstractTableModel {
public:
    explicit HistoryModel(QObject* parent = nullptr);
    ~HistoryModel() override;

    // Takes a fresh copy of the game (null: no game) and lets the grid read every cell again.
    void Reload(const CChessGame* game);
    // Empties the rows from `row` on (the record is about to be cut there).
    void ClearFrom(int row);
    void SetVirtualRows(int rows);
    // A comment the user wrote into the main game goes into the copy too, so that the row's game
    // text shows it when the row is chosen again.
    void SetComment(int ply, const std::string& comment);
    int VirtualRows() const { return m_rows; }
    const CChessGame* Snapshot() const { return m_game.get(); }
    // The cells of one row, as shown.
    HistoryRowCells Row(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::unique_ptr<CChessGame> m_game;
    int m_rows = kHistoryFirstRows;
};
