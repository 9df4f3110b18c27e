#pragma once
// The owner-drawn list of the small panes (the mini board's moves): every cell framed in light
// grey, its text right-aligned a little in from the cell's right edge, a chosen row in the
// highlight colours across all its columns.
#include <QTableWidget>

class CMyListCtrl : public QTableWidget {
public:
    explicit CMyListCtrl(QWidget* parent = nullptr);

    // Column 0 as wide as the larger of its contents and its header.
    void AutoSizeListColumn();
};
