// The game-database pane in the frame's dock: with a database configured it lists the games of
// the position on the board, and loading one puts it on the main board at that position.
#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/chess_doc.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "common/test_paths.h"
#include "gamedb/djk_import.h"
#include "gamedb/ui/djk_bar.h"
#include "platform/sqlite_db.h"
#include "platform/window_messages.h"
#include "shell_fixture.h"

namespace {

class GameDbPaneInFrame : public ShellFixture {
protected:
    // A game database in the program folder holding the first two real games, one won by red.
    void MakeDatabase() {
        std::ifstream in(DataFolder() + "/pgn/iccs-1125-games.pgn", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        const size_t second = text.find("[Event ", 1);
        const size_t third = text.find("[Event ", second + 1);
        const std::string games[2] = {text.substr(0, second), text.substr(second, third - second)};
        std::vector<std::string> files;
        for (int i = 0; i < 2; ++i) {
            std::string game = games[i];
            game.insert(game.find('\n') + 1, i == 0 ? "[Result \"1-0\"]\n" : "[Result \"0-1\"]\n");
            files.push_back(folder.file("game" + std::to_string(i) + ".pgn"));
            std::ofstream(files.back(), std::ios::binary) << game;
        }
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
    EmptyPane* dock = app->Frame()->Pane(33004);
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
    const std::string names = Sqlite3(folder.file("djk.db3"), "select vred || '|' || vblack from djkii where vresult=3;");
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
    app->Frame()->OnCommand(57600);
    ASSERT_TRUE(shell_test::PumpUntil([&] { return g_bNewDocument == 0 && game.m_nLastPly == 1; }));
    ASSERT_TRUE(app->Document()->OnSaveDocument(folder.file("fresh.pgn")));
    CChessRecord fresh;
    ASSERT_TRUE(fresh.ReadRecordFile(read, folder.file("fresh.pgn")).ok);
    EXPECT_NE(fresh.m_strRed, red);
}

}  // namespace
