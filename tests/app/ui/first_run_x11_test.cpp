// The program's first run on common screens (a private X server of that size): the window is
// placed inside the screen with room for the toolbars' rows, the board and the side panes' main
// columns. Its picture is saved for people to look at.
#include <gtest/gtest.h>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "platform/command_ids.h"
#include "running_copy.h"
#include "saved_layout.h"
#include "xvfb_display.h"

using namespace platform::command_ids;

namespace {

namespace fs = std::filesystem;

struct Screen {
    int width;
    int height;
    int pieceSet;   // the built-in set a first start picks: the largest whose board fits
    int scale = 1;  // QT_SCALE_FACTOR
};

class FirstRunX11Test : public ::testing::TestWithParam<Screen> {
protected:
    FirstRunX11Test() : x(std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + "x24") {
        fs::copy_file(BuildFolder() + "/bin/qorvel", folder / "qorvel");
        fs::copy(BuildFolder() + "/bin/res", folder / "res", fs::copy_options::recursive);
        fs::copy(BuildFolder() + "/bin/Piece", folder / "Piece", fs::copy_options::recursive);
    }

    XvfbDisplay x;
    TempFolder folder;
};

// The toolbars' longest row ends some 1,085 pixels in; the window used to be 681 wide and end
// every row in an overflow button.
constexpr int kRoomForToolBarRows = 1080;

constexpr unsigned kCurvePane = ID_PANE_CURVE;
// A curve with its scale and a few moves' columns; the pane was once a 20-pixel strip.
constexpr int kUsableCurveHeight = 60;

TEST_P(FirstRunX11Test, TheWindowHasRoomForItsToolBarsBoardAndPanes) {
    const Screen screen = GetParam();
    // The copy takes the test's environment with the scale in it.
    setenv("QT_SCALE_FACTOR", std::to_string(screen.scale).c_str(), 1);
    RunningCopy copy(folder.path(), x.Name());
    unsetenv("QT_SCALE_FACTOR");
    const auto main = x.MainWindowOf(copy.Pid());
    ASSERT_TRUE(main) << ReadBytes(folder / "output.txt");
    ASSERT_TRUE(x.CloseFirstRunNotice(copy.Pid(), *main));
    const QImage picture = x.SettledPicture(*main);
    const fs::path shots = BuildFolder() + "/screenshots";
    fs::create_directories(shots);
    const std::string name = std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                             (screen.scale > 1 ? "_scale_" + std::to_string(screen.scale) : "");
    picture.save(QString::fromStdString((shots / ("frame_first_run_" + name + ".png")).string()));

    const QRect place = x.PlaceOf(*main);
    EXPECT_TRUE(QRect(0, 0, screen.width, screen.height).contains(place))
        << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
    EXPECT_GE(place.width(), std::min(kRoomForToolBarRows * screen.scale, screen.width));
    x.Close(*main);
    EXPECT_EQ(copy.WaitForExit(), 0) << ReadBytes(folder / "output.txt");
    // The set chosen is kept for the next start as a choice of the user's would be.
    EXPECT_NE(ReadBytes(folder / "setting.ini").find("PieceImageIndex=" + std::to_string(screen.pieceSet)),
              std::string::npos)
        << ReadBytes(folder / "setting.ini");
    EXPECT_GE(SavedPaneSize(ReadBytes(folder / "bcg.xml"), kCurvePane).height(), kUsableCurveHeight)
        << ReadBytes(folder / "bcg.xml");
}

INSTANTIATE_TEST_SUITE_P(CommonScreens, FirstRunX11Test,
                         ::testing::Values(Screen{1366, 768, ID_PIECES_SMALL}, Screen{1600, 1000, ID_PIECES_MIDDLE},
                                           Screen{1920, 1080, ID_PIECES_MIDDLE}, Screen{2560, 1600, ID_PIECES_SMALL, 2},
                                           Screen{1920, 1080, ID_PIECES_SMALL, 2},
                                           Screen{1600, 1000, ID_PIECES_SMALL, 2}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.scale > 1 ? "_scale_" + std::to_string(info.param.scale) : "");
                         });

}  // namespace
