// The window finder behind the link settings dialog's finder icon, on Qt's offscreen platform
// over the fake window system: dragging the cross onto the board fixture's top-left piece names
// the scheme, calibrates it, and shows the position read as the caption and on the preview.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

#include "base/config_databases.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "core/fen.h"
#include "fixture/board_picture.h"
#include "link/ui/conn_dialog.h"
#include "link/window_finder.h"
#include "platform/fake_windows.h"
#include "platform/messages.h"
#include "platform/qt/gbk_qstring.h"
#include "platform/qt/qt_test_app.h"
#include "platform/scripted_prompter.h"
#include "ui/picture_pixels.h"

namespace {

constexpr int kOrigin = 54, kPitch = 57;
constexpr platform::ScreenPoint kBoardAt{100, 80};
constexpr const char* kStartPlacement = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR";

class NoHost : public ConnDlgHost {
public:
    ToolbarSchemeList* ToolbarSchemes() override { return nullptr; }
    std::optional<platform::WindowHandle> ChooseTarget(const std::vector<platform::WindowHandle>&) override {
        return std::nullopt;
    }
    void ApplyHook(int) override {}
};

class FinderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::QtTestApp();
        g_connScheme.Set({});
        SetProgramFolder(folder.path().string() + "/");
        settings = SettingFile();
        OpenConfigDatabases(ProgramFolder());
        platform::InstallPrompter(&prompter);
        windows.SetScreenSize(2000, 2000);
        for (const auto& entry : std::filesystem::directory_iterator(SourceFolder() + "/res/miniboard"))
            std::filesystem::copy_file(entry.path(), folder.path() / entry.path().filename());
    }
    void TearDown() override {
        platform::InstallPrompter(nullptr);
        CloseConfigDatabases();
        g_connScheme.Set({});
        g_nDlgBottomSide = 2;
    }

    // The fixture's board in a window of the given title and class.
    void ShowFixture(const std::string& fen, const std::string& title, const std::string& windowClass) {
        fixture::BoardPicture picture(fen, QPoint(kOrigin, kOrigin), kPitch, false);
        platform::FakeWindows::Window w;
        w.title = title;
        w.windowClass = {windowClass, windowClass};
        w.processId = 777;
        w.geometry = {kBoardAt.x, kBoardAt.y, picture.Size().width(), picture.Size().height()};
        w.picture = PixelsOf(picture.Render());
        windows.Add(w);
    }
    // The offscreen dialog's window id is a small number like the fake handles; the fake windows
    // the finder should see get numbers past it, as no real window shares the dialog's id.
    void PassOwnWindow(CmyConnDlg& dialog) {
        platform::FakeWindows::Window hidden;
        hidden.visible = false;
        while (windows.Add(hidden) <= dialog.DialogWindow()) {
        }
    }
    // Presses the finder icon, moves the cross to the screen point and lets go.
    void Drag(CmyConnDlg& dialog, platform::ScreenPoint to) {
        const QPoint icon = dialog.FinderIcon()->geometry().center();
        QTest::mousePress(&dialog, Qt::LeftButton, {}, icon);
        QMouseEvent move(QEvent::MouseMove, QPointF(icon), QPointF(to.x, to.y), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&dialog, &move);
        QTest::mouseRelease(&dialog, Qt::LeftButton, {}, icon);
        QApplication::processEvents();
    }

    TempFolder folder;
    platform::MessageBus bus;
    platform::ScriptedPrompter prompter{bus};
    SettingFile settings;
    platform::FakeWindows windows;
    RecognitionData data;
    NoHost host;
    WindowFinder finder{{windows, data, 1, [] { return platform::WindowHandle{0}; }, [](int) { return 0; }}};
};

// The fixture shows its board in a window that looks like another copy of this program, which
// the finder's rules name.
TEST_F(FinderDialogTest, DraggingOntoTheBoardNamesTheSchemeAndShowsThePositionRead) {
    CmyConnDlg dialog(ConnDlgCommands::Parts{g_dbConnect, settings, windows, data, host, 1, 0, "/nonexistent"}, &finder,
                      folder.path().string() + "/");
    dialog.show();
    PassOwnWindow(dialog);
    ShowFixture(std::string(kStartPlacement) + " w - - 0 1", "game - QORVEL(user)", "Qorvel");
    Drag(dialog, {kBoardAt.x + kOrigin, kBoardAt.y + kOrigin});

    EXPECT_EQ(dialog.Members().m_strName, "Qorvel");
    EXPECT_EQ(dialog.Members().m_strTitle, "QORVEL(");
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Control(1317))->text(), "Qorvel") << "the field shows the name";
    const ConnScheme scheme = g_connScheme.Get().scheme;
    EXPECT_EQ(scheme.vname, "Qorvel");
    EXPECT_EQ(scheme.vtitle, "QORVEL(");
    EXPECT_EQ(scheme.vw, kPitch) << "calibrated at the cursor";
    EXPECT_EQ(scheme.vx, kOrigin);
    const std::string fen = BoardToFen(dialog.Members().m_previewBoard.data(), 32);
    EXPECT_EQ(fen.substr(0, fen.find(' ')), kStartPlacement);
    EXPECT_EQ(platform::QStringToGbk(dialog.windowTitle()), fen);
    EXPECT_EQ(g_nDlgBottomSide, 1);

    const std::filesystem::path shots = std::filesystem::path(BuildFolder()) / "screenshots";
    std::filesystem::create_directories(shots);
    dialog.grab().save(QString::fromStdString((shots / "link_finder_dialog.png").string()));
}

// A program no rule knows: its board is calibrated and read all the same; the caption shows the
// window's texts, the fields its title for the user to keep or change, and the scheme its name.
TEST_F(FinderDialogTest, DraggingOntoAnUnknownProgramsBoardCalibratesTheSchemeAndReadsIt) {
    ConnScheme before;
    before.vname = "kept";
    g_connScheme.Set(before);
    CmyConnDlg dialog(ConnDlgCommands::Parts{g_dbConnect, settings, windows, data, host, 1, 0, "/nonexistent"}, &finder,
                      folder.path().string() + "/");
    dialog.show();
    PassOwnWindow(dialog);
    ShowFixture(std::string(kStartPlacement) + " w - - 0 1", " Board fixture ", "BoardFixture");
    Drag(dialog, {kBoardAt.x + kOrigin, kBoardAt.y + kOrigin});

    EXPECT_EQ(platform::QStringToGbk(dialog.windowTitle()),
              " Board fixture - Board fixture -BoardFixture-BoardFixture");
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Control(1317))->text(), "Board fixture");
    EXPECT_EQ(dialog.Members().m_strTitle, "Board fixture");
    const ConnScheme scheme = g_connScheme.Get().scheme;
    EXPECT_EQ(scheme.vname, "kept");
    EXPECT_EQ(scheme.vw, kPitch) << "calibrated at the cursor";
    EXPECT_EQ(scheme.vx, kOrigin);
    EXPECT_EQ(scheme.vy, kOrigin);
    const std::string fen = BoardToFen(dialog.Members().m_previewBoard.data(), 32);
    EXPECT_EQ(fen.substr(0, fen.find(' ')), kStartPlacement);
    EXPECT_EQ(g_nDlgBottomSide, 1);
}

TEST_F(FinderDialogTest, DraggingOverAnUnknownWindowShowsItsTextsAndKeepsTheScheme) {
    platform::FakeWindows::Window w;
    w.title = "notes";
    w.windowClass = {"editor", "Editor"};
    w.processId = 778;
    w.geometry = {300, 300, 400, 300};
    ConnScheme before;
    before.vname = "kept";
    g_connScheme.Set(before);
    CmyConnDlg dialog(ConnDlgCommands::Parts{g_dbConnect, settings, windows, data, host, 1, 0, "/nonexistent"}, &finder,
                      folder.path().string() + "/");
    dialog.show();
    PassOwnWindow(dialog);
    windows.Add(w);
    Drag(dialog, {400, 400});
    EXPECT_EQ(platform::QStringToGbk(dialog.windowTitle()), "notes-notes-Editor-Editor");
    EXPECT_EQ(g_connScheme.Get().scheme.vname, "kept");
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.Control(1317))->text(), "notes");
}

}  // namespace
