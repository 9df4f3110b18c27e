// The game-database pane in the frame's dock: with a database configured it lists the games of
// the position on the board, and loading one puts it on the main board at that position.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/chess_doc.h"
#include "app/frame_tables.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "book/ui/make_book_dialog.h"
#include "common/gbk_text.h"
#include "common/test_paths.h"
#include "core/notation.h"
#include "gamedb/djk_import.h"
#include "gamedb/ui/djk_bar.h"
#include "platform/sqlite_db.h"
#include "platform/window_messages.h"
#include "shell_fixture.h"

using namespace platform::command_ids;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace gamedb_pane_in_frame_cases {

using shell_test::OnModal;

class GameDbPaneInFrame : public ShellFixture {
protected:
    // Real games [first, first + count) of the master collection as record files of their own in
    // the folder, with the results 1-0, 0-1 and 1/2-1/2 in turn; their paths.
    std::vector<std::string> WriteGames(const std::string& subFolder, int first, int count) {
        std::ifstream in(DataFolder() + "/pgn/iccs-1125-games.pgn", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        std::filesystem::create_directories(folder.file(subFolder));
        std::vector<std::string> files;
        size_t start = 0;
        for (int i = 0; i < first + count; ++i) {
            const size_t next = text.find("[Event ", start + 1);
            if (i >= first) {
                std::string game = text.substr(start, next == std::string::npos ? next : next - start);
                const char* results[3] = {"[Result \"1-0\"]\n", "[Result \"0-1\"]\n", "[Result \"1/2-1/2\"]\n"};
                game.insert(game.find('\n') + 1, results[i % 3]);
                files.push_back(folder.file(subFolder + "/game" + std::to_string(i) + ".pgn"));
                std::ofstream(files.back(), std::ios::binary) << game;
            }
            start = next;
        }
        return files;
    }
    // A game database in the program folder holding the first two real games, one won by red.
    void MakeDatabase() {
        const std::vector<std::string> files = WriteGames("games", 0, 2);
        Sqlite3(folder.file("djk.db3"),
                "create table djkii([vno] INTEGER, [vred] BLOB, [vblack] BLOB, [vecco] INTEGER, [vdate] DOUBLE, "
                "[vdelete] INTEGER, [vresult] INTEGER, [vver] INTEGER, [vsize] INTEGER, [vunknown] INTEGER);"
                "create table djkis([vno] INTEGER, [vfen] BLOB, [vstep] BLOB);"
                "create table djkbk([vkeyh] INTEGER, [vkeyl] INTEGER, [vno] INTEGER, [vstep] INTEGER, "
                "[vnextmove] INTEGER);");
        SqliteDb db;
        db.open(folder.file("djk.db3"));
        ASSERT_EQ(ImportRecordFiles(db, files, 1).added, 2);
        const SettingFile settings;
        settings.WriteSettingInt("SetUIBook", "bUseDjk", 1);
        settings.WriteSettingInt("SetUIBook", "bAutoSearch", 1);
        settings.WriteSettingString("SetUIBook", "DjkFile", folder.file("djk.db3"));
    }
};

TEST_F(GameDbPaneInFrame, ListsThePositionsGamesAndLoadsOne) {
    MakeDatabase();
    Start();
    EmptyPane* dock = app->Frame()->Pane(ID_PANE_GAMEDB);
    auto* pane = dynamic_cast<CDjkBar*>(dock->widget());
    ASSERT_NE(pane, nullptr);
    dock->show();
    QApplication::processEvents();
    ASSERT_EQ(platform::MainBus().Send(dock, platform::UM_DJK_QUERY), 1);
    EXPECT_EQ(pane->PositionQuery().Counts().total, 2);

    pane->Grid()->selectionModel()->setCurrentIndex(pane->Grid()->model()->index(1, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    pane->OnLoadGame();
    CChessGame& game = app->Document()->Game();
    EXPECT_EQ(game.m_nPly, 1);
    EXPECT_GT(game.m_nLastPly, 20);
    EXPECT_NE(app->Frame()->windowTitle().toStdString().find(" 负 "), std::string::npos)
        << app->Frame()->windowTitle().toStdString();
    EXPECT_EQ(SettingFile().ReadSettingString("Engines", "LastChessFile", "x"), "");

    // The loaded game is saved with its own players, and read back so.
    // The loaded game is the one black won; its names are plain ASCII.
    const std::string names =
        Sqlite3(folder.file("djk.db3"), "select vred || '|' || vblack from djkii where vresult=3;");
    const std::string red = names.substr(0, names.find('|'));
    const std::string black = names.substr(names.find('|') + 1, names.find('\n') - names.find('|') - 1);
    ASSERT_FALSE(red.empty());
    EXPECT_EQ(app->Document()->m_header.m_strRed, red);
    ASSERT_TRUE(app->Document()->OnSaveDocument(folder.file("loaded.pgn")));
    CChessGame read;
    CChessRecord header;
    ASSERT_TRUE(header.ReadRecordFile(read, folder.file("loaded.pgn")).ok);
    EXPECT_EQ(header.m_strRed, red);
    EXPECT_EQ(header.m_strBlack, black);
    EXPECT_EQ(read.m_nLastPly, game.m_nLastPly);
    // A new game afterwards is saved with the players of the board, not the stored game's.
    app->Frame()->OnCommand(ID_FILE_NEW);
    ASSERT_TRUE(shell_test::PumpUntil([&] { return g_bNewDocument == 0 && game.m_nLastPly == 1; }));
    ASSERT_TRUE(app->Document()->OnSaveDocument(folder.file("fresh.pgn")));
    CChessRecord fresh;
    ASSERT_TRUE(fresh.ReadRecordFile(read, folder.file("fresh.pgn")).ok);
    EXPECT_NE(fresh.m_strRed, red);
}

// The pane in its dock, made visible.
CDjkBar* ShownPane(CChessApp& app) {
    EmptyPane* dock = app.Frame()->Pane(ID_PANE_GAMEDB);
    auto* pane = dynamic_cast<CDjkBar*>(dock->widget());
    dock->show();
    dock->raise();
    QApplication::processEvents();
    return pane;
}

// A pane hidden behind another tab while the board moves on lists, once it shows again, the
// games of the position now on the board, not those of the position it last saw.
TEST_F(GameDbPaneInFrame, APaneShownAgainListsThePositionNowOnTheBoard) {
    MakeDatabase();
    Start();
    CDjkBar* pane = ShownPane(*app);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(platform::MainBus().Send(app->Frame()->Pane(ID_PANE_GAMEDB), platform::UM_DJK_QUERY), 1);
    ASSERT_EQ(pane->PositionQuery().Counts().total, 2);
    EmptyPane* dock = app->Frame()->Pane(ID_PANE_GAMEDB);
    dock->hide();
    QApplication::processEvents();
    const int heard = dock->ReceivedCount();
    // Both games open with h2e2; only the second answers h9g7.
    ASSERT_NO_FATAL_FAILURE(ClickMove(IccsToMove("h2e2")));
    // Black's piece is clicked once red's move is on the board the user sees: the move is played on
    // the control thread, which does not wait for this one, and the board's copy of the game comes
    // after it in a message; a click before that message is undone by the refresh it brings.
    ASSERT_TRUE(shell_test::PumpUntil([&] { return Doc().Game().m_nPly == 2 && View().Copy().ply == 2; }));
    ASSERT_NO_FATAL_FAILURE(ClickMove(IccsToMove("h9g7")));
    // The move handler has told the hidden pane of both moves.
    ASSERT_TRUE(shell_test::PumpUntil([&] { return dock->ReceivedCount() >= heard + 2; }));
    ASSERT_EQ(Doc().Game().m_nPly, 3);
    ShownPane(*app);
    EXPECT_TRUE(
        shell_test::PumpUntil([&] { return pane->PositionQuery().Counts().total == 1; }, std::chrono::seconds(30)))
        << pane->PositionQuery().Counts().total;
    EXPECT_EQ(pane->Grid()->model()->data(pane->Grid()->model()->index(0, 0)).toString(), QString::fromUtf8("负"));
}

// The builder's game-database run replaces the file the pane has open: the pane then lists the
// new file's games, and a game deleted there is marked in that file, not in the replaced one.
TEST_F(GameDbPaneInFrame, ThePaneFollowsTheFileTheBuilderMade) {
    WriteGames("first", 0, 2);
    WriteGames("second", 2, 4);
    const SettingFile settings;
    settings.WriteSettingInt("SetUIBook", "bUseDjk", 1);
    settings.WriteSettingInt("SetUIBook", "bAutoSearch", 1);
    Start();
    CDjkBar* pane = ShownPane(*app);
    ASSERT_NE(pane, nullptr);
    // Only a file that is there is said to be overwritten (and the user lets it be).
    const auto overwriteQuestions = [&] {
        int count = 0;
        for (const platform::Question& question : prompter.Asked())
            count += question.text.find(Gbk("制作新对局库将会覆盖")) != std::string::npos;
        return count;
    };
    const auto build = [&](const std::string& records, bool replacing) {
        if (replacing) prompter.Expect(platform::Answer::Yes);
        auto seen = std::make_shared<bool>(false);
        OnModal(
            "MakeBookDlg",
            [records](QDialog& dialog) {
                dialog.findChild<QLineEdit*>("folderEdit")->setText(QString::fromStdString(records));
                dialog.findChild<QRadioButton*>("typeRadio5")->click();
                dialog.findChild<QPushButton*>("startButton")->click();
                auto* builder = static_cast<CMakeBookDlg*>(&dialog);
                auto wait = std::make_shared<std::function<void()>>();
                *wait = [builder, wait] {
                    if (builder->Running())
                        QTimer::singleShot(10, *wait);
                    else
                        builder->reject();
                };
                QTimer::singleShot(10, *wait);
            },
            seen);
        app->Frame()->OnCommand(ID_FILE_BUILD_BOOK);
        ASSERT_TRUE(*seen);
    };
    const std::string file = folder.file("DJK/djkall.db3");
    ASSERT_FALSE(std::filesystem::exists(file));
    ASSERT_NO_FATAL_FAILURE(build(folder.file("first"), false));
    ASSERT_EQ(Sqlite3(file, "select count(*) from djkii;"), "2\n");
    EXPECT_EQ(overwriteQuestions(), 0);
    ASSERT_TRUE(
        shell_test::PumpUntil([&] { return pane->PositionQuery().Counts().total == 2; }, std::chrono::seconds(30)));

    ASSERT_NO_FATAL_FAILURE(build(folder.file("second"), true));
    ASSERT_EQ(Sqlite3(file, "select count(*) from djkii;"), "4\n");
    EXPECT_EQ(overwriteQuestions(), 1);
    EXPECT_TRUE(
        shell_test::PumpUntil([&] { return pane->PositionQuery().Counts().total == 4; }, std::chrono::seconds(30)))
        << pane->PositionQuery().Counts().total;

    pane->Grid()->selectionModel()->select(pane->Grid()->model()->index(0, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    pane->OnDeleteGames();
    EXPECT_EQ(Sqlite3(file, "select count(*) from djkii where vdelete=1;"), "1\n");
    EXPECT_EQ(pane->PositionQuery().Counts().total, 3);
}

// Switching the game database on in the settings shows its pane, which lists the position's
// games as soon as the sheet is closed.
TEST_F(GameDbPaneInFrame, SwitchingTheDatabaseOnShowsItsPane) {
    MakeDatabase();
    SettingFile().WriteSettingInt("SetUIBook", "bUseDjk", 0);
    Start();
    EmptyPane* dock = app->Frame()->Pane(ID_PANE_GAMEDB);
    auto* pane = dynamic_cast<CDjkBar*>(dock->widget());
    ASSERT_NE(pane, nullptr);
    dock->hide();
    ASSERT_NO_FATAL_FAILURE(LoadFairyStockfish(SIDE_RED));
    auto seen = std::make_shared<bool>(false);
    OnModal(
        "EngineSettingsSheet",
        [](QDialog& sheet) {
            sheet.findChild<QCheckBox*>("useDjkCheck")->setChecked(true);
            sheet.findChild<QCheckBox*>("autoSearchCheck")->setChecked(true);
            sheet.findChild<QPushButton*>("okButton")->click();
        },
        seen);
    app->Frame()->OnCommand(ID_ENGINE_SETTINGS);
    ASSERT_TRUE(*seen);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(
        shell_test::PumpUntil([&] { return pane->PositionQuery().Counts().total == 2; }, std::chrono::seconds(30)))
        << pane->PositionQuery().Counts().total;
}

// Resting on the pane's title shows what it is, as its show-and-hide command tells; the other panes
// have no tool tip of their own.
TEST_F(GameDbPaneInFrame, ThePaneAndItsCommandTellWhatItIs) {
    Start();
    const QString tip = QString::fromUtf8("对局库窗口");
    EmptyPane* dock = app->Frame()->Pane(ID_PANE_GAMEDB);
    dock->setFloating(true);
    dock->show();
    QApplication::processEvents();
    const QPoint onTitle(dock->width() / 2, 3);
    QHelpEvent rest(QEvent::ToolTip, onTitle, dock->mapToGlobal(onTitle));
    QApplication::sendEvent(dock, &rest);
    EXPECT_EQ(QToolTip::text(), tip);
    QToolTip::hideText();
    const auto* command = app->Frame()->findChild<QAction*>(QStringLiteral("command%1").arg(ID_PANE_GAMEDB));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->toolTip(), tip);
    for (const frame::PaneSpec& spec : frame::Panes()) {
        const QString expected = spec.id == ID_PANE_GAMEDB ? tip : QString();
        EXPECT_EQ(app->Frame()->Pane(spec.id)->toolTip(), expected) << spec.id;
    }
}

}  // namespace gamedb_pane_in_frame_cases
}  // namespace
