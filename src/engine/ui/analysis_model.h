#pragma once
// The analysis grid's rows over the records one update carried (never the control thread's own
// table): newest first, formatted when a cell is drawn.
#include <QAbstractTableModel>

#include "engine/analysis_cells.h"

class AnalysisModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Update(std::vector<ENGINE_INFO> records, int count);
    // No records; the first row's type cell shows "*" until the next update.
    void Reset();
    // No records, without the mark.
    void Clear();
    const AnalysisRows& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    AnalysisRows m_rows;
    bool m_resetMark = true;
};
