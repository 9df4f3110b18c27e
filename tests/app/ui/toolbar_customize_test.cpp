// The toolbar customisation dialog (32832) in the whole program: a toolbar's buttons changed,
// a toolbar hidden, both kept in the layout file and brought back by the next start; a reset
// that brings back a toolbar's combo boxes as a reset makes them; a cancelled dialog.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <functional>

#include "app/chess_doc.h"
#include "app/frame_tables.h"
#include "app/toolbar_contents.h"
#include "app/ui/main_frame.h"
#include "app/ui/toolbar_customize_dialog.h"
#include "app/workspace_store.h"
#include "base/setting_file.h"
#include "common/screenshots.h"
#include "platform/command_ids.h"
#include "shell_fixture.h"

using namespace platform::command_ids;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace toolbar_customize_cases {

using Commands = std::vector<unsigned>;

const Commands kMainButtons{
    ID_FILE_NEW, ID_FILE_OPEN,  ID_FILE_SAVE,   0, ID_GAME_FIRST, ID_GAME_PREVIOUS, ID_GAME_NEXT, ID_GAME_LAST,
    0,           ID_EDIT_BOARD, ID_VIEW_ROTATE, 0, ID_APP_ABOUT};

class ToolBarCustomizeTest : public ShellFixture {
protected:
    CMainFrame& Frame() { return *app->Frame(); }
    QToolBar& Bar(const char* name) { return *Frame().ToolBarNamed(name); }
    static int BarIndex(const char* name) {
        const auto bars = frame::ToolBars();
        for (std::size_t i = 0; i < bars.size(); ++i)
            if (std::string_view(bars[i].name) == name) return static_cast<int>(i);
        return -1;
    }
    // Runs command 32832 and, once its dialog shows, lets edit work on it; the dialog then closes
    // with OK (or Cancel). False when no dialog came.
    bool Customize(const std::function<void(CToolBarCustomizeDlg&)>& edit, bool accept = true) {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CToolBarCustomizeDlg* dialog = nullptr;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* shown = dynamic_cast<CToolBarCustomizeDlg*>(window); shown && shown->isVisible())
                    dialog = shown;
            if (!dialog || seen) return;
            seen = true;
            edit(*dialog);
            accept ? dialog->accept() : dialog->reject();
        });
        poll.start(20);
        Frame().OnCommand(ID_VIEW_CUSTOMIZE);
        return seen;
    }
    static QString ComboText(QComboBox* combo, int index) { return combo ? combo->itemText(index) : QString(); }
};

TEST_F(ToolBarCustomizeTest, ChangedButtonsAndAHiddenBarComeBackAtTheNextStart) {
    Start();
    ASSERT_EQ(Frame().ToolBarCommands(&Bar("ToolBar")), kMainButtons);
    ASSERT_TRUE(Customize([](CToolBarCustomizeDlg& dialog) {
        dialog.SelectBar(BarIndex("ToolBar"));
        dialog.SelectButton(1);  // open
        dialog.RemoveButton();
        dialog.SelectButton(0);
        dialog.MoveButton(1);  // new game after save
        dialog.SelectCategory(0);
        dialog.SelectCommand(0);  // the file menu's first command, new game: already there
        dialog.AddCommand();
        dialog.SelectButton(2);
        dialog.AddSeparator();
        QListWidget* bars = dialog.findChild<QListWidget*>("barList");
        bars->item(BarIndex("LeagueBar"))->setCheckState(Qt::Unchecked);
        SaveShot(dialog.grab().toImage(), "toolbar_customize_dialog");
    }));
    const Commands changed{
        ID_FILE_SAVE,  ID_FILE_NEW,    0, 0,           ID_GAME_FIRST, ID_GAME_PREVIOUS, ID_GAME_NEXT, ID_GAME_LAST, 0,
        ID_EDIT_BOARD, ID_VIEW_ROTATE, 0, ID_APP_ABOUT};
    EXPECT_EQ(Frame().ToolBarCommands(&Bar("ToolBar")), changed);
    EXPECT_TRUE(Bar("LeagueBar").isHidden());
    QApplication::processEvents();
    SaveShot(Frame().grab().toImage(), "toolbar_customized_frame");
    Stop();

    WorkspaceStore stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.Get(frame::ToolBarStoreKey("ToolBar")), frame::ToolBarCommandsText(changed)) << "in bcg.xml";
    Start();
    EXPECT_EQ(Frame().ToolBarCommands(&Bar("ToolBar")), changed);
    EXPECT_FALSE(Bar("LeagueBar").isVisibleTo(&Frame()));
    EXPECT_TRUE(Bar("EngineBar").isVisibleTo(&Frame()));
}

TEST_F(ToolBarCustomizeTest, ResettingTheEngineBarBringsBackItsComboBoxes) {
    SettingFile().WriteSettingInt("EngingSet", "MultiThreads", 3);
    Start();
    const int engineBar = BarIndex("EngineBar");
    // The thread and command boxes taken off the bar.
    ASSERT_TRUE(Customize([engineBar](CToolBarCustomizeDlg& dialog) {
        dialog.SelectBar(engineBar);
        const frame::ToolBarCommands& commands = dialog.Result().Bars()[engineBar].commands;
        for (unsigned combo : {33072u, 32967u}) {
            const auto at = std::find(commands.begin(), commands.end(), combo);
            ASSERT_NE(at, commands.end());
            dialog.SelectButton(static_cast<int>(at - commands.begin()));
            dialog.RemoveButton();
        }
    }));
    EXPECT_EQ(Frame().Combo(ID_ENGINE_THREADS_COMBO), nullptr);
    EXPECT_EQ(Frame().Combo(ID_ENGINE_COMMAND_COMBO), nullptr);
    ASSERT_NE(Frame().Combo(ID_ENGINE_SWITCH_COMBO), nullptr) << "the engine switch stays";

    ASSERT_TRUE(Customize([engineBar](CToolBarCustomizeDlg& dialog) {
        dialog.SelectBar(engineBar);
        dialog.ResetBar();
    }));
    const frame::ToolBarSpec* spec = frame::FindToolBar("EngineBar");
    EXPECT_EQ(Frame().ToolBarCommands(&Bar("EngineBar")), Commands(spec->buttons.begin(), spec->buttons.end()));
    ASSERT_NE(Frame().Combo(ID_ENGINE_COMMAND_COMBO), nullptr);
    EXPECT_EQ(ComboText(Frame().Combo(ID_ENGINE_COMMAND_COMBO), 0), "stop");
    ASSERT_NE(Frame().Combo(ID_ENGINE_THREADS_COMBO), nullptr);
    EXPECT_EQ(Frame().Combo(ID_ENGINE_THREADS_COMBO)->count(), 128);
    EXPECT_EQ(Frame().Combo(ID_ENGINE_THREADS_COMBO)->currentIndex(), 3) << "MultiThreads";
}

TEST_F(ToolBarCustomizeTest, ARebuiltBarKeepsWhatItsComboBoxesHold) {
    Start();
    QComboBox* engines = Frame().Combo(ID_ENGINE_SWITCH_COMBO);
    ASSERT_NE(engines, nullptr);
    engines->addItems({"first", "second"});
    engines->setCurrentIndex(1);
    ASSERT_TRUE(Customize([](CToolBarCustomizeDlg& dialog) {
        dialog.SelectBar(BarIndex("EngineBar"));
        dialog.SelectButton(0);
        dialog.RemoveButton();
    }));
    engines = Frame().Combo(ID_ENGINE_SWITCH_COMBO);
    ASSERT_NE(engines, nullptr);
    ASSERT_EQ(engines->count(), 2);
    EXPECT_EQ(engines->currentText(), "second");
    EXPECT_EQ(Frame().ToolBarCommands(&Bar("EngineBar")).front(), 32798u);
}

// The engine box shows an engine's whole name, a long one within a bound; a rebuilt bar keeps the
// box as wide as its names need.
TEST_F(ToolBarCustomizeTest, TheEngineBoxShowsTheWholeNamesOfTheEngines) {
    Start();
    struct Case {
        std::vector<std::string> names;
        bool whole;  // the widest name fits
    };
    const Case cases[] = {
        {{"gor"}, true},
        {{"fairy-stockfish", "gor"}, true},
        {{"pikafish-2024-11-avx512-vnni-large-net-build"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        app->Document()->Ctrl().ChangeEngineList([&](CEngineCtrl::EngineListWords list) {
            for (int i = 0; i < list.count; ++i) list.players[i] = CPlayer();
            for (std::size_t i = 0; i < c.names.size(); ++i) list.players[i].m_strName = c.names[i];
            list.count = static_cast<int>(c.names.size());
        });
        QComboBox* engines = Frame().Combo(ID_ENGINE_SWITCH_COMBO);
        ASSERT_NE(engines, nullptr);
        Frame().ListEngineNames(*engines);
        engines->setCurrentIndex(0);
        const int nameWidth = engines->fontMetrics().horizontalAdvance(QString::fromStdString(c.names.front()));
        EXPECT_GE(engines->width(), 97);
        EXPECT_LE(engines->width(), 260);
        if (c.whole) {
            EXPECT_GT(engines->width(), nameWidth + 16) << "the name and the arrow";
        }
        SaveShot(Bar("EngineBar"),
                 "engine_box_" + std::to_string(c.names.size()) + "_" + std::to_string(c.names.front().size()));
    }
    // A rebuilt bar keeps the box's width.
    QComboBox* engines = Frame().Combo(ID_ENGINE_SWITCH_COMBO);
    const int wide = engines->width();
    ASSERT_TRUE(Customize([](CToolBarCustomizeDlg& dialog) {
        dialog.SelectBar(BarIndex("EngineBar"));
        dialog.SelectButton(0);
        dialog.RemoveButton();
    }));
    ASSERT_NE(Frame().Combo(ID_ENGINE_SWITCH_COMBO), nullptr);
    EXPECT_EQ(Frame().Combo(ID_ENGINE_SWITCH_COMBO)->width(), wide);
}

TEST_F(ToolBarCustomizeTest, CancelLeavesTheBarsAsTheyWere) {
    Start();
    const Commands before = Frame().ToolBarCommands(&Bar("ToolBar"));
    ASSERT_TRUE(Customize(
        [](CToolBarCustomizeDlg& dialog) {
            dialog.SelectBar(BarIndex("ToolBar"));
            dialog.ResetAllBars();
            dialog.SelectButton(0);
            dialog.RemoveButton();
        },
        false));
    EXPECT_EQ(Frame().ToolBarCommands(&Bar("ToolBar")), before);
}

TEST_F(ToolBarCustomizeTest, TheToolBarsContextMenuEndsWithTheCustomiseCommand) {
    Start();
    std::unique_ptr<QMenu> menu(Frame().createPopupMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().back()->data().toUInt(), 32832u);
    EXPECT_EQ(menu->actions().back()->text(), QString::fromUtf8("自定义(&C)..."));
}

}  // namespace toolbar_customize_cases
}  // namespace
