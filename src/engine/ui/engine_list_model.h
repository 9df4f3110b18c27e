#pragma once
// The engine manager's grid: 64 rows of engine texts over an EngineGrid, edited in place. Column
// 0 is the row number, column 1 the tournament check box, columns 2 to 12 the texts.
#include <QAbstractTableModel>

#include "engine/engine_grid_rows.h"

class EngineListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 13;
    enum Column { kNumber = 0, kLeague = 1, kName = 2, kProtocol = 4, kPositionCmd = 11, kPath = 12 };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Rows count from 0 here; the dialog's row r is model row r - 1.
    const EngineGridRow& Row(int row) const { return m_grid[row]; }
    void SetRow(int row, const EngineGridRow& value);
    const EngineGrid& Grid() const { return m_grid; }

private:
    EngineGrid m_grid;
};
