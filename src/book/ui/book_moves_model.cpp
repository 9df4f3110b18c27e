#include "book/ui/book_moves_model.h"

#include <QBrush>
#include <QColor>

#include "platform/qt/gbk_qstring.h"

namespace {
constexpr int kMoveColumn = 1;
constexpr int kMemoColumn = 8;
}  // namespace

void BookMovesModel::SetSnapshot(BookListSnapshot snapshot) {
    beginResetModel();
    m_snapshot = std::move(snapshot);
    endResetModel();
}

void BookMovesModel::SetMarked(int row, bool marked) {
    if (row < 0 || row >= m_snapshot.moves) return;
    std::uint32_t& entry = m_snapshot.entries[static_cast<size_t>(row)];
    entry = marked ? entry | MF_MARKED : entry & ~MF_MARKED;
    emit dataChanged(index(row, kMoveColumn), index(row, kMoveColumn), {Qt::ForegroundRole});
}

QVariant BookMovesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return platform::GbkToQString(BookListCell(m_snapshot, index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(index.column() == kMemoColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                                                     : Qt::AlignCenter);
        case Qt::BackgroundRole:
            return QBrush(QColor(228, 243, 254));
        case Qt::ForegroundRole:
            if (index.column() == kMoveColumn && index.row() < m_snapshot.moves &&
                (m_snapshot.entries[static_cast<size_t>(index.row())] & MF_MARKED))
                return QBrush(QColor(255, 0, 0));
            // The cells stay light blue whatever the look: a dark look's light text would vanish.
            return QBrush(Qt::black);
        default:
            return {};
    }
}

QVariant BookMovesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return platform::GbkToQString(BookListHeader(section));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
}
