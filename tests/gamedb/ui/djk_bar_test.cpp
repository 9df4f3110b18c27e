#include "gamedb/ui/djk_bar.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "../djk_fixture.h"
#include "core/notation.h"
#include "gamedb/djk_import.h"
#include "gamedb/djk_texts.h"
#include "platform/format_text.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"
#include "platform/window_messages.h"

namespace fs = std::filesystem;

class DjkBarTest : public DjkTest {
protected:
    DjkBarTest() {
        platform::QtTestApp();
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::InstallPrompter(&prompter_);
        prompter_.SetFallback(platform::Answer::Ok);
        game_ = GameAfter({"h2e2", "h9g7"});
        DjkPaneServices services;
        services.mainGame = [this]() -> CChessGame& { return *game_; };
        services.settings = [this] { return settings_; };
        services.engineSearching = [this] { return searching_; };
        services.loadGame = [this](const DjkStoredGame& stored, const DjkGameRow& row, const std::string& title) {
            loaded_.push_back({stored, row, title});
        };
        services.chooseRecordFiles = [this] { return chosenFiles_; };
        services.leastMoves = [] { return 25; };
        services.busy = [this](bool shown) { busy_.push_back(shown); };
        services.exportChoice = [this] { return exportChoice_; };
        services.preview = [this](const DjkStoredGame& stored, int ply) { previews_.push_back({stored, ply}); };
        services.loadLayout = [this](const std::string& name) -> std::optional<std::string> {
            const auto found = layouts_.find(name);
            return found == layouts_.end() ? std::nullopt : std::optional(found->second);
        };
        services.saveLayout = [this](const std::string& name, const std::string& layout) { layouts_[name] = layout; };
        services_ = services;
        settings_ = {true, true, Database()};
        bar_ = std::make_unique<CDjkBar>(services);
        bar_->resize(420, 360);
        bar_->show();
    }
    ~DjkBarTest() override { platform::InstallPrompter(nullptr); }

    platform::LResult SendQuery(int* mode = nullptr) {
        return platform::MainBus().Send(bar_.get(), platform::UM_DJK_QUERY, 0,
                                        reinterpret_cast<platform::LParam>(mode));
    }
    std::string Cell(int row, int column) const {
        QAbstractItemModel* model = bar_->Grid()->model();
        return Utf8(platform::QStringToGbk(model->data(model->index(row, column)).toString()));
    }
    void SelectRows(std::initializer_list<int> rows) {
        QAbstractItemModel* model = bar_->Grid()->model();
        for (const int row : rows)
            bar_->Grid()->selectionModel()->select(model->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        bar_->Grid()->selectionModel()->setCurrentIndex(model->index(*rows.begin(), 0), QItemSelectionModel::NoUpdate);
    }
    void SaveShot(const char* name) {
        platform::QtTestApp().processEvents();
        const fs::path shots = fs::path(QORVEL_BINARY_DIR) / "screenshots";
        fs::create_directories(shots);
        bar_->grab().save(QString::fromStdString((shots / name).string()));
    }

    struct Loaded {
        DjkStoredGame stored;
        DjkGameRow row;
        std::string title;
    };
    platform::ScriptedPrompter prompter_{platform::MainBus()};
    std::unique_ptr<CChessGame> game_;
    DjkPaneSettings settings_;
    bool searching_ = false;
    std::vector<Loaded> loaded_;
    std::vector<std::string> chosenFiles_;
    std::vector<bool> busy_;
    std::optional<DjkExportChoice> exportChoice_;
    std::map<std::string, std::string> layouts_;
    std::vector<std::pair<DjkStoredGame, int>> previews_;
    DjkPaneServices services_;
    std::unique_ptr<CDjkBar> bar_;
};

// The position's games fill the grid, the selectors narrow them, the header counts them.
TEST_F(DjkBarTest, QueryFillsTheGridAndTheSelectorsNarrowIt) {
    EXPECT_EQ(SendQuery(), 1);
    const int total = bar_->PositionQuery().Counts().total;
    ASSERT_EQ(total, 400);
    QAbstractItemModel* model = bar_->Grid()->model();
    EXPECT_EQ(model->rowCount(), total + 1);
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(Utf8(platform::QStringToGbk(model->headerData(0, Qt::Horizontal).toString())), "结果");
    EXPECT_EQ(platform::QStringToGbk(model->headerData(1, Qt::Horizontal).toString()),
              bar_->PositionQuery().HeaderText());
    const std::string word = Cell(0, 0);
    EXPECT_TRUE(word == "胜" || word == "和" || word == "负") << word;
    EXPECT_NE(Cell(0, 1).find(" vs "), std::string::npos);
    EXPECT_EQ(Cell(total, 1), "");
    EXPECT_EQ(bar_->NextMove()->count(), static_cast<int>(bar_->PositionQuery().MoveStats().size()) + 1);
    SaveShot("djk_bar_listing.png");

    // Red wins only.
    bar_->ResultFilter()->setCurrentIndex(1);
    int mode = 0;
    EXPECT_EQ(SendQuery(&mode), 1);
    EXPECT_EQ(Sql("select count(distinct b.vno) from djkbk as a, djkii as b where a.vno=b.vno and b.vdelete=0 and "
                  "b.vresult=1 and a.vstep=2 and a.vkeyh=" +
                  std::to_string(static_cast<std::int32_t>(game_->m_key >> 32)) +
                  " and a.vkeyl=" + std::to_string(static_cast<std::int32_t>(game_->m_key & 0xFFFFFFFF)) + ";"),
              std::to_string(bar_->PositionQuery().Counts().total) + "\n");
    EXPECT_EQ(bar_->Grid()->model()->rowCount(), std::max(bar_->PositionQuery().Counts().total, 101) + 1);

    // The first next move's games.
    bar_->ResultFilter()->setCurrentIndex(0);
    EXPECT_EQ(SendQuery(&mode), 1);
    bar_->NextMove()->setCurrentIndex(1);
    mode = 1;
    EXPECT_EQ(SendQuery(&mode), 1);
    EXPECT_EQ(bar_->PositionQuery().Counts().total, bar_->PositionQuery().MoveStats()[0].total);

    // A name that matches nobody, with the characters a statement would trip over.
    bar_->PlayerName()->lineEdit()->setText(QString::fromUtf8("x'%\\_\""));
    mode = 0;
    EXPECT_EQ(SendQuery(&mode), 1);
    EXPECT_EQ(bar_->PositionQuery().Counts().total, 0);
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_EQ(Sql("select count(*) from sqlite_master where type in ('view','table') and name like 'djk%';"), "3\n");
}

// Loading hands over the selected row's stored game with its title; an unlisted row loads nothing.
TEST_F(DjkBarTest, LoadHandsOverTheSelectedGame) {
    ASSERT_EQ(SendQuery(), 1);
    SelectRows({5});
    bar_->OnLoadGame();
    ASSERT_EQ(loaded_.size(), 1u);
    const DjkGameRow row = *const_cast<CDjkPositionQuery&>(bar_->PositionQuery()).Row(bar_->Database().Db(), 5);
    EXPECT_EQ(loaded_[0].row.vno, row.vno);
    EXPECT_EQ(loaded_[0].stored.moves, ReadStoredGame(bar_->Database().Db(), row.vno)->moves);
    EXPECT_EQ(loaded_[0].title,
              row.red + " " + kDjkResultNames[row.vresult] + " " + row.black + " " + DjkDateText(row.vdate));
    EXPECT_EQ(IccsToMove("h2e2"), loaded_[0].stored.moves[0]);

    bar_->Grid()->clearSelection();
    SelectRows({400});
    bar_->OnLoadGame();
    EXPECT_EQ(loaded_.size(), 1u);
}

// Delete marks exactly the selected games and lists the position again; no menu while an engine
// searches.
TEST_F(DjkBarTest, DeleteMarksTheSelectedGamesAndTheMenuWaitsForTheEngine) {
    ASSERT_EQ(SendQuery(), 1);
    SelectRows({0, 3, 400});
    const std::string first =
        std::to_string(const_cast<CDjkPositionQuery&>(bar_->PositionQuery()).Row(bar_->Database().Db(), 0)->vno);
    std::unique_ptr<QMenu> menu = bar_->ContextMenu();
    ASSERT_TRUE(menu);
    std::vector<std::string> texts;
    for (QAction* action : menu->actions())
        texts.push_back(action->isSeparator() ? "-" : Utf8(platform::QStringToGbk(action->text())));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"载入主棋盘(&L)", "-", "添加棋谱(&A)", "删除棋谱(&D)", "导出棋谱(&O)", "-"}));
    menu->actions()[3]->trigger();
    EXPECT_EQ(Sql("select count(*) from djkii where vdelete<>0;"), "2\n");
    EXPECT_EQ(Sql("select vdelete from djkii where vno=" + first + ";"), "1\n");
    EXPECT_EQ(bar_->PositionQuery().Counts().total, 398);

    searching_ = true;
    EXPECT_FALSE(bar_->ContextMenu());
}

// Switched off the pane empties; a missing file and a file that is no database are reported.
TEST_F(DjkBarTest, SettingsAndBadFiles) {
    ASSERT_EQ(SendQuery(), 1);
    settings_.useDjk = false;
    EXPECT_EQ(SendQuery(), 0);
    EXPECT_FALSE(bar_->Database().IsOpen());
    EXPECT_EQ(bar_->Grid()->model()->rowCount(), 102);
    EXPECT_EQ(bar_->NextMove()->count(), 0);
    EXPECT_TRUE(prompter_.Asked().empty());

    settings_ = {true, true, (folder_ / "missing.db3").string()};
    EXPECT_EQ(SendQuery(), 0);
    std::ofstream(folder_ / "garbage.db3") << "this is no database at all, just some text.........";
    settings_ = {true, true, (folder_ / "garbage.db3").string()};
    EXPECT_EQ(SendQuery(), 0);
    ASSERT_EQ(prompter_.Asked().size(), 2u);
    EXPECT_EQ(prompter_.Asked()[0].text, kDjkPathError);
    EXPECT_EQ(prompter_.Asked()[1].text, kDjkFormatError);

    // Without automatic search only a next-move choice shows games.
    settings_ = {true, false, Database()};
    EXPECT_EQ(SendQuery(), 0);
    EXPECT_EQ(bar_->Grid()->model()->rowCount(), 102);
}

// Showing the pane opens the file and reads ahead; the first query at the start position takes
// what was read. A pane nobody sees opens nothing.
TEST_F(DjkBarTest, ShowingThePaneOpensTheFileAndReadsAhead) {
    ASSERT_TRUE(bar_->Database().IsOpen());
    for (int i = 0; i < 12'000 && bar_->Database().Fill().Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(bar_->Database().Fill().Running());
    EXPECT_EQ(bar_->Database().Fill().PositionsRead(), 1);
    game_ = GameAfter({});
    ASSERT_EQ(SendQuery(), 1);
    EXPECT_EQ(std::to_string(bar_->PositionQuery().Counts().total) + "\n",
              Sql("select count(*) from djkbk as a, djkii as b where a.vkeyh=" +
                  std::to_string(static_cast<std::int32_t>(game_->m_key >> 32)) +
                  " and a.vkeyl=" + std::to_string(static_cast<std::int32_t>(game_->m_key & 0xFFFFFFFF)) +
                  " and a.vno=b.vno and b.vdelete=0;"));
    const DjkTableStamp stamp = DjkTableStamp::Of(bar_->Database().Db());
    EXPECT_FALSE(bar_->Database().Fill().Take(stamp, static_cast<std::int32_t>(game_->m_key >> 32),
                                              static_cast<std::int32_t>(game_->m_key & 0xFFFFFFFF)));
    EXPECT_FALSE(bar_->Database().Fill().TakeGames(stamp));

    CDjkBar hidden(services_);
    EXPECT_FALSE(hidden.Database().IsOpen());
}

// Adding stores the good files under the next numbers, refuses the others one message each after
// the busy window is gone, and lists the position again; a cancelled choice changes nothing.
TEST_F(DjkBarTest, AddGamesStoresTheGoodFilesAndListsAgain) {
    ASSERT_EQ(SendQuery(), 1);
    const std::string before = Sql("select max(vno) from djkis;");
    bar_->OnAddGames();
    EXPECT_TRUE(busy_.empty());
    EXPECT_EQ(Sql("select max(vno) from djkis;"), before);

    // The collection's second game passes through the position shown.
    const fs::path good = folder_ / "good.pgn";
    const fs::path tooShort = folder_ / "short.pgn";
    std::ofstream(good, std::ios::binary) << RealGames()[1];
    std::ofstream(tooShort, std::ios::binary) << "[Result \"1-0\"]\n\n1. h2e2 h9g7 2. h0g2 i9h9\n";
    chosenFiles_ = {tooShort.string(), good.string()};
    bar_->OnAddGames();
    EXPECT_EQ(busy_, (std::vector<bool>{true, false}));
    EXPECT_EQ(Sql("select max(vno) from djkis;"), std::to_string(std::stoi(before) + 1) + "\n");
    EXPECT_EQ(bar_->PositionQuery().Counts().total, 401);
    ASSERT_EQ(prompter_.Asked().size(), 1u);
    EXPECT_EQ(prompter_.Asked()[0].text, platform::FormatText(kDjkRefusedFile, tooShort.string().c_str()));
    EXPECT_EQ(prompter_.Asked()[0].icon, platform::Icon::Error);
}

// Export writes the selected games in the chosen format and says so; a folder that cannot be
// made stops it with the path named; a cancelled dialog writes nothing.
TEST_F(DjkBarTest, ExportWritesTheSelectedGamesOrNamesWhatFailed) {
    ASSERT_EQ(SendQuery(), 1);
    SelectRows({1, 2});
    const fs::path out = folder_ / "导出" / "mxq";
    bar_->OnExportGames();
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(prompter_.Asked().empty());

    exportChoice_ = DjkExportChoice{Gbk(out.string()), DjkExportStyle::Mxq};
    bar_->OnExportGames();
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
        EXPECT_EQ(entry.path().extension(), ".mxq");
        ++files;
    }
    EXPECT_EQ(files, 2);
    ASSERT_EQ(prompter_.Asked().size(), 1u);
    EXPECT_EQ(Utf8(prompter_.Asked()[0].text), "棋谱导出完毕!");

    std::ofstream(folder_ / "plain-file") << "x";
    exportChoice_ = DjkExportChoice{Gbk((folder_ / "plain-file" / "below").string()), DjkExportStyle::Pgn};
    bar_->OnExportGames();
    ASSERT_EQ(prompter_.Asked().size(), 2u);
    EXPECT_EQ(Utf8(prompter_.Asked()[1].text), "棋谱导出中止: 无法写入 " + (folder_ / "plain-file" / "below").string());
    EXPECT_EQ(prompter_.Asked()[1].icon, platform::Icon::Error);
}

// The grid's column widths come back in the next pane.
TEST_F(DjkBarTest, GridColumnsAreKeptForTheNextPane) {
    bar_->Grid()->setColumnWidth(1, 222);
    bar_.reset();
    ASSERT_EQ(layouts_.count("DjkGrid"), 1u);
    bar_ = std::make_unique<CDjkBar>(services_);
    EXPECT_EQ(bar_->Grid()->columnWidth(1), 222);
}

// A double-click previews the listed game from the main game's ply; an unlisted row shows nothing.
TEST_F(DjkBarTest, DoubleClickPreviewsTheListedGameAtTheBoardsPly) {
    ASSERT_EQ(SendQuery(), 1);
    QAbstractItemModel* model = bar_->Grid()->model();
    emit bar_->Grid()->doubleClicked(model->index(7, 1));
    ASSERT_EQ(previews_.size(), 1u);
    const DjkGameRow row = *const_cast<CDjkPositionQuery&>(bar_->PositionQuery()).Row(bar_->Database().Db(), 7);
    EXPECT_EQ(previews_[0].first.moves, ReadStoredGame(bar_->Database().Db(), row.vno)->moves);
    EXPECT_EQ(previews_[0].second, game_->m_nPly - 1);
    emit bar_->Grid()->doubleClicked(model->index(400, 1));
    EXPECT_EQ(previews_.size(), 1u);
}
