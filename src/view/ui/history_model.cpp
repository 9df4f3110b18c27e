#include "view/ui/history_model.h"

#include <QColor>

#include "core/chess_game.h"
#include "platform/qt/gbk_qstring.h"

HistoryModel::HistoryModel(QObject* parent) : QAbstractTableModel(parent) {}
HistoryModel::~HistoryModel() = default;

void HistoryModel::Reload(const CChessGame* game) {
    beginResetModel();
    if (!game)
        m_game.reset();
    else if (m_game)
        *m_game = *game;
    else
        m_game = std::make_unique<CChessGame>(*game);
    endResetModel();
}

void HistoryModel::ClearFrom(int row) {
    if (!m_game || row < 0 || row >= MAX_PLIES) return;
    for (int r = row; r < MAX_PLIES; ++r) m_game->m_history[r] = 0;
    emit dataChanged(index(row, 0), index(m_rows - 1, kHistoryColumns - 1));
}

void HistoryModel::SetComment(int ply, const std::string& comment) {
    if (m_game && ply >= 0 && ply < MAX_PLIES) m_game->m_comments[ply] = comment;
}

void HistoryModel::SetVirtualRows(int rows) {
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

HistoryRowCells HistoryModel::Row(int row) const { return m_game ? HistoryRow(*m_game, row) : HistoryRowCells{}; }

int HistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int HistoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kHistoryColumns; }

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_game) return {};
    switch (role) {
        case Qt::DisplayRole: {
            const HistoryRowCells cells = Row(index.row());
            return platform::GbkToQString(cells.cells[index.column()]);
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignCenter);
        case Qt::ForegroundRole:
            if (index.column() == 2 && Row(index.row()).redCaptured) return QColor(255, 96, 0);
            return {};
        default:
            return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kHistoryColumns) return {};
    if (role == Qt::DisplayRole) return platform::GbkToQString(HistoryColumnsTable()[section].header);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
}
