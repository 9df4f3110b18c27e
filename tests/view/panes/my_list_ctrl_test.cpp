// The owner-drawn list: grey cell frames, right-aligned text, a chosen row highlighted in every
// column, and column 0 sized to the wider of its contents and its header.
#include "view/ui/my_list_ctrl.h"

#include <QDir>
#include <QHeaderView>

#include <gtest/gtest.h>

#include "common/test_paths.h"
#include "platform/qt/qt_test_app.h"

namespace {

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.setColumnCount(3);
        list.setRowCount(3);
        list.setHorizontalHeaderLabels({"No.", QString::fromUtf8("红方"), QString::fromUtf8("黑方")});
        const char* moves[3][3] = {
            {"1", "炮二平五", "马８进７"}, {"2", "马二进三", "车９平８"}, {"3", "车一平二", "马２进３"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) list.setItem(r, c, new QTableWidgetItem(QString::fromUtf8(moves[r][c])));
        for (int c = 0; c < 3; ++c) list.setColumnWidth(c, 90);
        list.resize(300, 150);
        list.show();
    }
    QImage Picture() { return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QApplication& app = platform::QtTestApp();
    CMyListCtrl list;
};

TEST_F(ListTest, ChosenRowIsHighlightedInEveryColumnAndCellsAreFramed) {
    list.selectRow(1);
    const QImage image = Picture();
    QDir().mkpath(QString::fromStdString(BuildFolder() + "/screenshots"));
    image.save(QString::fromStdString(BuildFolder() + "/screenshots/list_control.png"));
    const QRect row1 = list.visualRect(list.model()->index(1, 0));
    const QColor highlight = list.palette().color(QPalette::Highlight).toRgb();
    const QColor base = list.palette().color(QPalette::Base).toRgb();
    for (int c = 0; c < 3; ++c) {
        const int left = list.columnViewportPosition(c);
        EXPECT_EQ(image.pixelColor(left + 3, row1.top() + 2), highlight) << c;  // inside, left of the text
        EXPECT_EQ(image.pixelColor(left + 3, row1.top() - 1 + row1.height() + 2), base) << c;  // the next row
        EXPECT_EQ(image.pixelColor(left + 45, row1.top() - 1), QColor(192, 192, 192)) << c;    // the frame line
    }
    // The text ends 4 pixels in from the cell's right edge: the last 4 pixels are background.
    const QRect moveCell = list.visualRect(list.model()->index(0, 1));
    int inkColumn = -1;
    for (int x = moveCell.right(); x > moveCell.left() && inkColumn < 0; --x)
        for (int y = moveCell.top() + 1; y < moveCell.bottom(); ++y)
            if (image.pixelColor(x, y) != base && image.pixelColor(x, y) != QColor(192, 192, 192)) {
                inkColumn = x;
                break;
            }
    ASSERT_GT(inkColumn, moveCell.left() + 30);  // right-aligned: the ink sits at the right
    EXPECT_LE(inkColumn, moveCell.right() - 4);
}

TEST_F(ListTest, FirstColumnFitsTheWiderOfContentsAndHeader) {
    list.setHorizontalHeaderItem(0, new QTableWidgetItem("A rather long header"));
    list.AutoSizeListColumn();
    EXPECT_GE(list.columnWidth(0), list.horizontalHeader()->sectionSizeHint(0));
    list.setHorizontalHeaderItem(0, new QTableWidgetItem("#"));
    list.item(2, 0)->setText("a long first-column entry indeed");
    list.AutoSizeListColumn();
    EXPECT_GE(list.columnWidth(0), list.fontMetrics().horizontalAdvance("a long first-column entry indeed"));
}

}  // namespace
