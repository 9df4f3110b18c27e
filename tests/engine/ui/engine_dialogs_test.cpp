// The engine manager and the load-engine dialog, offscreen, against Debian's fairy-stockfish and
// the fake engine: what the grid shows, what "engines.db" holds afterwards (read with sqlite3),
// and the choice the load-engine dialog returns.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "common/engine_fixture.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "dialog_driver.h"
#include "engine/engine_ctrl.h"
#include "engine/ui/engine_list_model.h"
#include "engine/ui/engine_manage_dialog.h"
#include "engine/ui/file_choice.h"
#include "engine/ui/load_engine_dialog.h"
#include "platform/codepage.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/scripted_prompter.h"
#include "platform/window_messages.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace engine_dialogs_cases {

const std::string kFairy = FairyStockfishPath();

class EngineDialogs : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::QtTestApp();
        platform::InstallPrompter(&m_prompter);
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        EngineFixture::TearDown();
    }

    std::string Table(const std::string& columns = "vidx, vpath, vprot, vleag, vname, velo, vcopyr, vuser") {
        return Sqlite3(folder.file("engines.db"), "select " + columns + " from engines order by vidx;");
    }
    std::string LastAsked() const {
        const auto asked = m_prompter.Asked();
        return asked.empty() ? std::string() : Utf8(asked.back().text);
    }
    // The control thread's part of a two-step action: the request comes back as its message.
    static EngineManagerServices Relayed() {
        EngineManagerServices services;
        services.request = [](int code) {
            const unsigned ids[] = {platform::UM_ENGINEMGR_REMOVE, platform::UM_ENGINEMGR_LOADRED,
                                    platform::UM_ENGINEMGR_LOADBLACK};
            platform::Message message;
            message.id = ids[code - kRequestManagerRemove];
            CEngineManageDlg::Relay().OnMessage(message);
        };
        return services;
    }
    static void AddEngine(CEngineManageDlg& dialog, const std::string& file) {
        AnswerFileDialog("EngineFileDialog", QString::fromStdString(file));
        Child<QToolButton>(dialog, "addButton")->click();
    }
    static void SelectRow(CEngineManageDlg& dialog, int row) {
        auto* grid = Child<QTableView>(dialog, "grid");
        grid->setCurrentIndex(grid->model()->index(row - 1, 2));
        grid->selectRow(row - 1);
    }
    static std::string Cell(const CEngineManageDlg& dialog, int row, int column) {
        return dialog.Model().data(dialog.Model().index(row - 1, column), Qt::DisplayRole).toString().toStdString();
    }

    platform::MessageBus m_bus;
    platform::ScriptedPrompter m_prompter{m_bus};
};

TEST_F(EngineDialogs, ManagerAddsMovesEditsAndSavesWhileCancelKeepsTheTable) {
    const std::string fake = folder.addFakeEngine("engines/fake/fakeuci", kUciScript);
    const std::string fakeRel = "engines/fake/fakeuci";
    folder.write("notes.txt", "not an engine");
    CEngineCtrl ctrl(services());
    {
        CEngineManageDlg dialog(ctrl, Relayed());
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("引擎管理器"));
        EXPECT_EQ(CEngineManageDlg::Open(), &dialog);
        const auto& model = dialog.Model();
        ASSERT_EQ(model.rowCount(), 64);
        ASSERT_EQ(model.columnCount(), 13);
        EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8("    引擎    "));
        EXPECT_EQ(model.headerData(12, Qt::Horizontal, Qt::DisplayRole).toString().trimmed(),
                  QString::fromUtf8("文件名"));
        dialog.show();

        AddEngine(dialog, kFairy);
        EXPECT_EQ(LastAsked(), "引擎文件：" + kFairy + "\n添加成功！");
        EXPECT_EQ(dialog.Rows(), 1);
        EXPECT_EQ(Cell(dialog, 1, 2), "fairy-stockfish");
        EXPECT_EQ(Cell(dialog, 1, 3), "Fabian Fichter");
        EXPECT_EQ(Cell(dialog, 1, 4), "UCCI");
        EXPECT_EQ(Cell(dialog, 1, 0), "1");
        AddEngine(dialog, fake);
        EXPECT_EQ(Cell(dialog, 2, 2), "fakeuci");
        EXPECT_EQ(Cell(dialog, 2, 4), "UCI");
        EXPECT_EQ(Cell(dialog, 2, 12), fakeRel) << "kept relative to the program folder";

        // Refusals: the same file again, a file that is no program. The grid does not change.
        const struct { std::string file; } refused[] = {{kFairy}, {folder.file("notes.txt")}};
        for (const auto& r : refused) {
            AddEngine(dialog, r.file);
            EXPECT_EQ(LastAsked(), "文件：" + r.file + "\n不是引擎程序\r\n或已存在相同引擎！");
            EXPECT_EQ(dialog.Rows(), 2);
            EXPECT_TRUE(dialog.Model().Row(2).Empty());
        }
        SaveShot(dialog, "engine_manager");

        // Moves that cannot be made change nothing; a move saves the table at once.
        const std::string added = Table();
        SelectRow(dialog, 1);
        Child<QToolButton>(dialog, "upButton")->click();
        SelectRow(dialog, 2);
        Child<QToolButton>(dialog, "downButton")->click();
        Child<QTableView>(dialog, "grid")->selectAll();
        Child<QToolButton>(dialog, "upButton")->click();
        EXPECT_EQ(Cell(dialog, 1, 2), "fairy-stockfish");
        EXPECT_EQ(Table(), added);

        SelectRow(dialog, 2);
        Child<QToolButton>(dialog, "upButton")->click();
        EXPECT_EQ(Cell(dialog, 1, 2), "fakeuci");
        EXPECT_EQ(Table("vidx, vname"), "1|fakeuci\n2|fairy-stockfish\n");
        EXPECT_EQ(Child<QTableView>(dialog, "grid")->currentIndex().row(), 0) << "the selection follows the engine";
        Child<QToolButton>(dialog, "downButton")->click();
        EXPECT_EQ(Table("vidx, vname"), "1|fairy-stockfish\n2|fakeuci\n");

        // Edits in place and the check boxes reach the table with OK.
        auto& grid = *Child<QTableView>(dialog, "grid");
        grid.model()->setData(grid.model()->index(1, 5), "2600", Qt::EditRole);
        Child<QPushButton>(dialog, "selectAllButton")->click();
        EXPECT_EQ(grid.model()->index(2, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked) << "an empty row";
        Child<QPushButton>(dialog, "okButton")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(CEngineManageDlg::Open(), nullptr);
    EXPECT_EQ(Table(), "1|" + kFairy + "|2|1|fairy-stockfish|2500||\n2|" + fakeRel + "|1|1|fakeuci|2600||\n");
    EXPECT_EQ(Table("vauthor, vk, vwinc, vdrawc, vfailc, vscore, vconfig"),
              "Fabian Fichter|20|0|0|0|0|position fen\nTester|20|0|0|0|0|position fen\n");
    EXPECT_EQ(ctrl.EngineCount(), 2);
    EXPECT_EQ(ctrl.EngineEntry(1).m_nElo, 2600) << "the list is read again after OK";

    // Cancel: edits and ticks are dropped.
    const std::string saved = Table();
    {
        CEngineManageDlg dialog(ctrl, Relayed());
        auto& grid = *Child<QTableView>(dialog, "grid");
        grid.model()->setData(grid.model()->index(0, 2), "renamed", Qt::EditRole);
        Child<QPushButton>(dialog, "clearButton")->click();
        Child<QPushButton>(dialog, "cancelButton")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Table(), saved);
}

TEST_F(EngineDialogs, ManagerRemovesRowsAndClosesTheGapOnlyWhenRowsFollow) {
    std::vector<std::string> engines;
    for (const char* name : {"e1", "e2", "e3", "e4", "e5"})
        engines.push_back(folder.addFakeEngine(std::string("engines/") + name + "/" + name, kUciScript));
    CEngineCtrl ctrl(services());
    for (const std::string& e : engines) ASSERT_NE(ctrl.AddEngine(e, nullptr), 0) << e;
    CEngineManageDlg dialog(ctrl, Relayed());
    ASSERT_EQ(dialog.Rows(), 5);

    // Rows 2 and 3 removed: 4 and 5 move up and the table follows.
    auto& grid = *Child<QTableView>(dialog, "grid");
    grid.selectionModel()->select(QItemSelection(grid.model()->index(1, 2), grid.model()->index(2, 4)),
                                  QItemSelectionModel::ClearAndSelect);
    Child<QToolButton>(dialog, "removeButton")->click();
    EXPECT_EQ(dialog.Rows(), 3);
    EXPECT_EQ(Cell(dialog, 2, 2), "e4");
    EXPECT_EQ(Cell(dialog, 3, 2), "e5");
    EXPECT_TRUE(dialog.Model().Row(3).Empty());
    EXPECT_EQ(Table("vidx, vname"), "1|e1\n2|e4\n3|e5\n");
    EXPECT_EQ(ctrl.EngineCount(), 3);

    // The last row alone: emptied in the grid, kept in the table until OK.
    SelectRow(dialog, 3);
    Child<QToolButton>(dialog, "removeButton")->click();
    EXPECT_EQ(dialog.Rows(), 2);
    EXPECT_EQ(Table("vidx, vname"), "1|e1\n2|e4\n3|e5\n");
    Child<QPushButton>(dialog, "okButton")->click();
    EXPECT_EQ(Table("vidx, vname"), "1|e1\n2|e4\n");

    CPlayer player;
    int checked = -1;
    EXPECT_TRUE(dialog.GetRowPlayer(2, player, checked));
    EXPECT_EQ(player.m_strName, "e4");
    EXPECT_EQ(player.m_nProtocol, 1);
    EXPECT_EQ(checked, 0);
    EXPECT_FALSE(dialog.GetRowPlayer(3, player, checked));
}

// The grid's protocol texts read back as the tournament pane reads them, and as the table stores them.
TEST(EngineGridRows, ProtocolTextsReadCaseInsensitivelyButAreStoredExactly) {
    const struct {
        const char* text;
        int read, stored;
    } cases[] = {{"UCI", 1, 1},      {"uci", 1, 0},       {"UCCI", 2, 2},    {"Ucci", 2, 0},
                 {"WINBOARD", 3, 3}, {"winboard2", 3, 0}, {"UNKNOWN", 0, 0}, {"", 0, 0}};
    for (const auto& c : cases) {
        EngineGridRow row;
        row.name = "x";
        row.path = "p";
        row.protocol = c.text;
        CPlayer player;
        EXPECT_TRUE(PlayerOfRow(row, player));
        EXPECT_EQ(player.m_nProtocol, c.read) << c.text;
        EXPECT_EQ(ProtocolOfText(c.text), c.stored) << c.text;
    }
    EXPECT_EQ(ProtocolName(0), "UNKNOWN");
    EXPECT_EQ(ProtocolName(7), "UNKNOWN");
    CPlayer unnamed;
    unnamed.m_strPath = "p";
    unnamed.m_nElo = 2500;
    const EngineGridRow empty = RowOfPlayer(unnamed, true);
    EXPECT_TRUE(empty.path.empty() && empty.elo.empty() && empty.protocol.empty());
}

TEST_F(EngineDialogs, LoadDialogReturnsAnEngineAFileOrAPersonForEachSide) {
    const std::string listed = folder.addFakeEngine("engines/a/alpha", kUciScript);
    const std::string unlisted = folder.addFakeEngine("engines/b/beta", kUciScript);
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.AddEngine(kFairy, nullptr), 2);
    ASSERT_EQ(ctrl.AddEngine(listed, nullptr), 1);

    EngineChoice current;
    current.redPath = kFairy;
    CLoadEngine dialog(ctrl, current);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("加载引擎"));
    auto* black = Child<QComboBox>(dialog, "blackEngineCombo");
    auto* red = Child<QComboBox>(dialog, "redEngineCombo");
    ASSERT_EQ(red->count(), 3);
    EXPECT_EQ(red->itemText(0), QString::fromUtf8("人类"));
    EXPECT_EQ(red->currentText(), "fairy-stockfish") << "the loaded engine is chosen";
    EXPECT_EQ(black->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(dialog, "redProtocolCombo")->currentText(), "UCCI");
    dialog.show();
    SaveShot(dialog, "load_engine_dialog");

    // The same engine for both sides from the lists: OK refuses and the dialog stays.
    black->setCurrentIndex(1);
    emit black->activated(1);
    Child<QPushButton>(dialog, "okButton")->click();
    EXPECT_EQ(LastAsked(), "请勿重复加载!");
    EXPECT_TRUE(dialog.isVisible());

    // A person for red; a listed engine's file through the button is refused for black.
    red->setCurrentIndex(0);
    emit red->activated(0);
    AnswerFileDialog("BlackEngineFileDialog", QString::fromStdString(listed));
    Child<QPushButton>(dialog, "blackBrowseButton")->click();
    EXPECT_EQ(LastAsked(), "引擎已存在,请在列表中选择!");
    EXPECT_TRUE(dialog.Choice().blackPath.empty());

    // The file's name is lower-cased before ".exe" is cut: another copy named ALPHA.EXE is the
    // listed engine "alpha" as well.
    const std::string upper = folder.addFakeEngine("engines/c/ALPHA.EXE", kUciScript);
    AnswerFileDialog("BlackEngineFileDialog", QString::fromStdString(upper));
    Child<QPushButton>(dialog, "blackBrowseButton")->click();
    EXPECT_EQ(LastAsked(), "引擎已存在,请在列表中选择!");
    EXPECT_EQ(m_prompter.Asked().size(), 3u);

    // A file no list entry has: accepted with protocol 0 and the list's text cleared.
    AnswerFileDialog("BlackEngineFileDialog", QString::fromStdString(unlisted));
    Child<QPushButton>(dialog, "blackBrowseButton")->click();
    EXPECT_EQ(Child<QLineEdit>(dialog, "blackPathEdit")->text().toStdString(), unlisted);
    EXPECT_EQ(black->currentText(), "");
    Child<QPushButton>(dialog, "okButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice().blackPath, unlisted);
    EXPECT_EQ(dialog.Choice().blackProtocol, 0);
    EXPECT_EQ(dialog.Choice().redPath, "");
    EXPECT_EQ(dialog.Choice().redProtocol, 0);
}

}  // namespace engine_dialogs_cases
}  // namespace

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace engine_dialogs_cases {

// Loading from the manager's rows: the engine of a row for a side, an empty row unloads that
// side; rows past the engine switch's 32 leave its choice alone.
TEST_F(EngineDialogs, ManagerLoadsTheSelectedRowForASideAndAnEmptyRowUnloadsIt) {
    CEngineCtrl ctrl(services());
    ASSERT_EQ(ctrl.AddEngine(kFairy, nullptr), 2);
    int newGames = 0;
    std::vector<int> comboChoices;
    EngineManagerServices services = Relayed();
    services.newGame = [&] { ++newGames; };
    services.refillEngineCombo = [&](int index) { comboChoices.push_back(index); };
    CEngineManageDlg dialog(ctrl, services);
    dialog.show();
    const SettingFile settings;

    SelectRow(dialog, 1);
    services.request(kRequestManagerLoadRed);
    ASSERT_TRUE(ctrl.IsEngineLoaded(1));
    EXPECT_EQ(settings.ReadSettingString("Engines", "RedEnginePathName", ""), kFairy);
    EXPECT_EQ(settings.ReadSettingInt("Engines", "RedProtocol", -1), 2);
    EXPECT_EQ(settings.ReadSettingInt("Engines", "ChooseIndex", -1), 0);
    EXPECT_EQ(comboChoices, std::vector<int>{0});
    EXPECT_EQ(newGames, 1);
    const std::string loaded = LastAsked();
    EXPECT_EQ(
        loaded.rfind(
            "成功加载了引擎：\n\n路径：" + kFairy + " \n协议：UCCI \n名称：fairy-stockfish \n作者：Fabian Fichter", 0),
        0u)
        << loaded;

    SelectRow(dialog, 40);
    services.request(kRequestManagerLoadRed);
    EXPECT_FALSE(ctrl.IsEngineLoaded(1));
    EXPECT_EQ(settings.ReadSettingString("Engines", "RedEnginePathName", "?"), "");
    EXPECT_EQ(settings.ReadSettingInt("Engines", "RedProtocol", -1), 0);
    EXPECT_EQ(comboChoices, std::vector<int>{0}) << "row 40 is past the engine switch";
    EXPECT_EQ(newGames, 1) << "no engine is left for a game";
}

}  // namespace engine_dialogs_cases
}  // namespace

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace engine_dialogs_cases {

// Rows the engine file dialog shows in the folder: with its first filter only folders and
// executable files, with the second every file.
TEST_F(EngineDialogs, EngineFileDialogShowsExecutablesFirstAndEveryFileOnRequest) {
    folder.write("notes.txt", "text");
    folder.addFakeEngine("engines/fake/engine", kUciScript);
    const std::string engineFolder = folder.file("engines/fake");
    QStringList firstFilter, secondFilter;
    auto shownNames = [](QFileDialog& dialog) {
        auto* view = dialog.findChild<QListView*>("listView");
        QStringList names;
        if (!view) return names;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
        names.sort();
        return names;
    };
    WhenModalOpens("EngineFileDialog", [&](QWidget& modal) {
        auto& dialog = static_cast<QFileDialog&>(modal);
        // The file system model lists the folder on its own thread and says when it is done.
        auto* files = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(files, nullptr);
        bool loaded = false;
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog,
                         [&](const QString& path) { loaded = loaded || path == QString::fromStdString(engineFolder); });
        dialog.setDirectory(QString::fromStdString(engineFolder));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!loaded && std::chrono::steady_clock::now() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(loaded);
        QApplication::processEvents();
        firstFilter = shownNames(dialog);
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->count(), 2);
        types->setCurrentIndex(1);
        emit types->activated(1);
        // The model applies a new name filter on its next turn of the event loop.
        const auto shown = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!shownNames(dialog).contains("engine.script") && std::chrono::steady_clock::now() < shown)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        secondFilter = shownNames(dialog);
        dialog.reject();
    });
    EXPECT_TRUE(ChooseEngineFile(nullptr, "EngineFileDialog").isEmpty());
    EXPECT_TRUE(firstFilter.contains("engine")) << firstFilter.join(",").toStdString();
    EXPECT_FALSE(firstFilter.contains("engine.script")) << firstFilter.join(",").toStdString();
    EXPECT_TRUE(secondFilter.contains("engine.script")) << secondFilter.join(",").toStdString();
}

}  // namespace engine_dialogs_cases
}  // namespace

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace engine_dialogs_cases {

// The engine is identified beside the window thread: the busy window shows meanwhile and the
// window thread's timers go on.
TEST_F(EngineDialogs, AddingAnEngineShowsTheBusyWindowAndKeepsTheWindowsResponsive) {
    CEngineCtrl ctrl(services());
    std::vector<bool> busy;
    int ticksWhileBusy = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticksWhileBusy += !busy.empty() && busy.back(); });
    ticker.start(5);
    EngineManagerServices services = Relayed();
    services.busy = [&](bool shown) { busy.push_back(shown); };
    CEngineManageDlg dialog(ctrl, services);
    dialog.show();
    AddEngine(dialog, kFairy);
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_GT(ticksWhileBusy, 0) << "the window thread was blocked while the engine answered";
    EXPECT_EQ(dialog.Rows(), 1);
}

}  // namespace engine_dialogs_cases
}  // namespace

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace engine_dialogs_cases {

// The grid's context menu asks the control thread to load the row's engine for red or black.
TEST_F(EngineDialogs, TheGridsContextMenuRequestsALoadForTheChosenSide) {
    CEngineCtrl ctrl(services());
    std::vector<int> requests;
    EngineManagerServices services;
    services.request = [&](int code) { requests.push_back(code); };
    CEngineManageDlg dialog(ctrl, services);
    dialog.show();
    auto* grid = Child<QTableView>(dialog, "grid");
    const struct {
        int downs;
        int request;
        const char* text;
    } items[] = {{1, kRequestManagerLoadRed, "加载引擎到红方(&R)"},
                 {2, kRequestManagerLoadBlack, "加载引擎到黑方(&B)"}};
    for (const auto& item : items) {
        QString shownText;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            shownText = menu->actions().at(item.downs - 1)->text();
            for (int i = 0; i < item.downs; ++i) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(menu, &down);
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        });
        emit grid->customContextMenuRequested(grid->visualRect(grid->model()->index(0, 2)).center());
        EXPECT_EQ(shownText, QString::fromUtf8(item.text));
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back(), item.request);
    }
    EXPECT_EQ(requests.size(), 2u);
}

}  // namespace engine_dialogs_cases
}  // namespace

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace engine_dialogs_cases {

// No engine is added while a tournament runs or an engine thinks; engine traffic is not logged
// while the manager is open, and logging comes back after it.
TEST_F(EngineDialogs, ManagerRefusesAddingDuringPlayAndPausesTheLog) {
    CEngineCtrl ctrl(services());
    ctrl.m_bLog = 1;
    const struct {
        int league, thinking;
        bool enabled;
    } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
    for (const auto& c : cases) {
        g_bLeagueRunning = c.league;
        g_bEngineThinking = c.thinking;
        {
            CEngineManageDlg dialog(ctrl, Relayed());
            EXPECT_EQ(Child<QToolButton>(dialog, "addButton")->isEnabled(), c.enabled) << c.league << c.thinking;
            EXPECT_EQ(ctrl.m_bLog, 0);
        }
        EXPECT_EQ(ctrl.m_bLog, 1);
    }
    g_bLeagueRunning = 0;
    g_bEngineThinking = 0;
}

}  // namespace engine_dialogs_cases
}  // namespace
