#pragma once
// The information pane's grid of three player rows: the session's two (red, black) and a third
// that the session never fills; each shows table, name, rating, defending score, remaining time
// and game time. A row without a table is empty.
#include <QAbstractTableModel>

#include <array>

#include "online/yt_session.h"

class PlayerInfoModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Reload(const std::array<online::YTPlayerInfo, 2>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static constexpr int kColumns = 6;
    static constexpr int kRows = 3;
    static const int kWidths[kColumns];

private:
    std::array<online::YTPlayerInfo, kRows> m_rows{};
};
