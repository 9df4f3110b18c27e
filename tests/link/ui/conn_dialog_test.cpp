// The link settings dialog on Qt's offscreen platform: its fields from setting.ini and back, the
// scheme list over a real connect.db, the buttons that end it, the trial connection and the
// preview against the board fixture's picture in a fake window, the finder icon's drag and the
// hook box.
#include "link/ui/conn_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

#include "base/config_databases.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "common/gbk_text.h"
#include "common/screenshots.h"
#include "common/temp_folder.h"
#include "common/test_folder.h"
#include "common/test_paths.h"
#include "core/fen.h"
#include "fixture/board_picture.h"
#include "link/hook_library.h"
#include "link/recognize_board.h"
#include "platform/fake_windows.h"
#include "platform/messages.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"
#include "ui/picture_pixels.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace conn_dialog_cases {

constexpr int kOrigin = 54, kPitch = 57;

QApplication& App() { return platform::QtTestApp(); }

// Records what the finder is handed.
class RecordingFinder : public LinkFinderHost {
public:
    void OnFinderPress(LinkFinderDialog& dialog) override {
        events.push_back("press " + std::to_string(dialog.Members().m_bFinderCapture));
    }
    void OnFinderMove(LinkFinderDialog& dialog, platform::ScreenPoint) override {
        events.push_back("move");
        dialog.Members().m_strName = "found";
        dialog.MembersToControls();
        dialog.PostTargetFound();
    }
    void OnFinderRelease(LinkFinderDialog& dialog) override {
        events.push_back("release " + std::to_string(dialog.Members().m_bFinderCapture));
    }
    void OnTargetFound(LinkFinderDialog& dialog) override {
        events.push_back("found");
        dialog.SetCaption("caption");
    }
    std::vector<std::string> events;
};

class NoHost : public ConnDlgHost {
public:
    ToolbarSchemeList* ToolbarSchemes() override { return nullptr; }
    std::optional<platform::WindowHandle> ChooseTarget(const std::vector<platform::WindowHandle>& c) override {
        offered = c;
        return c.empty() ? std::nullopt : std::optional(c.front());
    }
    void ApplyHook(int flag) override { hookFlags.push_back(flag); }
    std::vector<platform::WindowHandle> offered;
    std::vector<int> hookFlags;
};

class ConnDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ResetSharedWords();
        ResetLinkState();
        g_connScheme.Set({});
        SetProgramFolder(folder.path().string() + "/");
        settings = SettingFile();
        OpenConfigDatabases(ProgramFolder());
        platform::InstallPrompter(&prompter);
        windows.SetScreenSize(2000, 2000);
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        CloseConfigDatabases();
        ResetLinkState();
        g_nDlgBottomSide = 2;
    }

    // The fixture's board in a window of the fixture's class and title.
    platform::WindowHandle ShowBoard(const std::string& fen, bool blackBottom = false) {
        fixture::BoardPicture picture(fen, QPoint(kOrigin, kOrigin), kPitch, blackBottom);
        platform::FakeWindows::Window w;
        w.title = "Board fixture";
        w.windowClass = {"BoardFixture", "BoardFixture"};
        w.processId = 777;
        w.geometry = {100, 80, picture.Size().width(), picture.Size().height()};
        w.picture = PixelsOf(picture.Render());
        return windows.Add(w);
    }

    // The fixture's scheme calibrated on the start position, stored first, and one more.
    void StoreSchemes(platform::WindowHandle board) {
        CurrentScheme::Snapshot snapshot;
        RecognitionContext context{windows, snapshot, data, MainGameTurn{}, 0};
        LinkBoard read{};
        int side = 2;
        ASSERT_EQ(RecognizeLinkedBoard(context, kOrigin, kOrigin, board, read, true, side, 0), ReadStatus::Read);
        ASSERT_TRUE(ShowsStartPlacement(read));
        snapshot.scheme.vname = "BoardFixture";
        snapshot.scheme.vtitle = "Board fixture";
        ASSERT_TRUE(InsertScheme(g_dbConnect, snapshot.scheme));
        ConnScheme other;
        other.vname = Gbk("天天象棋");
        other.vtitle = "other";
        ASSERT_TRUE(InsertScheme(g_dbConnect, other));
    }

    std::unique_ptr<CmyConnDlg> Open(LinkFinderHost* finder = nullptr) {
        auto dialog = std::make_unique<CmyConnDlg>(
            ConnDlgCommands::Parts{g_dbConnect, settings, windows, data, host, 1, 0, hookLibrary}, finder,
            folder.path().string() + "/");
        return dialog;
    }
    template <typename T>
    T* Control(CmyConnDlg& dialog, int id) {
        return qobject_cast<T*>(dialog.Control(id));
    }
    std::string Key(const char* key) { return settings.ReadSettingString("MyConnect", key, "<none>"); }
    // Our mini-board set where the user's pictures go.
    void CopyPictures() {
        const std::filesystem::path pictures = folder.path() / "Piece" / "MiniBoard";
        std::filesystem::create_directories(pictures);
        for (const auto& entry : std::filesystem::directory_iterator(SourceFolder() + "/res/miniboard"))
            std::filesystem::copy_file(entry.path(), pictures / entry.path().filename());
    }

    TempFolder folder;
    platform::MessageBus bus;
    platform::ScriptedPrompter prompter{bus};
    SettingFile settings;
    platform::FakeWindows windows;
    RecognitionData data;
    NoHost host;
    std::string hookLibrary = "/nonexistent/fkwin.so";
};

TEST_F(ConnDialogTest, FieldsComeFromTheSettingsAndOkWritesThemBack) {
    ASSERT_NO_FATAL_FAILURE(StoreSchemes(ShowBoard(fixture::kStartFen)));
    settings.WriteSettingInt("MyConnect", "ChooseIndex", 1);
    settings.WriteSettingInt("MyConnect", "FrequencyIndex", 2);
    settings.WriteSettingInt("MyConnect", "ManualPlay", 1);
    settings.WriteSettingInt("MyConnect", "TopWin", 0);
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("图形连线设置"));
    auto* schemes = Control<QComboBox>(*dialog, 1319);
    ASSERT_EQ(schemes->count(), 2);
    EXPECT_EQ(schemes->itemText(1), QString::fromUtf8("天天象棋@@02"));
    EXPECT_EQ(schemes->currentIndex(), 1);
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1317)->text(), QString::fromUtf8("天天象棋"));
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1318)->text(), "other");
    EXPECT_EQ(Control<QComboBox>(*dialog, 1321)->currentText(), "10");
    EXPECT_TRUE(Control<QCheckBox>(*dialog, 1327)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(*dialog, 1338)->isChecked()) << "KeepAutoSend is on by default here";
    EXPECT_FALSE(Control<QCheckBox>(*dialog, 1372)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(*dialog, 1371)->isChecked());

    // Choosing in the list fills the fields and writes nothing.
    schemes->setCurrentIndex(0);
    emit schemes->activated(0);
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1317)->text(), "BoardFixture");
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "BoardFixture");
    EXPECT_EQ(Key("ChooseIndex"), "1");

    Control<QLineEdit>(*dialog, 1318)->setText(QString::fromUtf8("棋盘"));
    Control<QComboBox>(*dialog, 1321)->setCurrentIndex(3);
    Control<QCheckBox>(*dialog, 1362)->setChecked(true);
    Control<QPushButton>(*dialog, 1)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->Members().m_bUpdated);
    EXPECT_EQ(Key("Title"), Gbk("棋盘"));
    EXPECT_EQ(Key("ChooseIndex"), "0");
    EXPECT_EQ(Key("FrequencyIndex"), "3");
    EXPECT_EQ(Key("NewChessAsk"), "1");
    EXPECT_EQ(Key("TopWin"), "0");
    EXPECT_EQ(Sqlite3((folder / "connect.db").string(), "select cast(vtitle as text) from conn where id=1;"), "棋盘\n")
        << "the chosen scheme renamed";
}

TEST_F(ConnDialogTest, EachEndingButtonSetsItsOwnOutcome) {
    ASSERT_NO_FATAL_FAILURE(StoreSchemes(ShowBoard(fixture::kStartFen)));
    struct Case {
        int id;
        bool ConnDlgMembers::*flag;
    };
    for (const Case c : {Case{1209, &ConnDlgMembers::m_bStartRed}, Case{1006, &ConnDlgMembers::m_bStartBlack},
                         Case{1324, &ConnDlgMembers::m_bWatchRed}, Case{1344, &ConnDlgMembers::m_bWatchBlack},
                         Case{1345, &ConnDlgMembers::m_bSaved}, Case{1, &ConnDlgMembers::m_bUpdated}}) {
        SCOPED_TRACE(c.id);
        auto dialog = Open();
        Control<QPushButton>(*dialog, c.id)->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const ConnDlgMembers& m = dialog->Members();
        const int set = m.m_bStartRed + m.m_bStartBlack + m.m_bWatchRed + m.m_bWatchBlack + m.m_bSaved + m.m_bUpdated +
                        m.m_bDeleted;
        EXPECT_EQ(set, 1);
        EXPECT_TRUE(m.*c.flag);
    }
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_EQ(g_nDlgBottomSide, 1) << "the start's check read red at the bottom";
}

TEST_F(ConnDialogTest, AStartWithoutTheWindowOrWithAMisreadBoardKeepsTheDialogOpen) {
    const platform::WindowHandle board = ShowBoard(fixture::kStartFen);
    ASSERT_NO_FATAL_FAILURE(StoreSchemes(board));
    windows.Remove(board);
    auto dialog = Open();
    Control<QPushButton>(*dialog, 1209)->click();
    EXPECT_EQ(dialog->result(), 0) << "still open";
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, Gbk("被连线窗口未打开？"));

    ShowBoard("rnba1abnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBA1ABNR w");  // no kings
    Control<QPushButton>(*dialog, 1344)->click();
    EXPECT_EQ(dialog->result(), 0);
    ASSERT_EQ(prompter.Asked().size(), 2u);
    EXPECT_EQ(prompter.Asked()[1].icon, platform::Icon::Information);
    EXPECT_FALSE(dialog->Members().m_bWatchBlack);
    EXPECT_EQ(Key("Name"), "<none>");
}

// The scheme buttons stay flat but draw a frame of their own: without it they read as labels.
TEST_F(ConnDialogTest, TheFlatSchemeButtonsStillLookLikeButtons) {
    ASSERT_NO_FATAL_FAILURE(StoreSchemes(ShowBoard(fixture::kStartFen)));
    auto dialog = Open();
    for (int id : {1325, 1, 1326}) {
        auto* button = Control<QPushButton>(*dialog, id);
        EXPECT_TRUE(button->isFlat()) << id;
        const QImage look = button->grab().toImage();
        const QRgb inside = look.pixel(look.width() / 2, 3);
        EXPECT_NE(look.pixel(0, look.height() / 2), inside) << id << ": no frame on the left";
        EXPECT_NE(look.pixel(look.width() / 2, 0), inside) << id << ": no frame on top";
    }
}

TEST_F(ConnDialogTest, AddDeleteAndCancel) {
    ASSERT_NO_FATAL_FAILURE(StoreSchemes(ShowBoard(fixture::kStartFen)));
    {
        // The trial connection reads the start position: a new name can be added.
        auto dialog = Open();
        Control<QPushButton>(*dialog, 1328)->click();
        EXPECT_EQ(dialog->result(), 0) << "the trial leaves the dialog open";
        EXPECT_TRUE(ShowsStartPlacement(dialog->Members().m_previewBoard));
        EXPECT_EQ(host.hookFlags, std::vector<int>{1});
        g_recogBoard.Set(dialog->Members().m_previewBoard);
        Control<QLineEdit>(*dialog, 1317)->setText("third");
        Control<QPushButton>(*dialog, 1325)->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->Members().m_bUpdated || dialog->Members().m_bSaved);
    }
    EXPECT_EQ(Sqlite3((folder / "connect.db").string(), "select count(*) from conn;"), "3\n");
    {
        // Without TopWin the user picks the window; the pick is read.
        auto dialog = Open();
        Control<QCheckBox>(*dialog, 1372)->setChecked(false);
        Control<QCheckBox>(*dialog, 1371)->setChecked(true);
        Control<QPushButton>(*dialog, 1328)->click();
        EXPECT_EQ(host.offered.size(), 1u);
        EXPECT_TRUE(ShowsStartPlacement(dialog->Members().m_previewBoard));
        EXPECT_EQ(host.hookFlags.back(), 0) << "the hook installed";
    }
    {
        auto dialog = Open();
        EXPECT_EQ(Control<QComboBox>(*dialog, 1319)->count(), 3);
        Control<QComboBox>(*dialog, 1319)->setCurrentIndex(1);
        emit Control<QComboBox>(*dialog, 1319)->activated(1);
        prompter.Expect(platform::Answer::Ok);
        Control<QPushButton>(*dialog, 1326)->click();
        EXPECT_TRUE(dialog->Members().m_bDeleted);
    }
    EXPECT_EQ(Sqlite3((folder / "connect.db").string(), "select id from conn;"), "1\n3\n");
    {
        auto dialog = Open();
        dialog->reject();
        const ConnDlgMembers& m = dialog->Members();
        EXPECT_FALSE(m.m_bStartRed || m.m_bSaved || m.m_bUpdated || m.m_bDeleted);
    }
}

TEST_F(ConnDialogTest, ThePreviewShowsTheBoardReadTurnedWhenBlackIsAtTheBottom) {
    CopyPictures();
    const platform::WindowHandle start = ShowBoard(fixture::kStartFen);
    ASSERT_NO_FATAL_FAILURE(StoreSchemes(start));
    windows.Remove(start);
    const std::string afterCannon = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b";
    const platform::WindowHandle upright = ShowBoard(afterCannon);
    auto dialog = Open();
    EXPECT_EQ(dialog->PieceSize(), QSize(20, 20));
    Control<QPushButton>(*dialog, 1328)->click();
    EXPECT_EQ(BoardToFen(dialog->Members().m_previewBoard.data(), 32),
              "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w - - 0 1");
    EXPECT_EQ(g_nDlgBottomSide, 1);
    SaveShot(*dialog, "link_settings_dialog");
    const QImage uprightShot = dialog->grab().toImage();

    windows.Remove(upright);
    ShowBoard(afterCannon, true);
    Control<QPushButton>(*dialog, 1328)->click();
    EXPECT_EQ(g_nDlgBottomSide, 0);
    EXPECT_EQ(BoardToFen(dialog->Members().m_previewBoard.data(), 32),
              "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w - - 0 1")
        << "the board read is kept red at the bottom";
    SaveShot(*dialog, "link_settings_dialog_turned");
    const QImage turnedShot = dialog->grab().toImage();
    EXPECT_NE(uprightShot, turnedShot);
    dialog->repaint();
    EXPECT_EQ(dialog->grab().toImage(), turnedShot) << "painting again shows the same";
}

TEST_F(ConnDialogTest, TheFinderIconHandsTheDragToTheFinder) {
    RecordingFinder finder;
    auto dialog = Open(&finder);
    dialog->show();
    QLabel* icon = dialog->FinderIcon();
    const QPoint at = icon->geometry().center();
    QTest::mousePress(dialog.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dialog->Members().m_bFinderCapture, 1);
    QTest::mouseMove(dialog.get(), at + QPoint(-100, 40));
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(-100, 40)), QPointF(dialog->mapToGlobal(at)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(dialog.get(), &move);
    QTest::mouseRelease(dialog.get(), Qt::LeftButton, {}, at + QPoint(-100, 40));
    QApplication::processEvents();
    EXPECT_EQ(dialog->Members().m_bFinderCapture, 0);
    ASSERT_GE(finder.events.size(), 4u);
    EXPECT_EQ(finder.events.front(), "press 1");
    EXPECT_EQ(finder.events.back(), "found");
    EXPECT_EQ(std::count(finder.events.begin(), finder.events.end(), "release 0"), 1);
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1317)->text(), "found");
    EXPECT_EQ(dialog->windowTitle(), "caption");

    // A press elsewhere takes nothing.
    finder.events.clear();
    QTest::mousePress(dialog.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialog->Members().m_bFinderCapture, 0);
    EXPECT_TRUE(finder.events.empty());
}

TEST_F(ConnDialogTest, HomeShowsTheDebugButtonAndTheHookBoxPutsBackUnsavedEdits) {
    ASSERT_NO_FATAL_FAILURE(StoreSchemes(ShowBoard(fixture::kStartFen)));
    auto dialog = Open();
    dialog->show();
    QWidget* debug = dialog->Control(1376);
    EXPECT_FALSE(debug->isVisible());
    QTest::keyClick(Control<QLineEdit>(*dialog, 1317), Qt::Key_Home);
    EXPECT_TRUE(debug->isVisible());

    Control<QLineEdit>(*dialog, 1317)->setText("typed");
    Control<QCheckBox>(*dialog, 1371)->click();
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1317)->text(), "BoardFixture");
    EXPECT_FALSE(Control<QCheckBox>(*dialog, 1371)->isChecked()) << "the library could not be loaded";
    EXPECT_EQ(prompter.Asked().size(), 1u);
    g_bHookLibReady = 1;
    Control<QCheckBox>(*dialog, 1371)->click();
    EXPECT_TRUE(Control<QCheckBox>(*dialog, 1371)->isChecked());
    g_bHookLibReady = 0;
}

// "识别调试" (shown by Home): after a yes the next click anywhere is taken; on an emulator's board
// showing the start position it sets up the scheme and the waiting ends.
TEST_F(ConnDialogTest, TheRecognitionDebugTakesTheNextClickOnAnEmulatorsBoard) {
    const std::string emulatorClass = "WindowsForms10.Window.8.app.0.2bf8098_r11_ad1";
    fixture::BoardPicture picture(fixture::kStartFen, QPoint(kOrigin, kOrigin), kPitch, false);
    platform::FakeWindows::Window top;
    top.title = Gbk("4399模拟器");
    top.windowClass = {"emulator", emulatorClass};
    top.geometry = {300, 200, picture.Size().width(), picture.Size().height()};
    top.picture = PixelsOf(picture.Render());
    const platform::WindowHandle emulator = windows.Add(top);
    platform::FakeWindows::Window inner;
    inner.parent = emulator;
    inner.windowClass = {"emulator", emulatorClass};
    inner.geometry = {310, 210, 500, 500};
    windows.Add(inner);

    auto dialog = Open();
    dialog->show();
    prompter.Expect(platform::Answer::No);
    dialog->OnRecognizeDebug();
    EXPECT_FALSE(dialog->WaitingForDeepClick());
    prompter.Expect(platform::Answer::Yes);
    dialog->OnRecognizeDebug();
    ASSERT_TRUE(dialog->WaitingForDeepClick());
    ASSERT_EQ(prompter.Asked().size(), 2u);
    EXPECT_EQ(prompter.Asked()[1].buttons, platform::Buttons::YesNo);

    // The click, on the top-left black rook in screen coordinates.
    const QPoint rook(300 + kOrigin, 200 + kOrigin);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(dialog->mapFromGlobal(rook)), QPointF(rook), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(dialog.get(), &press);
    EXPECT_FALSE(dialog->WaitingForDeepClick());
    const ConnScheme scheme = g_connScheme.Get().scheme;
    EXPECT_EQ(scheme.vw, kPitch);
    EXPECT_EQ(scheme.vbt, 418);
    EXPECT_EQ(std::pair(scheme.vx, scheme.vy), std::pair(kOrigin, kOrigin));
    EXPECT_TRUE(ShowsStartPositionRedToMove(g_recogBoard.Get())) << "a new scheme can now be added";

    // A click on one of the program's own windows only ends the waiting.
    platform::FakeWindows::Window own;
    own.processId = 1;
    own.geometry = {0, 0, 100, 100};
    windows.Add(own);
    prompter.Expect(platform::Answer::Yes);
    dialog->OnRecognizeDebug();
    QMouseEvent ownPress(QEvent::MouseButtonPress, QPointF(dialog->mapFromGlobal(QPoint(50, 50))), QPointF(50, 50),
                         Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(dialog.get(), &ownPress);
    EXPECT_FALSE(dialog->WaitingForDeepClick());
    EXPECT_EQ(g_connScheme.Get().scheme.vbt, 418) << "the scheme is left as it was";
}

}  // namespace conn_dialog_cases
}  // namespace
