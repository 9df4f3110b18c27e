#include "engine/ui/engine_list_model.h"

#include "platform/qt/gbk_qstring.h"

namespace {

// The header texts keep their blanks: they set the columns' widths when the grid sizes itself.
const char* const kHeaders[EngineListModel::kColumns] = {"    ",
                                                         "参赛",
                                                         "    引擎    ",
                                                         "  作者  ",
                                                         "  协议  ",
                                                         "  ELO  ",
                                                         "  K   ",
                                                         "  胜  ",
                                                         "  和  ",
                                                         "  负  ",
                                                         "积分",
                                                         "    FEN命令    ",
                                                         "           文件名           "};

// The text of a column, or null for the number and check-box columns; const with a const row.
template <typename Row>
auto TextOf(Row& row, int column) -> decltype(&row.name) {
    decltype(&row.name) texts[EngineListModel::kColumns] = {
        nullptr,   nullptr,    &row.name,   &row.author, &row.protocol,    &row.elo, &row.k,
        &row.wins, &row.draws, &row.losses, &row.score,  &row.positionCmd, &row.path};
    return column >= 0 && column < EngineListModel::kColumns ? texts[column] : nullptr;
}

bool Centred(int column) { return column >= 4 && column <= 10; }

}  // namespace

int EngineListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_grid.size());
}

int EngineListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant EngineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const EngineGridRow& row = m_grid[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (index.column() == kNumber) return QString::number(index.row() + 1);
            if (const std::string* text = TextOf(row, index.column())) return platform::GbkToQString(*text);
            return {};
        case Qt::CheckStateRole:
            if (index.column() == kLeague) return row.checked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter | (Centred(index.column()) ? Qt::AlignHCenter : Qt::AlignLeft));
        default:
            return {};
    }
}

bool EngineListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    EngineGridRow& row = m_grid[index.row()];
    if (role == Qt::CheckStateRole && index.column() == kLeague) {
        row.checked = value.toInt() == Qt::Checked;
    } else if (role == Qt::EditRole) {
        std::string* text = TextOf(row, index.column());
        if (!text) return false;
        *text = platform::QStringToGbk(value.toString());
    } else {
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags EngineListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == kNumber) return Qt::ItemIsEnabled;
    if (index.column() == kLeague) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant EngineListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(kHeaders[section]);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

void EngineListModel::SetRow(int row, const EngineGridRow& value) {
    m_grid[row] = value;
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}
