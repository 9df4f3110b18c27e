// The mini board on Qt's offscreen platform: its list, buttons and keys, the replay on a clock
// driven by hand, the turned board, the clipboard, the PGN file (and a failed one reported) and a
// line saved into a real book through the insert dialog, read back with sqlite3.
#include "view/ui/mini_board.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>

#include <array>
#include <filesystem>
#include <thread>

#include "base/program_folder.h"
#include "base/shared_words.h"
#include "book/book_file.h"
#include "book/book_slots.h"
#include "book/ui/insert_dialog.h"
#include "common/gbk_text.h"
#include "common/test_folder.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/codepage.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"
#include "view/ui/mini_board_images.h"
#include "view/ui/my_list_ctrl.h"

namespace {

class HandClock : public MiniBoardClock {
public:
    explicit HandClock(HandClock** self) { *self = this; }
    void Start(int milliseconds, std::function<void()> tick) override {
        interval = milliseconds;
        m_tick = std::move(tick);
        running = true;
    }
    void Stop() override { running = false; }
    void Fire() {
        if (running) m_tick();
    }
    bool running = false;
    int interval = 0;

private:
    std::function<void()> m_tick;
};

class MiniBoardWindow : public ::testing::Test {
protected:
    MiniBoardWindow() { platform::QtTestApp(); }
    void SetUp() override {
        platform::MainBus().SetGuiThread(std::this_thread::get_id());
        platform::InstallPrompter(&prompter);
        ResetSharedWords();
        ResetBookSlotWords();
        SetProgramFolder(folder.path());
        // The shipped pictures, as the program folder holds them.
        LoadMiniBoardImages(BuildFolder() + "/bin/");
        services.makeClock = [this] { return std::make_unique<HandClock>(&clock); };
        services.today = [] { return MiniBoardDate{2026, 12, 14}; };
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        ResetBookSlotWords();
        SetProgramFolder("");
    }

    static MiniBoardData Line(std::initializer_list<const char*> iccs, const char* fen = START_FEN) {
        int board[256] = {}, pieces[48] = {}, side = 0;
        EXPECT_EQ(FenToBoard(fen, board, pieces, &side), 1);
        std::vector<MOVE> moves;
        for (const char* move : iccs) moves.push_back(IccsToMove(move));
        return MakeMiniBoardData(board, side, moves);
    }
    static void Shot(QWidget& widget, const char* name) {
        widget.show();
        QApplication::processEvents();
        QDir().mkpath(QString::fromStdString(BuildFolder() + "/screenshots"));
        widget.grab().save(QString::fromStdString(BuildFolder() + "/screenshots/") + name);
    }
    static void Key(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    static std::vector<bool> StepButtons(const CMiniBoard& board) {
        return {board.Button(1157)->isEnabled(), board.Button(1158)->isEnabled(), board.Button(1159)->isEnabled(),
                board.Button(1160)->isEnabled()};
    }

    TestFolder folder;
    platform::ScriptedPrompter prompter{platform::MainBus()};
    MiniBoardServices services;
    HandClock* clock = nullptr;
};

TEST_F(MiniBoardWindow, ListButtonsAndKeysFollowTheShownPly) {
    CMiniBoard board(Line({"h2e2", "h9g7", "h0g2", "i9h9", "i0h0"}), 0, services);
    CMyListCtrl* list = board.List();
    ASSERT_EQ(list->rowCount(), 7);
    EXPECT_EQ(list->item(0, 0)->text(), "*");
    EXPECT_EQ(list->item(1, 0)->text(), QString::fromUtf8("1 炮二平五"));
    EXPECT_EQ(list->item(2, 0)->text(), QString::fromUtf8("马８进７"));
    EXPECT_EQ(list->item(6, 0)->text(), "==End==");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(StepButtons(board), (std::vector<bool>{false, false, true, true}));
    Shot(board, "mini_board_start.png");

    board.OnNext();
    board.OnNext();
    board.OnNext();
    EXPECT_EQ(board.Line().Ply(), 3);
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(StepButtons(board), (std::vector<bool>{true, true, true, true}));
    Shot(board, "mini_board_ply3.png");
    board.OnLast();
    EXPECT_EQ(StepButtons(board), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(list->currentRow(), 6);

    // The list chooses the ply; keys step from there, Home and End jump.
    list->setCurrentCell(2, 0);
    EXPECT_EQ(board.Line().Ply(), 2);
    Key(list, Qt::Key_Down);
    EXPECT_EQ(board.Line().Ply(), 3);
    Key(list, Qt::Key_Up);
    Key(list, Qt::Key_Up);
    EXPECT_EQ(board.Line().Ply(), 1);
    Key(list, Qt::Key_End);
    EXPECT_EQ(board.Line().Ply(), 6);
    Key(list, Qt::Key_Down);
    EXPECT_EQ(board.Line().Ply(), 6);
    Key(list, Qt::Key_Home);
    EXPECT_EQ(board.Line().Ply(), 0);
    EXPECT_EQ(list->currentRow(), 0);
    board.OnFirst();
    board.OnPrev();
    EXPECT_EQ(board.Line().Ply(), 0);
}

TEST_F(MiniBoardWindow, TurningRedrawsTheBoardAndTurningBackGivesTheFirstPicture) {
    CMiniBoard board(Line({"h2e2", "h9g7"}), 0, services);
    board.OnNext();
    Shot(board, "mini_board_mark.png");
    const QImage first = board.grab().toImage();
    board.OnFlip();
    EXPECT_TRUE(board.Line().Turned());
    Shot(board, "mini_board_turned.png");
    EXPECT_NE(board.grab().toImage(), first);
    board.OnFlip();
    EXPECT_EQ(board.grab().toImage(), first);
    // Opened from a turned main board it starts turned.
    EXPECT_TRUE(CMiniBoard(Line({}), 3, services).Line().Turned());
}

TEST_F(MiniBoardWindow, AutoPlayRunsOnItsClockFromTheStartAndStopsAtTheEnd) {
    CMiniBoard board(Line({"h2e2", "h9g7"}), 0, services);
    ASSERT_NE(clock, nullptr);
    board.OnLast();
    board.OnAutoPlay();
    EXPECT_TRUE(clock->running);
    EXPECT_EQ(clock->interval, 1000);
    EXPECT_EQ(board.Line().Ply(), 0);
    EXPECT_EQ(board.List()->currentRow(), 0);
    clock->Fire();
    clock->Fire();
    EXPECT_EQ(board.Line().Ply(), 2);
    EXPECT_EQ(board.List()->currentRow(), 2);
    clock->Fire();
    EXPECT_EQ(board.Line().Ply(), 3);
    EXPECT_TRUE(clock->running);
    clock->Fire();
    EXPECT_FALSE(clock->running);
    EXPECT_FALSE(board.Line().AutoPlaying());
    EXPECT_EQ(board.Line().Ply(), 3);

    // Pressed again while running it stops; closing the window stops it too.
    board.OnFirst();
    board.OnAutoPlay();
    clock->Fire();
    board.OnAutoPlay();
    EXPECT_FALSE(clock->running);
    EXPECT_EQ(board.Line().Ply(), 1);
    board.OnAutoPlay();
    board.close();
    EXPECT_FALSE(clock->running);
}

TEST_F(MiniBoardWindow, CopiesGoToTheClipboard) {
    CMiniBoard board(Line({"h2e2", "h9g7", "h0g2"}), 0, services);
    board.OnNext();
    board.OnCopyFen();
    const std::string fen = platform::QStringToGbk(QApplication::clipboard()->text());
    auto game = std::make_unique<CChessGame>();
    ASSERT_EQ(SetPosition((std::string(START_FEN) + " moves h2e2").c_str(), game.get()), 1);
    EXPECT_EQ(fen, BoardToFen(game->m_board, SIDE_BLACK));
    board.OnCopyMoves();
    EXPECT_EQ(platform::QStringToGbk(QApplication::clipboard()->text()),
              "[FEN \"" + fen + "\"]\r\n" + Gbk("马８进７\r\n马二进三\r\n"));
}

TEST_F(MiniBoardWindow, SavingAsPgnWritesTheFileAndReportsAFailure) {
    std::optional<std::string> chosen = folder.file("line.txt");
    services.choosePgnFile = [&] { return chosen; };
    CMiniBoard board(Line({"h2e2", "h9g7", "h0g2"}), 0, services);
    board.OnLast();  // the file holds the whole line whatever ply is shown
    prompter.Expect(platform::Answer::Yes);
    board.OnSave();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, Gbk("保存为棋谱吗（选择“否”保存到开局库）?"));
    EXPECT_EQ(prompter.Asked()[0].buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(prompter.Asked()[0].icon, platform::Icon::Question);
    EXPECT_EQ(
        folder.read("line.pgn"),
        Gbk("[Game \"Chinese Chess\"]\r\n[Event \"Miniboard\"]\r\n[Site \"QORVEL\"]\r\n[Date \"2026-12-14\"]\r\n"
            "[Result \"*\"]\r\n[Fen \"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1\"]\r\n"
            "  1. 炮二平五 马８进７\r\n  2. 马二进三 *\r\n"));

    // A folder that is not there: nothing written, and the user hears of it.
    chosen = folder.file("missing/line.pgn");
    prompter.Expect(platform::Answer::Yes);
    board.OnSave();
    ASSERT_EQ(prompter.Asked().size(), 3u);
    EXPECT_EQ(prompter.Asked()[2].text, Gbk("不能创建文件：\n") + folder.file("missing/line.pgn"));

    // Cancel in the question or in the file dialog writes nothing.
    chosen.reset();
    prompter.Expect(platform::Answer::Yes);
    board.OnSave();
    prompter.Expect(platform::Answer::Cancel);
    board.OnSave();
    EXPECT_EQ(prompter.Asked().size(), 5u);
}

TEST_F(MiniBoardWindow, PicturesComeFromTheFolderOrTheBuiltInCopy) {
    namespace fs = std::filesystem;
    const fs::path root = folder.path();
    MiniBoardImages images;
    EXPECT_FALSE(images.Load(folder.path()));
    EXPECT_FALSE(images.Loaded());
    fs::create_directories(root / "res");
    fs::copy(BuildFolder() + "/bin/res/miniboard", root / "res/miniboard");
    EXPECT_FALSE(images.Load(folder.path()));
    ASSERT_TRUE(images.Loaded());
    fs::create_directories(root / "Piece");
    fs::copy(BuildFolder() + "/bin/Piece/MiniBoard", root / "Piece/MiniBoard");
    EXPECT_TRUE(images.Load(folder.path()));
    // A set with one file missing is not used.
    fs::remove(root / "Piece/MiniBoard/rp.bmp");
    EXPECT_FALSE(images.Load(folder.path()));
    ASSERT_TRUE(images.Loaded());

    // The pitch is the mark's size and the gap; the board spans nine by ten squares.
    EXPECT_EQ(images.PieceWidth(), images.Picture(kMiniMarkPicture).width());
    EXPECT_EQ(images.PitchX(), images.PieceWidth() + 6);
    EXPECT_EQ(images.Picture(0).width(), 9 * images.PitchX());
    EXPECT_EQ(images.Picture(0).height(), 10 * images.PitchY());
    // Outside a piece's disc and inside the mark's frame the key colour is see-through.
    EXPECT_EQ(qAlpha(images.Picture(1).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(images.Picture(1).pixel(images.PieceWidth() / 2, images.PieceHeight() / 2)), 255);
    EXPECT_EQ(qAlpha(images.Picture(kMiniMarkPicture).pixel(images.PieceWidth() / 2, images.PieceHeight() / 2)), 0);
    EXPECT_EQ(qAlpha(images.Picture(0).pixel(images.Picture(0).width() / 2, 3)), 255);
    images.Free();
    EXPECT_FALSE(images.Loaded());
}

class MiniBoardBook : public MiniBoardWindow {
protected:
    void SetUp() override {
        MiniBoardWindow::SetUp();
        books = std::make_unique<std::array<CBookSlot, kBookSlots>>();
        for (int slot : {0, 1}) {
            const std::string path = folder.file("book" + std::to_string(slot) + ".vyn");
            ASSERT_TRUE(CreateBookFile(path));
            (*books)[static_cast<std::size_t>(slot)].Open(path);
            ASSERT_TRUE((*books)[static_cast<std::size_t>(slot)].IsOpen());
        }
        services.books = *books;
        services.book.busy = [this](bool on) { busy.push_back(on); };
    }
    void TearDown() override {
        books.reset();
        MiniBoardWindow::TearDown();
    }
    std::string Rows(int slot) const {
        return Sqlite3(folder.file("book" + std::to_string(slot) + ".vyn"),
                       "select vmove,vwin,vdraw,vlost from qvvyn order by vmove;");
    }
    static std::string Row(const char* iccs, const char* counts) {
        return std::to_string(IccsToMove(iccs)) + "|" + counts + "\n";
    }

    std::unique_ptr<std::array<CBookSlot, kBookSlots>> books;
    std::vector<bool> busy;
};

TEST_F(MiniBoardBook, TheLineGoesIntoTheChosenBookThroughTheInsertDialog) {
    int chooserAsked = 0;
    services.book.chooseBook = [&] {
        ++chooserAsked;
        return std::optional<int>(0);
    };
    // The line's third move breaks the rules: the book gets the two before it.
    services.book.runInsertDialog = [](CInsertDlg& dialog) {
        EXPECT_EQ(dialog.m_values.startPly, 1);
        EXPECT_EQ(dialog.m_values.endPly, 2);
        EXPECT_EQ(dialog.m_values.book, 0);
        dialog.m_values.side = 2;
        dialog.m_values.result = 0;
        return true;
    };
    CMiniBoard board(Line({"h2e2", "h9g7", "a0a5", "h0g2"}), 0, services);
    prompter.Expect(platform::Answer::No);
    board.OnSave();
    EXPECT_EQ(chooserAsked, 1);
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    // Red won: a win for red's move, a loss for black's.
    EXPECT_EQ(Rows(0), Row("h9g7", "0|0|1") + Row("h2e2", "1|0|0"));
    EXPECT_EQ(Rows(1), "");
    EXPECT_EQ(prompter.Asked().size(), 1u);
}

TEST_F(MiniBoardBook, TheMainPanesBookIsTakenAndTheDialogOpensAtIt) {
    g_nMainBookSlot = 2;
    services.book.chooseBook = [] {
        ADD_FAILURE() << "no chooser while the main pane names a book";
        return std::optional<int>(0);
    };
    services.book.runInsertDialog = [](CInsertDlg& dialog) {
        dialog.show();
        QApplication::processEvents();
        const auto* combo = dialog.findChild<QComboBox*>("bookCombo");
        EXPECT_EQ(combo->currentIndex(), 1);
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    CMiniBoard board(Line({"h2e2"}), 0, services);
    prompter.Expect(platform::Answer::No);
    board.OnSave();
    EXPECT_EQ(Rows(0), "");
    EXPECT_NE(Rows(1).find(std::to_string(IccsToMove("h2e2")) + "|"), std::string::npos);
}

TEST_F(MiniBoardBook, AClosedBookOpensNoDialogAndAFailedWriteIsReported) {
    int dialogs = 0;
    services.book.runInsertDialog = [&](CInsertDlg&) {
        ++dialogs;
        (*books)[0].Close();  // the book goes away while the dialog is open
        return true;
    };
    g_nMainBookSel = 3;  // an empty slot
    CMiniBoard board(Line({"h2e2"}), 0, services);
    prompter.Expect(platform::Answer::No);
    board.OnSave();
    EXPECT_EQ(dialogs, 0);

    g_nMainBookSel = 1;
    prompter.Expect(platform::Answer::No);
    board.OnSave();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(prompter.Asked().size(), 3u);
    EXPECT_EQ(prompter.Asked()[2].text, Gbk("写入开局库失败，开局库保持原样！"));
}

}  // namespace
