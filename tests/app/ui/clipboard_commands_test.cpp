// The board view's clipboard, paste, export and appearance commands run from the frame on a real
// record: texts on the clipboard, pastes into the main game with the view following, refused
// texts, the picture files, and the appearance commands with their settings.
#include <QClipboard>
#include <QImage>
#include <QSlider>
#include <QTimer>

#include <gif_lib.h>

#include <chrono>
#include <thread>

#include "app/chess_doc.h"
#include "app/ui/main_frame.h"
#include "app/ui/pane_contents.h"
#include "app/ui/view_clipboard_commands.h"
#include "base/setting_file.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/window_messages.h"
#include "shell_fixture.h"
#include "view/clipboard_texts.h"
#include "view/paste_text.h"
#include "view/ui/board_set_dialog.h"
#include "view/ui/chess_view.h"

using namespace platform::command_ids;

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace clipboard_commands_cases {

using shell_test::PumpUntil;

std::string ClipboardGbk() { return platform::QStringToGbk(QApplication::clipboard()->text()); }
void SetClipboardGbk(const std::string& gbk) { QApplication::clipboard()->setText(platform::GbkToQString(gbk)); }

class ClipboardCommandsTest : public ShellFixture {
protected:
    void OpenRecord() {
        Start(DataFolder() + "/pgn/chinese-notation-gbk.pgn");
        ASSERT_TRUE(PumpUntil([&] { return g_bDocOpened == 0 && Game().m_nLastPly > 1; }));
        QApplication::processEvents();
    }
    CChessGame& Game() { return app->Document()->Game(); }
    bool Run(unsigned id) {
        const bool taken = app->Frame()->OnCommand(id);
        QApplication::processEvents();
        return taken;
    }
    std::size_t Asked(const char* text) const {
        std::size_t count = 0;
        for (const auto& question : prompter.Asked()) count += question.text == text;
        return count;
    }
};

TEST_F(ClipboardCommandsTest, CopiesPutTheGameOnTheClipboard) {
    OpenRecord();
    CChessGame& game = Game();
    ASSERT_TRUE(Run(ID_EDIT_COPY));
    EXPECT_EQ(ClipboardGbk(), PositionFenText(game));
    ASSERT_TRUE(Run(ID_EDIT_COPY_MOVES_FORMAT));
    EXPECT_EQ(ClipboardGbk(), EnginePositionLineText(game));
    ASSERT_TRUE(Run(ID_EDIT_COPY_DHTMLXQ));
    EXPECT_EQ(ClipboardGbk(), DhtmlXQText(game, 0, game.m_nPly));
    ASSERT_TRUE(Run(ID_EDIT_COPY_MOVES));
    EXPECT_EQ(ClipboardGbk(), MoveListText(game, game.m_nPly));
    // Nothing played yet: the copy says so and the clipboard keeps what it had.
    app->Document()->NewGame();
    ASSERT_TRUE(Run(platform::ID_VIEW_NEWPOSITION));
    SetClipboardGbk("kept");
    ASSERT_TRUE(Run(ID_EDIT_COPY_MOVES));
    ASSERT_TRUE(Run(ID_EDIT_COPY_DHTMLXQ));
    EXPECT_EQ(Asked(kNoMoveYetText), 2u);
    EXPECT_EQ(ClipboardGbk(), "kept");
}

TEST_F(ClipboardCommandsTest, PastesChangeTheMainGameAndTheView) {
    OpenRecord();
    const std::string dhtml = *DhtmlXQText(Game(), 0, Game().m_nPly);
    const std::string endFen = Game().GetFen(Game().m_nLastPly);

    SetClipboardGbk("3k5/9/9/9/9/9/9/4C4/9/4K4 b - - 0 1");
    ASSERT_TRUE(Run(ID_EDIT_PASTE));
    EXPECT_EQ(Game().GetFen(Game().m_nPly), "3k5/9/9/9/9/9/9/4C4/9/4K4 b - - 0 1");
    EXPECT_EQ(app->View()->Copy().side, SIDE_BLACK);
    EXPECT_EQ(app->Document()->Flags().gameFromFile.load(), 0);
    EXPECT_EQ(SettingFile().ReadSettingString("Engines", "LastChessFile", "x"), "");

    SetClipboardGbk(dhtml);
    ASSERT_TRUE(Run(ID_EDIT_PASTE));
    EXPECT_EQ(Game().m_nLastPly, 26);
    EXPECT_EQ(Game().GetFen(Game().m_nPly), endFen);
    EXPECT_EQ(app->View()->Copy().lastPly, 26);

    // A broken DhtmlXQ text, a long text without a prefix and a short text that is no position
    // are refused; the game stays.
    for (std::string text :
         {dhtml.substr(0, dhtml.find("[DhtmlXQ_binit]") + 40), std::string(300, 'x'), std::string("xyz/abc w")}) {
        SetClipboardGbk(text);
        ASSERT_TRUE(Run(ID_EDIT_PASTE));
        EXPECT_EQ(Game().m_nLastPly, 26);
        EXPECT_EQ(Game().GetFen(Game().m_nPly), endFen);
    }
    EXPECT_EQ(Asked(kDhtmlXQStartBrokenText), 1u);
    EXPECT_EQ(Asked(kPasteErrorText), 2u);

    g_nGameResult = RESULT_DRAW;
    SetClipboardGbk(std::string("[FEN \"") + START_FEN + "\"]\r\nh2e2 h9g7 ");
    ASSERT_TRUE(Run(ID_EDIT_PASTE_MOVES));
    EXPECT_EQ(Game().m_nLastPly, 3);
    EXPECT_EQ(g_nGameResult.load(), RESULT_NONE);
    EXPECT_EQ(app->View()->Copy().ply, 3);

    // Moves behind a position that cannot be read are refused too: the game stays.
    const std::string pasted = Game().GetFen(Game().m_nPly);
    SetClipboardGbk("[FEN \"rnbakabnr/9/1c5c1 w - - 0 1\"]\r\nh2e2 h9g7 ");
    ASSERT_TRUE(Run(ID_EDIT_PASTE_MOVES));
    EXPECT_EQ(Asked(kPasteErrorText), 3u);
    EXPECT_EQ(Game().m_nLastPly, 3);
    EXPECT_EQ(Game().GetFen(Game().m_nPly), pasted);
}

TEST_F(ClipboardCommandsTest, PicturesToFilesAndClipboard) {
    OpenRecord();
    std::vector<std::string> offered;
    app->Contents()->Clipboard().SetChooseSavePath([&](const ViewClipboardCommands::SaveRequest& request) {
        offered.push_back(request.defaultName);
        return std::optional<std::string>(folder.file(request.defaultName));
    });
    // The board as shown, with the piece set shown: the small set, then the large one.
    std::filesystem::create_directory_symlink(BuildFolder() + "/bin/Piece", folder.file("Piece"));
    std::vector<QSize> sizes;
    for (const auto& [set, king] :
         {std::pair{ID_PIECES_SMALL, "Piece/small/rk.bmp"}, {ID_PIECES_LARGE, "Piece/large/rk.png"}}) {
        SCOPED_TRACE(set);
        app->View()->OnPieceSetCommand(set);
        ASSERT_TRUE(Run(ID_EDIT_SAVE_BOARD_PICTURE));
        QImage bitmap;
        ASSERT_TRUE(bitmap.load(QString::fromStdString(folder.file("fen2board.bmp")), "BMP"));
        const ViewGeometry& geometry = app->View()->Geometry();
        EXPECT_EQ(bitmap.size(), QSize(geometry.m_rcBoard.right - geometry.m_rcBoard.left,
                                       geometry.m_rcBoard.bottom - geometry.m_rcBoard.top));
        sizes.push_back(bitmap.size());
        // The red king's middle is the middle of the set's own king picture.
        const QImage kingPicture(QString::fromStdString(folder.file(king)));
        ASSERT_FALSE(kingPicture.isNull()) << king;
        EXPECT_EQ(kingPicture.width(), geometry.m_nPieceW);
        const ViewPoint corner = geometry.PieceCorner(Game().m_pieceSquare[32]);
        const QPoint middle(kingPicture.width() / 2, kingPicture.height() / 2);
        EXPECT_EQ(bitmap.pixel(QPoint(corner.x - geometry.m_rcBoard.left, corner.y - geometry.m_rcBoard.top) + middle),
                  kingPicture.pixel(middle) | 0xFF000000u);
        SaveShot(bitmap, set == ID_PIECES_SMALL ? "board_picture_small_set" : "board_picture_large_set");
        ASSERT_TRUE(Run(ID_EDIT_COPY_BOARD_PICTURE));
        EXPECT_EQ(QApplication::clipboard()->image().size(), bitmap.size());
    }
    EXPECT_GT(sizes[1].width(), sizes[0].width() * 2);
    ASSERT_TRUE(Run(ID_EDIT_SAVE_ANIMATED_RECORD));
    int error = 0;
    GifFileType* gif = DGifOpenFileName(folder.file("qvxn.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->ImageCount, Game().m_nLastPly);
    DGifCloseFile(gif, &error);
    EXPECT_EQ(offered, (std::vector<std::string>{"fen2board.bmp", "fen2board.bmp", "qvxn.gif"}));
    // A cancelled dialog writes nothing.
    app->Contents()->Clipboard().SetChooseSavePath([](const auto&) { return std::optional<std::string>(); });
    std::filesystem::remove(folder.file("qvxn.gif"));
    ASSERT_TRUE(Run(ID_EDIT_SAVE_ANIMATED_RECORD));
    EXPECT_FALSE(std::filesystem::exists(folder.file("qvxn.gif")));
}

TEST_F(ClipboardCommandsTest, AppearanceCommandsAndTheirSettings) {
    std::filesystem::create_directory(folder.file("Background"));
    for (const char* name : {"001.jpg", "002.png"}) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(name[2] == '1' ? Qt::darkGreen : Qt::darkBlue);
        ASSERT_TRUE(picture.save(QString::fromStdString(folder.file(std::string("Background/") + name))));
    }
    OpenRecord();
    CChessView& view = *app->View();
    EXPECT_EQ(view.BackgroundPath(), folder.file("Background/001.jpg"));
    ASSERT_TRUE(Run(ID_BOARD_NEXT_BACKGROUND));
    EXPECT_EQ(view.BackgroundPath(), folder.file("Background/002.png"));
    ASSERT_TRUE(Run(ID_BOARD_NEXT_BACKGROUND));
    EXPECT_EQ(view.BackgroundPath(), folder.file("Background/001.jpg"));

    ASSERT_TRUE(Run(ID_BOARD_TILE));
    EXPECT_EQ(view.Appearance().BackgroundMode(), kBackgroundTile);
    ASSERT_TRUE(Run(ID_BOARD_STRETCH));
    EXPECT_EQ(view.Appearance().BackgroundMode(), kBackgroundStretch);

    const bool coordinates = view.Appearance().IsOn(ID_BOARD_DRAW_GRID);
    ASSERT_TRUE(Run(ID_BOARD_DRAW_GRID));
    EXPECT_EQ(view.Appearance().IsOn(ID_BOARD_DRAW_GRID), !coordinates);
    EXPECT_EQ(SettingFile().ReadSettingInt("Image", "DrawCoord", -1), coordinates ? 0 : 1);
    ASSERT_TRUE(Run(ID_BOARD_DRAW_ARROWS));
    EXPECT_EQ(SettingFile().ReadSettingInt("Image", "DrawArrow", -1), 1);
    SaveShot(app->Frame()->grab().toImage(), "frame_after_appearance_commands");
    // Shut-down keeps the background and the bottom clock's toggle.
    ASSERT_TRUE(Run(ID_BOARD_NEXT_BACKGROUND));
    ASSERT_TRUE(Run(ID_BOARD_BOTTOM_CLOCK));
    Stop();
    EXPECT_EQ(SettingFile().ReadSettingString("Image", "BackgroundName", ""), "Background/002.png");
    EXPECT_EQ(SettingFile().ReadSettingInt("Image", "BottomTimeCtrl", -1), 0);
}

// The transparency dialog opens with the board's opacity and sets the one chosen.
TEST_F(ClipboardCommandsTest, TransparencyDialogSetsTheBoardsOpacity) {
    OpenRecord();
    CChessView& view = *app->View();
    const int before = view.Appearance().Transparency();
    int shown = -1;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CBoardSet*>(QApplication::activeModalWidget());
        if (!dialog) return;
        shown = dialog->Slider()->value();
        dialog->Slider()->setValue(before == 120 ? 121 : 120);
        dialog->accept();
    });
    answer.start(20);
    ASSERT_TRUE(Run(ID_BOARD_TRANSPARENCY));
    answer.stop();
    EXPECT_EQ(shown, before);
    EXPECT_EQ(view.Appearance().Transparency(), before == 120 ? 121 : 120);
}

}  // namespace clipboard_commands_cases
}  // namespace
