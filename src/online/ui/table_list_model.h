#pragma once
// The table pane's grid over a copy of the room's table list: table number (red when it is the
// user's table), the two players with their levels, the game type and the observers. A row
// whose table number is 0 or less is empty.
#include <QAbstractTableModel>

#include <array>
#include <string>

#include "online/yt_session.h"

class TableListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The list as the session holds it now, and the user's table as its text.
    void Reload(const std::array<online::YTTableInfo, online::kTableCount>& tables, const std::string& userTable);
    // The table number of a row; 0 for an empty row or one outside the list.
    int TableAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static constexpr int kColumns = 7;
    static const int kWidths[kColumns];

private:
    QString CellText(const online::YTTableInfo& table, int column) const;

    std::array<online::YTTableInfo, online::kTableCount> m_tables{};
    std::string m_userTable;
};
