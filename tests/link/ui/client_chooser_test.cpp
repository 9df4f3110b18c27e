// The chooser of the window to link to, on Qt's offscreen platform over the fake window system:
// its rows, their texts, and what OK takes.
#include "link/ui/client_chooser.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/fake_windows.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"

namespace {

QApplication& App() { return platform::QtTestApp(); }

QPushButton* OkButton(CClientWin& chooser) {
    for (QPushButton* button : chooser.findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8("确定")) return button;
    return nullptr;
}

class ClientChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        for (int i = 0; i < 3; ++i) {
            platform::FakeWindows::Window w;
            w.title = Gbk("象棋 ") + std::to_string(i);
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
        chooser.Grid()->clearSelection();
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

// The grid shows its first cell as current as soon as it has the focus; a user who sees that and
// presses OK has chosen the first window, and OK cannot be pressed on nothing.
TEST_F(ClientChooserTest, TheFirstWindowIsChosenWhenItOpensAndOkNeedsAWindowsRow) {
    CClientWin chooser(windows, candidates);
    QPushButton* ok = OkButton(chooser);
    ASSERT_NE(ok, nullptr);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    EXPECT_TRUE(ok->isEnabled());
    chooser.Grid()->selectRow(4);  // an empty row
    EXPECT_FALSE(ok->isEnabled());
    chooser.Grid()->selectRow(2);
    EXPECT_TRUE(ok->isEnabled());
    chooser.Grid()->selectRow(0);
    ok->click();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.Chosen(), candidates[0]);

    CClientWin empty(windows, {});
    EXPECT_FALSE(OkButton(empty)->isEnabled()) << "no window to choose";
}

}  // namespace
