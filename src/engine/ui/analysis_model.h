#pragma once
// The analysis grid's rows over the records one update carried (never the control thread's own
// table): newest first, formatted when a cell is drawn.
#include <QAbstractTableModel>

#include <set>
#include <utility>

#include "engine/analysis_cells.h"

class AnalysisModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Update(std::vector<ENGINE_INFO> records, int count);
    // No records; the first row's type cell shows "*" until the next update.
    void Reset();
    // No records, without the mark.
    void Clear();
    // The cells of rows top..bottom and columns left..right show no text until the rows are
    // filled again (an update, a reset, a clear).
    void EmptyCells(int top, int left, int bottom, int right);
    const AnalysisRows& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    AnalysisRows m_rows;
    bool m_resetMark = true;
    std::set<std::pair<int, int>> m_emptied;  // (row, column) of the grid
};
