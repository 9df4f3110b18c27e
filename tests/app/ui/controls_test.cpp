// The folder tree and the rich text box's menu.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QMenu>

#include <filesystem>

#include "app/ui/rich_edit_ext.h"
#include "common/temp_folder.h"
#include "platform/qt/folder_tree.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

class ControlsTest : public ShellFixture {};

TEST_F(ControlsTest, FolderTreeListsVisibleSubfoldersAndTheirPaths) {
    const fs::path root = folder.path();
    fs::create_directories(root / "games" / "2016");
    fs::create_directories(root / ".hidden");
    fs::create_directories(root / "onlyhidden" / ".secret");
    fs::create_directories(root / "hiddenfile");
    WriteBytes(root / "hiddenfile" / ".x", "1");
    fs::create_directories(root / "empty");
    CTreeFileForderCtrl tree;
    QTreeWidgetItem* top =
        tree.AddItem(QString::fromStdString(folder.path()), QString::fromStdString(folder.path()), nullptr);
    tree.AddSubFolders(QString(), top);
    QStringList names;
    for (int i = 0; i < top->childCount(); ++i) names << top->child(i)->text(0);
    EXPECT_FALSE(names.contains(".hidden"));
    EXPECT_TRUE(names.contains("games"));
    auto child = [&](const QString& name) {
        for (int i = 0; i < top->childCount(); ++i)
            if (top->child(i)->text(0) == name) return top->child(i);
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    EXPECT_EQ(child("games")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(child("onlyhidden")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);  // a hidden folder counts
    EXPECT_NE(child("hiddenfile")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);  // a hidden file does not
    EXPECT_NE(child("empty")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    // Opening a folder adds its subfolders once; one with only hidden ones stays empty.
    child("games")->setExpanded(true);
    ASSERT_EQ(child("games")->childCount(), 1);
    child("onlyhidden")->setExpanded(true);
    EXPECT_EQ(child("onlyhidden")->childCount(), 0);
    EXPECT_EQ(tree.GetItemPath(child("games")->child(0)), folder.path() + "games/2016");
    EXPECT_EQ(tree.GetItemPath(top), folder.path().substr(0, folder.path().size() - 1));
    // Empty texts add nothing.
    EXPECT_EQ(tree.AddItem("", "/tmp", top), top);
}

TEST_F(ControlsTest, FolderTreeRootsAreTheHomeFolderAndTheRoot) {
    CTreeFileForderCtrl tree;
    tree.DisplayDrives();
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_TRUE(tree.topLevelItem(0)->text(0).endsWith('/'));
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "/");
    EXPECT_EQ(tree.GetItemPath(tree.topLevelItem(1)), "/");
}

TEST_F(ControlsTest, RichEditMenuEnablesWhatTheBoxCanDo) {
    CRichEditCtrlExt box;
    QGuiApplication::clipboard()->clear();
    auto enabled = [&](QMenu* menu) {
        std::map<int, bool> states;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) states[action->data().toInt()] = action->isEnabled();
        return states;
    };
    std::unique_ptr<QMenu> menu(box.BuildContextMenu());
    auto states = enabled(menu.get());
    ASSERT_EQ(states.size(), 8u);
    EXPECT_FALSE(states[CRichEditCtrlExt::kUndo]);
    EXPECT_FALSE(states[CRichEditCtrlExt::kCut]);
    EXPECT_FALSE(states[CRichEditCtrlExt::kCopy]);
    EXPECT_FALSE(states[CRichEditCtrlExt::kDelete]);
    EXPECT_FALSE(states[CRichEditCtrlExt::kPaste]);
    EXPECT_TRUE(states[CRichEditCtrlExt::kSelectAll]);
    EXPECT_EQ(menu->actions().back()->text(), QString::fromUtf8("宋体(&F)..."));

    box.insertPlainText("info depth 12");
    box.RunCommand(CRichEditCtrlExt::kSelectAll);
    box.RunCommand(CRichEditCtrlExt::kCopy);
    menu.reset(box.BuildContextMenu());
    states = enabled(menu.get());
    EXPECT_TRUE(states[CRichEditCtrlExt::kUndo]);
    EXPECT_TRUE(states[CRichEditCtrlExt::kCut]);
    EXPECT_TRUE(states[CRichEditCtrlExt::kPaste]);
    box.RunCommand(CRichEditCtrlExt::kDelete);
    EXPECT_TRUE(box.toPlainText().isEmpty());
}

TEST_F(ControlsTest, FontChoiceStartsAtTheSelectionsHeight) {
    CRichEditCtrlExt box;
    QTextCharFormat format;
    format.setFontPointSize(12);  // 240 twips
    box.setCurrentCharFormat(format);
    box.insertPlainText("text");
    box.selectAll();
    EXPECT_EQ(box.FontForDialog().pixelSize(), 16);
}

TEST_F(ControlsTest, LosingTheFocusTellsTheOwnerOnce) {
    CRichEditCtrlExt box;
    box.setProperty("controlId", 1234);
    int calls = 0;
    box.SetNotify([&](int id, int code) {
        EXPECT_EQ(id, 1234);
        EXPECT_EQ(code, CRichEditCtrlExt::kKillFocusCode);
        ++calls;
    });
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&box, &out);
    EXPECT_EQ(calls, 1);
}

}  // namespace
