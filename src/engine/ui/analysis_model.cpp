#include "engine/ui/analysis_model.h"

#include <QBrush>
#include <QFont>

#include "platform/qt/gbk_qstring.h"

namespace {
const QColor kCellBackground(228, 243, 254);
}

void AnalysisModel::Update(std::vector<ENGINE_INFO> records, int count) {
    beginResetModel();
    m_rows.Update(std::move(records), count);
    m_resetMark = false;
    m_emptied.clear();
    endResetModel();
}

void AnalysisModel::Reset() {
    beginResetModel();
    m_rows.Clear();
    m_resetMark = true;
    m_emptied.clear();
    endResetModel();
}

void AnalysisModel::Clear() {
    beginResetModel();
    m_rows.Clear();
    m_emptied.clear();
    endResetModel();
}

void AnalysisModel::EmptyCells(int top, int left, int bottom, int right) {
    if (top < 0 || left < 0 || bottom >= rowCount() || right >= columnCount() || bottom < top || right < left) return;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) m_emptied.emplace(row, column);
    emit dataChanged(index(top, left), index(bottom, right), {Qt::DisplayRole, Qt::ToolTipRole});
}

int AnalysisModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.RowCount(); }

int AnalysisModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : AC_COUNT; }

QVariant AnalysisModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row() + 1;  // grid rows count from the header
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: {
            if (m_emptied.contains({index.row(), column})) return {};
            if (m_resetMark && row == 1 && column == AC_KIND) return QStringLiteral("*");
            const AnalysisCell cell = m_rows.Cell(row, column);
            if (cell.text.empty()) return {};
            return platform::GbkToQString(cell.text);
        }
        case Qt::FontRole: {
            if (column != AC_KIND || !m_rows.RecordAt(row)) return {};
            QFont font;
            font.setBold(m_rows.Cell(row, column).bold);
            return font;
        }
        case Qt::ForegroundRole:
            return QBrush(Qt::black);
        case Qt::BackgroundRole:
            return column == AC_KIND ? QVariant() : QVariant(QBrush(kCellBackground));
        case Qt::TextAlignmentRole:
            return column == AC_LINE ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
        default:
            return {};
    }
}

QVariant AnalysisModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return platform::GbkToQString(AnalysisHeader(section));
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
    return {};
}
