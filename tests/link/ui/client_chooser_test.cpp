// The chooser of the window to link to, on Qt's offscreen platform over the fake window system:
// its rows, their texts, and what OK takes.
#include "link/ui/client_chooser.h"

#include <QApplication>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "platform/fake_windows.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"

namespace {

QApplication& App() { return platform::QtTestApp(); }

class ClientChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        for (int i = 0; i < 3; ++i) {
            platform::FakeWindows::Window w;
            w.title = "\xCF\xF3\xC6\xE5 " + std::to_string(i);  // 象棋 n
            w.windowClass = {"client", "ClientFrame"};
            w.geometry = {10 * i, -20 + i, 300, 200};
            candidates.push_back(windows.Add(w));
        }
    }
    platform::FakeWindows windows;
    std::vector<platform::WindowHandle> candidates;
};

TEST_F(ClientChooserTest, EveryCandidateHasItsTitlePositionAndClassAndTheRestIsEmpty) {
    CClientWin chooser(windows, candidates);
    QTableWidget* grid = chooser.Grid();
    ASSERT_EQ(grid->rowCount(), CClientWin::kRows);
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QString::fromUtf8("窗口位置"));
    EXPECT_EQ(grid->columnWidth(2), 200);
    EXPECT_EQ(grid->item(2, 0)->text(), QString::fromUtf8("象棋 2"));
    EXPECT_EQ(grid->item(2, 1)->text(), QString::fromUtf8("(20，-18)"));
    EXPECT_EQ(grid->item(2, 2)->text(), "ClientFrame");
    EXPECT_EQ(grid->item(3, 0), nullptr);
    EXPECT_EQ(grid->item(50, 2), nullptr);
}

TEST_F(ClientChooserTest, OkTakesTheSelectedRowAndNothingWithoutOne) {
    {
        CClientWin chooser(windows, candidates);
        chooser.accept();
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
        EXPECT_EQ(chooser.Chosen(), 0u) << "no row selected";
    }
    {
        CClientWin chooser(windows, candidates);
        chooser.Grid()->selectRow(1);
        chooser.accept();
        EXPECT_EQ(chooser.Chosen(), candidates[1]);
    }
    {
        CClientWin chooser(windows, candidates);
        chooser.Grid()->selectRow(5);  // an empty row past the candidates
        chooser.accept();
        EXPECT_EQ(chooser.Chosen(), 0u);
    }
}

}  // namespace
