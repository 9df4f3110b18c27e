#include "gamedb/ui/djk_bar.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "../djk_fixture.h"
#include "common/screenshots.h"
#include "common/test_folder.h"
#include "common/test_paths.h"
#include "core/notation.h"
#include "gamedb/djk_import.h"
#include "gamedb/djk_texts.h"
#include "gamedb/ui/djk_import_window.h"
#include "platform/format_text.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"
#include "platform/sqlite_db.h"
#include "platform/window_messages.h"

namespace fs = std::filesystem;

// Watches for the import window: counts its showings and, while it shows, calls `tick` from a
// timer of the window thread every 10 ms. The timer runs only when that thread goes on with its
// events during the import.
class ImportWindowWatch : public QObject {
public:
    explicit ImportWindowWatch(std::function<void(DjkImportWindow&)> tick = {}) : m_tick(std::move(tick)) {
        QCoreApplication::instance()->installEventFilter(this);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_window) return;
            ++m_ticks;
            if (m_tick) m_tick(*m_window);
        });
    }
    ~ImportWindowWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Shown() const { return m_shown; }
    int Ticks() const { return m_ticks; }
    bool StillShown() const { return m_window && m_window->isVisible(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->objectName() != "DjkImportWindow") return false;
        if (event->type() == QEvent::Show) {
            ++m_shown;
            m_window = static_cast<DjkImportWindow*>(watched);
            m_timer.start(10);
        } else if (event->type() == QEvent::Hide) {
            m_timer.stop();
            m_window = nullptr;
        }
        return false;
    }

private:
    std::function<void(DjkImportWindow&)> m_tick;
    QTimer m_timer;
    QPointer<DjkImportWindow> m_window;
    int m_shown = 0;
    int m_ticks = 0;
};

class DjkBarTest : public DjkTest {
protected:
    DjkBarTest() {
        platform::QtTestApp();
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::InstallPrompter(&m_prompter);
        m_prompter.SetFallback(platform::Answer::Ok);
        m_game = GameAfter({"h2e2", "h9g7"});
        DjkPaneServices services;
        services.mainGame = [this]() -> CChessGame& { return *m_game; };
        services.settings = [this] { return m_settings; };
        services.engineSearching = [this] { return m_searching; };
        services.loadGame = [this](const DjkStoredGame& stored, const DjkGameRow& row, const std::string& title) {
            m_loaded.push_back({stored, row, title});
        };
        services.chooseRecordFiles = [this] { return m_chosenFiles; };
        services.leastMoves = [] { return 25; };
        services.exportChoice = [this] { return m_exportChoice; };
        services.preview = [this](const DjkStoredGame& stored, int ply) { m_previews.push_back({stored, ply}); };
        services.loadLayout = [this](const std::string& name) -> std::optional<std::string> {
            const auto found = m_layouts.find(name);
            return found == m_layouts.end() ? std::nullopt : std::optional(found->second);
        };
        services.saveLayout = [this](const std::string& name, const std::string& layout) { m_layouts[name] = layout; };
        m_services = services;
        m_settings = {true, true, Database()};
        m_bar = std::make_unique<CDjkBar>(services);
        m_bar->resize(420, 360);
        m_bar->show();
    }
    ~DjkBarTest() override { platform::InstallPrompter(nullptr); }

    platform::LResult SendQuery(int* mode = nullptr) {
        return platform::MainBus().Send(m_bar.get(), platform::UM_DJK_QUERY, 0,
                                        reinterpret_cast<platform::LParam>(mode));
    }
    std::string Cell(int row, int column) const {
        QAbstractItemModel* model = m_bar->Grid()->model();
        return Utf8(platform::QStringToGbk(model->data(model->index(row, column)).toString()));
    }
    void SelectRows(std::initializer_list<int> rows) {
        QAbstractItemModel* model = m_bar->Grid()->model();
        for (const int row : rows)
            m_bar->Grid()->selectionModel()->select(model->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_bar->Grid()->selectionModel()->setCurrentIndex(model->index(*rows.begin(), 0), QItemSelectionModel::NoUpdate);
    }
    void SaveShot(const char* name) { ::SaveShot(*m_bar, name); }
    // A PGN collection of the real games, `copies` times over, with their results.
    std::string WriteMasters(int copies) {
        std::string collection;
        const std::vector<std::string> games = RealGames();
        for (int copy = 0; copy < copies; ++copy)
            for (const std::string& game : games) collection += game + "\r\n";
        const fs::path path = m_folder / "masters.pgn";
        std::ofstream(path, std::ios::binary) << collection;
        return path.string();
    }

    struct Loaded {
        DjkStoredGame stored;
        DjkGameRow row;
        std::string title;
    };
    platform::ScriptedPrompter m_prompter{platform::MainBus()};
    std::unique_ptr<CChessGame> m_game;
    DjkPaneSettings m_settings;
    bool m_searching = false;
    std::vector<Loaded> m_loaded;
    std::vector<std::string> m_chosenFiles;
    std::optional<DjkExportChoice> m_exportChoice;
    std::map<std::string, std::string> m_layouts;
    std::vector<std::pair<DjkStoredGame, int>> m_previews;
    DjkPaneServices m_services;
    std::unique_ptr<CDjkBar> m_bar;
};

// The position's games fill the grid, the selectors narrow them, the header counts them.
TEST_F(DjkBarTest, QueryFillsTheGridAndTheSelectorsNarrowIt) {
    EXPECT_EQ(SendQuery(), 1);
    const int total = m_bar->PositionQuery().Counts().total;
    ASSERT_EQ(total, 400);
    QAbstractItemModel* model = m_bar->Grid()->model();
    EXPECT_EQ(model->rowCount(), total + 1);
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(Utf8(platform::QStringToGbk(model->headerData(0, Qt::Horizontal).toString())), "结果");
    EXPECT_EQ(platform::QStringToGbk(model->headerData(1, Qt::Horizontal).toString()),
              m_bar->PositionQuery().HeaderText());
    const std::string word = Cell(0, 0);
    EXPECT_TRUE(word == "胜" || word == "和" || word == "负") << word;
    EXPECT_NE(Cell(0, 1).find(" vs "), std::string::npos);
    EXPECT_EQ(Cell(total, 1), "");
    EXPECT_EQ(m_bar->NextMove()->count(), static_cast<int>(m_bar->PositionQuery().MoveStats().size()) + 1);
    SaveShot("djk_bar_listing");

    // Red wins only.
    m_bar->ResultFilter()->setCurrentIndex(1);
    int mode = 0;
    EXPECT_EQ(SendQuery(&mode), 1);
    EXPECT_EQ(Sql("select count(distinct b.vno) from djkbk as a, djkii as b where a.vno=b.vno and b.vdelete=0 and "
                  "b.vresult=1 and a.vstep=2 and a.vkeyh=" +
                  std::to_string(static_cast<std::int32_t>(m_game->m_key >> 32)) +
                  " and a.vkeyl=" + std::to_string(static_cast<std::int32_t>(m_game->m_key & 0xFFFFFFFF)) + ";"),
              std::to_string(m_bar->PositionQuery().Counts().total) + "\n");
    EXPECT_EQ(m_bar->Grid()->model()->rowCount(), std::max(m_bar->PositionQuery().Counts().total, 101) + 1);

    // The first next move's games.
    m_bar->ResultFilter()->setCurrentIndex(0);
    EXPECT_EQ(SendQuery(&mode), 1);
    m_bar->NextMove()->setCurrentIndex(1);
    mode = 1;
    EXPECT_EQ(SendQuery(&mode), 1);
    EXPECT_EQ(m_bar->PositionQuery().Counts().total, m_bar->PositionQuery().MoveStats()[0].total);

    // A name that matches nobody, with the characters a statement would trip over.
    m_bar->PlayerName()->lineEdit()->setText(QString::fromUtf8("x'%\\_\""));
    mode = 0;
    EXPECT_EQ(SendQuery(&mode), 1);
    EXPECT_EQ(m_bar->PositionQuery().Counts().total, 0);
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_EQ(Sql("select count(*) from sqlite_master where type in ('view','table') and name like 'djk%';"), "3\n");
}

// Loading hands over the selected row's stored game with its title; an unlisted row loads nothing.
TEST_F(DjkBarTest, LoadHandsOverTheSelectedGame) {
    ASSERT_EQ(SendQuery(), 1);
    SelectRows({5});
    m_bar->OnLoadGame();
    ASSERT_EQ(m_loaded.size(), 1u);
    const DjkGameRow row = *const_cast<CDjkPositionQuery&>(m_bar->PositionQuery()).Row(m_bar->Database().Db(), 5);
    EXPECT_EQ(m_loaded[0].row.vno, row.vno);
    EXPECT_EQ(m_loaded[0].stored.moves, ReadStoredGame(m_bar->Database().Db(), row.vno)->moves);
    EXPECT_EQ(m_loaded[0].title,
              row.red + " " + kDjkResultNames[row.vresult] + " " + row.black + " " + DjkDateText(row.vdate));
    EXPECT_EQ(IccsToMove("h2e2"), m_loaded[0].stored.moves[0]);

    m_bar->Grid()->clearSelection();
    SelectRows({400});
    m_bar->OnLoadGame();
    EXPECT_EQ(m_loaded.size(), 1u);
}

// Delete marks exactly the selected games and lists the position again; no menu while an engine
// searches.
TEST_F(DjkBarTest, DeleteMarksTheSelectedGamesAndTheMenuWaitsForTheEngine) {
    ASSERT_EQ(SendQuery(), 1);
    SelectRows({0, 3, 400});
    const std::string first =
        std::to_string(const_cast<CDjkPositionQuery&>(m_bar->PositionQuery()).Row(m_bar->Database().Db(), 0)->vno);
    std::unique_ptr<QMenu> menu = m_bar->ContextMenu();
    ASSERT_TRUE(menu);
    std::vector<std::string> texts;
    for (QAction* action : menu->actions())
        texts.push_back(action->isSeparator() ? "-" : Utf8(platform::QStringToGbk(action->text())));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"载入主棋盘(&L)", "-", "添加棋谱(&A)", "删除棋谱(&D)", "导出棋谱(&O)", "-"}));
    menu->actions()[3]->trigger();
    EXPECT_EQ(Sql("select count(*) from djkii where vdelete<>0;"), "2\n");
    EXPECT_EQ(Sql("select vdelete from djkii where vno=" + first + ";"), "1\n");
    EXPECT_EQ(m_bar->PositionQuery().Counts().total, 398);

    m_searching = true;
    EXPECT_FALSE(m_bar->ContextMenu());
}

// In the pane as docked at first (some 225 pixels wide) every selector is there to use: the
// result filter, the player name and the next moves with their figures.
TEST_F(DjkBarTest, EverySelectorIsWithinANarrowPane) {
    ASSERT_EQ(SendQuery(), 1);
    m_bar->resize(225, 360);
    platform::QtTestApp().processEvents();
    for (QComboBox* selector : {m_bar->ResultFilter(), m_bar->PlayerName(), m_bar->NextMove()}) {
        EXPECT_TRUE(selector->isVisible());
        const QRect place(selector->mapTo(m_bar.get(), QPoint(0, 0)), selector->size());
        EXPECT_TRUE(m_bar->rect().contains(place)) << place.x() << "," << place.y() << " " << place.width();
        EXPECT_GE(selector->width(), 60);
    }
    EXPECT_GE(m_bar->NextMove()->view()->minimumWidth(), 350);
    SaveShot("djk_bar_narrow");
}

// In a pane narrower than a game's line, choosing a game (by click or by key) keeps the grid's
// left edge in place: the result and the red player's name stay in sight; lower rows still
// scroll into view.
TEST_F(DjkBarTest, ChoosingAGameKeepsTheLinesStartInSight) {
    ASSERT_EQ(SendQuery(), 1);
    m_bar->resize(240, 300);
    platform::QtTestApp().processEvents();
    QTableView* grid = m_bar->Grid();
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0) << "the line is wider than the pane";
    grid->setCurrentIndex(grid->model()->index(3, 1));
    platform::QtTestApp().processEvents();
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    grid->setCurrentIndex(grid->model()->index(60, 1));
    platform::QtTestApp().processEvents();
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    SaveShot("djk_bar_narrow_chosen");
}

// Another copy of the program rebuilds the file (a new file renamed over it) and writes to the new
// one: the pane's next query reads the new file, and letting go of the replaced one leaves the new
// file's log, and so the other copy's write, where it is (SQLite removes no log of a moved file).
TEST_F(DjkBarTest, AFileReplacedByAnotherCopyIsReadAnew) {
    ASSERT_EQ(SendQuery(), 1);
    ASSERT_EQ(m_bar->PositionQuery().Counts().total, 400);
    const fs::path built = m_folder / "built.db3";
    fs::copy_file(Database(), built);
    Sqlite3(built.string(), "update djkii set vdelete=1;");
    fs::remove(Database() + "-wal");
    fs::remove(Database() + "-shm");
    fs::rename(built, Database());
    SqliteDb other;
    other.open(Database(), false);
    other.exec("pragma journal_mode=wal; insert into djkii(vno, vdelete, vresult) values (99999, 0, 1);");

    EXPECT_EQ(SendQuery(), 1);
    EXPECT_EQ(m_bar->PositionQuery().Counts().total, 0);
    EXPECT_TRUE(fs::exists(Database() + "-wal"));
    EXPECT_EQ(Sql("select count(*) from djkii where vno=99999;"), "1\n");
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");
}

// A write the file refuses (read-only, or held by another copy of the program) is reported and
// changes nothing; so is one into a file no longer where it was opened, whose folder went away.
TEST_F(DjkBarTest, WritesThatCannotReachTheFileAreReported) {
    ASSERT_EQ(SendQuery(), 1);
    Sql("create trigger refuse_delete before update on djkii begin select raise(abort, 'read-only'); end;"
        "create trigger refuse_add before insert on djkii begin select raise(abort, 'read-only'); end;");
    const std::string before = Sql("select max(vno) from djkis;");
    SelectRows({0});
    m_bar->OnDeleteGames();
    const fs::path good = m_folder / "good.pgn";
    std::ofstream(good, std::ios::binary) << RealGames()[1];
    m_chosenFiles = {good.string()};
    m_bar->OnAddGames();
    ASSERT_EQ(m_prompter.Asked().size(), 2u);
    EXPECT_EQ(m_prompter.Asked()[0].text, kDjkDeleteFailed);
    EXPECT_EQ(m_prompter.Asked()[1].text, platform::FormatText(kDjkAddFailed, 1));
    EXPECT_EQ(m_prompter.Asked()[1].icon, platform::Icon::Error);
    EXPECT_EQ(Sql("select count(*) from djkii where vdelete<>0;"), "0\n");
    EXPECT_EQ(Sql("select max(vno) from djkis;"), before);
    EXPECT_EQ(m_bar->PositionQuery().Counts().total, 400);

    fs::create_directories(m_folder / "elsewhere");
    fs::rename(Database(), m_folder / "elsewhere" / "djkall.db3");
    SelectRows({0});
    m_bar->OnDeleteGames();
    m_bar->OnAddGames();
    ASSERT_EQ(m_prompter.Asked().size(), 4u);
    EXPECT_EQ(m_prompter.Asked()[2].text, kDjkPathError);
    EXPECT_EQ(m_prompter.Asked()[3].text, kDjkPathError);
    EXPECT_EQ(Sqlite3((m_folder / "elsewhere" / "djkall.db3").string(), "select max(vno) from djkis;"), before)
        << "the second adding did not begin";
}

// Switched off the pane empties; a missing file and a file that is no database are reported, each
// once while it stays so (the pane looks up every move), and again after it was read in between.
TEST_F(DjkBarTest, SettingsAndBadFiles) {
    ASSERT_EQ(SendQuery(), 1);
    m_settings.useDjk = false;
    EXPECT_EQ(SendQuery(), 0);
    EXPECT_FALSE(m_bar->Database().IsOpen());
    EXPECT_EQ(m_bar->Grid()->model()->rowCount(), 102);
    EXPECT_EQ(m_bar->NextMove()->count(), 0);
    EXPECT_TRUE(m_prompter.Asked().empty());

    m_settings = {true, true, (m_folder / "missing.db3").string()};
    EXPECT_EQ(SendQuery(), 0);
    EXPECT_EQ(SendQuery(), 0);
    std::ofstream(m_folder / "garbage.db3") << "this is no database at all, just some text.........";
    m_settings = {true, true, (m_folder / "garbage.db3").string()};
    EXPECT_EQ(SendQuery(), 0);
    EXPECT_EQ(SendQuery(), 0);
    ASSERT_EQ(m_prompter.Asked().size(), 2u);
    EXPECT_EQ(m_prompter.Asked()[0].text, kDjkPathError);
    EXPECT_EQ(m_prompter.Asked()[1].text, kDjkFormatError);

    m_settings = {true, true, Database()};
    EXPECT_EQ(SendQuery(), 1);
    const fs::path away = m_folder / "away.db3";
    fs::rename(Database(), away);
    EXPECT_EQ(SendQuery(), 0);
    EXPECT_EQ(SendQuery(), 0);
    ASSERT_EQ(m_prompter.Asked().size(), 3u) << "told again after a good read";
    EXPECT_EQ(m_prompter.Asked()[2].text, kDjkPathError);
    fs::rename(away, Database());

    // Without automatic search only a next-move choice shows games.
    m_settings = {true, false, Database()};
    EXPECT_EQ(SendQuery(), 0);
    EXPECT_EQ(m_bar->Grid()->model()->rowCount(), 102);
}

// An empty pane says why when a setting keeps it empty, and what to tick; a listing hides the line.
TEST_F(DjkBarTest, TheEmptyPaneSaysWhyAndWhatToTick) {
    const std::string missing = (m_folder / "missing.db3").string();
    struct Case {
        DjkPaneSettings settings;
        std::string notice;  // GBK; empty: no notice
    };
    const Case cases[] = {
        {{false, true, Database()}, kDjkNoticeOff},
        {{true, true, ""}, kDjkNoticeOff},
        {{true, false, Database()}, kDjkNoticeNoSync},
        {{true, true, missing}, platform::FormatText(kDjkNoticeUnreadable, missing.c_str())},
        {{true, true, Database()}, ""},
        {{false, false, Database()}, kDjkNoticeOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.notice));
        m_settings = c.settings;
        SendQuery();
        EXPECT_EQ(m_bar->Notice()->isHidden(), c.notice.empty());
        EXPECT_EQ(platform::QStringToGbk(m_bar->Notice()->text()), c.notice);
        if (c.settings.autoSearch == false && c.settings.useDjk) SaveShot("djk_bar_notice_no_sync");
    }
    SaveShot("djk_bar_notice_off");
    // The words to tick are the settings page's own.
    EXPECT_NE(Utf8(kDjkNoticeOff).find("\u201C\u52A0\u8F7D\u5BF9\u5C40\u5E93\u201D"),
              std::string::npos);  // “加载对局库”
    EXPECT_NE(Utf8(kDjkNoticeNoSync).find("\u81EA\u52A8\u540C\u6B65\u5F53\u524D\u5C40\u9762"), std::string::npos);
}

// Adding games needs the database: switched off it says so and asks for no files; switched on it
// opens the file even before the pane has listed from it; a file that cannot be opened is named.
TEST_F(DjkBarTest, AddingSaysWhyItCannotRun) {
    const std::string before = Sql("select max(vno) from djkis;");
    const fs::path good = m_folder / "good.pgn";
    std::ofstream(good, std::ios::binary) << RealGames()[1];
    int chosen = 0;
    DjkPaneServices services = m_services;
    services.chooseRecordFiles = [&] {
        ++chosen;
        return std::vector<std::string>{good.string()};
    };
    CDjkBar bar(services);  // never shown: it has opened nothing

    m_settings.useDjk = false;
    bar.OnAddGames();
    ASSERT_EQ(m_prompter.Asked().size(), 1u);
    EXPECT_EQ(m_prompter.Asked()[0].text, kDjkAddNeedsDatabase);
    EXPECT_EQ(chosen, 0);

    const std::string missing = (m_folder / "missing.db3").string();
    m_settings = {true, true, missing};
    bar.OnAddGames();
    ASSERT_EQ(m_prompter.Asked().size(), 2u);
    EXPECT_EQ(m_prompter.Asked()[1].text, platform::FormatText(kDjkNoticeUnreadable, missing.c_str()));
    EXPECT_EQ(m_prompter.Asked()[1].icon, platform::Icon::Error);
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(fs::exists(missing)) << "no database is made where none was";

    m_settings = {true, false, Database()};
    bar.OnAddGames();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(m_prompter.Asked().size(), 2u);
    EXPECT_EQ(Sql("select max(vno) from djkis;"), std::to_string(std::stoi(before) + 1) + "\n");
}

// Showing the pane opens the file and reads ahead; the first query at the start position takes
// what was read. A pane nobody sees opens nothing.
TEST_F(DjkBarTest, ShowingThePaneOpensTheFileAndReadsAhead) {
    ASSERT_TRUE(m_bar->Database().IsOpen());
    for (int i = 0; i < 12'000 && m_bar->Database().Fill().Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(m_bar->Database().Fill().Running());
    EXPECT_EQ(m_bar->Database().Fill().PositionsRead(), 1);
    m_game = GameAfter({});
    ASSERT_EQ(SendQuery(), 1);
    EXPECT_EQ(std::to_string(m_bar->PositionQuery().Counts().total) + "\n",
              Sql("select count(*) from djkbk as a, djkii as b where a.vkeyh=" +
                  std::to_string(static_cast<std::int32_t>(m_game->m_key >> 32)) +
                  " and a.vkeyl=" + std::to_string(static_cast<std::int32_t>(m_game->m_key & 0xFFFFFFFF)) +
                  " and a.vno=b.vno and b.vdelete=0;"));
    // The rows read ahead stay for any other query of the handle.
    const auto keyh = static_cast<std::int32_t>(m_game->m_key >> 32);
    const auto keyl = static_cast<std::int32_t>(m_game->m_key & 0xFFFFFFFF);
    const DjkTableStamp stamp = DjkTableStamp::Of(m_bar->Database().Db());
    const auto rows = m_bar->Database().Fill().Rows(stamp, keyh, keyl);
    ASSERT_TRUE(rows);
    EXPECT_EQ(std::to_string(rows->size()) + "\n",
              Sql("select count(*) from djkbk where vkeyh=" + std::to_string(keyh) +
                  " and vkeyl=" + std::to_string(keyl) + ";"));
    EXPECT_TRUE(m_bar->Database().Fill().Games(stamp));

    CDjkBar hidden(m_services);
    EXPECT_FALSE(hidden.Database().IsOpen());
}

// Adding stores the good files under the next numbers in the import window, names the others (the
// refused, then the cut) in one message after the window is gone, and lists the position again; a
// cancelled choice changes nothing and shows no window.
TEST_F(DjkBarTest, AddGamesStoresTheGoodFilesAndListsAgain) {
    ASSERT_EQ(SendQuery(), 1);
    const std::string before = Sql("select max(vno) from djkis;");
    ImportWindowWatch watch;
    m_bar->OnAddGames();
    EXPECT_EQ(watch.Shown(), 0);
    EXPECT_EQ(Sql("select max(vno) from djkis;"), before);

    // The collection's second game passes through the position shown.
    const fs::path good = m_folder / "good.pgn";
    const fs::path tooShort = m_folder / "short.pgn";
    std::ofstream(good, std::ios::binary) << RealGames()[1];
    const fs::path noResult = m_folder / "noresult.pgn";
    std::ofstream(tooShort, std::ios::binary) << "[Result \"1-0\"]\n\n1. h2e2 h9g7 2. h0g2 i9h9\n";
    std::ofstream(noResult, std::ios::binary) << "1. h2e2 h9g7 2. h0g2 i9h9\n";
    // The same game with a fifth ply no piece can make: its first four plies are not the game.
    const fs::path cut = m_folder / "cut.pgn";
    std::string cutGame = RealGames()[1];
    cutGame.replace(cutGame.find(" 3. ") + 4, 4, "e0e2");
    std::ofstream(cut, std::ios::binary) << cutGame;
    m_chosenFiles = {tooShort.string(), good.string(), cut.string(), noResult.string()};
    m_bar->OnAddGames();
    EXPECT_EQ(watch.Shown(), 1);
    EXPECT_FALSE(watch.StillShown());
    EXPECT_EQ(Sql("select max(vno) from djkis;"), std::to_string(std::stoi(before) + 1) + "\n");
    EXPECT_EQ(m_bar->PositionQuery().Counts().total, 401);
    ASSERT_EQ(m_prompter.Asked().size(), 1u);
    EXPECT_EQ(m_prompter.Asked()[0].text, DjkRefusedFilesText({tooShort.string(), noResult.string()}, 2) +
                                              platform::FormatText(kDjkCutFile, cut.string().c_str()));
    EXPECT_EQ(m_prompter.Asked()[0].icon, platform::Icon::Error);
}

// A collection of thousands of games is added on a worker: the window thread goes on with its
// events meanwhile (its timer ticks, the import window shows the bar moving, a board move's query
// is answered without touching the file), and the pane lists the new games afterwards.
TEST_F(DjkBarTest, ALargeCollectionIsAddedWhileTheWindowAnswers) {
    ASSERT_EQ(SendQuery(), 1);
    const int listed = m_bar->PositionQuery().Counts().total;
    const std::string path = WriteMasters(1);
    const std::string before = Sql("select count(*) from djkii;");
    int barsSeen = 0, queriesAnswered = 0;
    ImportWindowWatch watch([&](DjkImportWindow& window) {
        const QProgressBar* bar = window.Progress();
        if (bar->value() > bar->minimum() && bar->value() < bar->maximum() && barsSeen++ == 0)
            ::SaveShot(window, "djk_import_window");
        if (SendQuery() == 0) ++queriesAnswered;
    });
    m_chosenFiles = {path};
    m_bar->OnAddGames();
    EXPECT_EQ(watch.Shown(), 1);
    EXPECT_GT(watch.Ticks(), 0) << "the window thread handled no event during the import";
    EXPECT_GT(queriesAnswered, 0);
    EXPECT_GT(barsSeen, 0);
    const int added = std::stoi(Sql("select count(*) from djkii;")) - std::stoi(before);
    EXPECT_GT(added, 1000);
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");
    // The same games again: more of them pass through the position on the board.
    EXPECT_TRUE(m_bar->Database().IsOpen());
    EXPECT_GT(m_bar->PositionQuery().Counts().total, listed);
}

// Stop in the middle of a large import: the database stays as it was, whole and readable, the
// user is told so, and the pane lists it again.
TEST_F(DjkBarTest, AStoppedImportLeavesTheDatabaseAsItWas) {
    ASSERT_EQ(SendQuery(), 1);
    const int listed = m_bar->PositionQuery().Counts().total;
    const std::string path = WriteMasters(4);
    const std::string before = Sql("select count(*), max(vno), (select count(*) from djkbk) from djkii;");
    bool pressed = false;
    ImportWindowWatch watch([&](DjkImportWindow& window) {
        // Stopped once the import is under way.
        if (pressed || window.Progress()->value() <= 0) return;
        window.StopButton()->click();
        pressed = true;
    });
    m_chosenFiles = {path};
    m_bar->OnAddGames();
    ASSERT_TRUE(pressed) << "the import ended before the window showed any progress";
    ASSERT_EQ(m_prompter.Asked().size(), 1u);
    EXPECT_EQ(m_prompter.Asked()[0].text, kDjkAddStopped);
    EXPECT_EQ(Sql("select count(*), max(vno), (select count(*) from djkbk) from djkii;"), before);
    EXPECT_EQ(Sql("pragma integrity_check;"), "ok\n");
    EXPECT_EQ(m_bar->PositionQuery().Counts().total, listed);
}

// Export writes the selected games in the chosen format and says so; a folder that cannot be
// made stops it with the path named; a cancelled dialog writes nothing.
TEST_F(DjkBarTest, ExportWritesTheSelectedGamesOrNamesWhatFailed) {
    ASSERT_EQ(SendQuery(), 1);
    SelectRows({1, 2});
    const fs::path out = m_folder / "导出" / "mxq";
    m_bar->OnExportGames();
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(m_prompter.Asked().empty());

    m_exportChoice = DjkExportChoice{Gbk(out.string()), DjkExportStyle::Mxq};
    m_bar->OnExportGames();
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
        EXPECT_EQ(entry.path().extension(), ".mxq");
        ++files;
    }
    EXPECT_EQ(files, 2);
    ASSERT_EQ(m_prompter.Asked().size(), 1u);
    EXPECT_EQ(Utf8(m_prompter.Asked()[0].text), "棋谱导出完毕!");

    std::ofstream(m_folder / "plain-file") << "x";
    m_exportChoice = DjkExportChoice{Gbk((m_folder / "plain-file" / "below").string()), DjkExportStyle::Pgn};
    m_bar->OnExportGames();
    ASSERT_EQ(m_prompter.Asked().size(), 2u);
    EXPECT_EQ(Utf8(m_prompter.Asked()[1].text),
              "棋谱导出中止: 无法写入 " + (m_folder / "plain-file" / "below").string());
    EXPECT_EQ(m_prompter.Asked()[1].icon, platform::Icon::Error);
}

// The grid's column widths come back in the next pane.
TEST_F(DjkBarTest, GridColumnsAreKeptForTheNextPane) {
    m_bar->Grid()->setColumnWidth(1, 222);
    m_bar.reset();
    ASSERT_EQ(m_layouts.count("DjkGrid"), 1u);
    m_bar = std::make_unique<CDjkBar>(m_services);
    EXPECT_EQ(m_bar->Grid()->columnWidth(1), 222);
}

// A double-click previews the listed game from the main game's ply; an unlisted row shows nothing.
TEST_F(DjkBarTest, DoubleClickPreviewsTheListedGameAtTheBoardsPly) {
    ASSERT_EQ(SendQuery(), 1);
    QAbstractItemModel* model = m_bar->Grid()->model();
    emit m_bar->Grid()->doubleClicked(model->index(7, 1));
    ASSERT_EQ(m_previews.size(), 1u);
    const DjkGameRow row = *const_cast<CDjkPositionQuery&>(m_bar->PositionQuery()).Row(m_bar->Database().Db(), 7);
    EXPECT_EQ(m_previews[0].first.moves, ReadStoredGame(m_bar->Database().Db(), row.vno)->moves);
    EXPECT_EQ(m_previews[0].second, m_game->m_nPly - 1);
    emit m_bar->Grid()->doubleClicked(model->index(400, 1));
    EXPECT_EQ(m_previews.size(), 1u);
}
