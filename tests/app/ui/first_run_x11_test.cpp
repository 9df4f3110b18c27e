// The program's first run on common screens (a private X server of that size): the window is
// placed inside the screen with room for the toolbars' rows, the board and the side panes' main
// columns. Its picture is saved for people to look at.
#include <gtest/gtest.h>
#include <QRect>

#include <filesystem>
#include <string>

#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "running_copy.h"
#include "xvfb_display.h"

namespace {

namespace fs = std::filesystem;

struct Screen {
    int width;
    int height;
    int pieceSet;  // the built-in set a first start picks: the largest whose board fits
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

TEST_P(FirstRunX11Test, TheWindowHasRoomForItsToolBarsBoardAndPanes) {
    const Screen screen = GetParam();
    RunningCopy copy(folder.path(), x.Name());
    const auto main = x.MainWindowOf(copy.Pid());
    ASSERT_TRUE(main) << ReadBytes(folder / "output.txt");
    ASSERT_TRUE(x.CloseFirstRunNotice(copy.Pid(), *main));
    const QImage picture = x.SettledPicture(*main);
    const fs::path shots = BuildFolder() + "/screenshots";
    fs::create_directories(shots);
    const std::string name = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    picture.save(QString::fromStdString((shots / ("frame_first_run_" + name + ".png")).string()));

    const QRect place = x.PlaceOf(*main);
    EXPECT_TRUE(QRect(0, 0, screen.width, screen.height).contains(place))
        << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
    EXPECT_GE(place.width(), kRoomForToolBarRows);
    x.Close(*main);
    EXPECT_EQ(copy.WaitForExit(), 0) << ReadBytes(folder / "output.txt");
    // The set chosen is kept for the next start as a choice of the user's would be.
    EXPECT_NE(ReadBytes(folder / "setting.ini").find("PieceImageIndex=" + std::to_string(screen.pieceSet)),
              std::string::npos)
        << ReadBytes(folder / "setting.ini");
}

INSTANTIATE_TEST_SUITE_P(CommonScreens, FirstRunX11Test,
                         ::testing::Values(Screen{1366, 768, 32886}, Screen{1600, 1000, 32884},
                                           Screen{1920, 1080, 32884}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
