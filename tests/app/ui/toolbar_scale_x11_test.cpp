// The qorvel program on a private X server at 100 % and 200 % (QT_SCALE_FACTOR): the menu bar and
// the toolbars are saved as pictures for people to look at; their buttons show pictures, at the
// larger scale the program's own 32-pixel drawings.
#include <gtest/gtest.h>
#include <QColor>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "running_copy.h"
#include "xvfb_display.h"

namespace {

namespace fs = std::filesystem;

class ToolBarScaleX11Test : public ::testing::TestWithParam<int> {
protected:
    ToolBarScaleX11Test() {
        fs::copy_file(BuildFolder() + "/bin/qorvel", folder / "qorvel");
        fs::copy(BuildFolder() + "/bin/res", folder / "res", fs::copy_options::recursive);
        // Not a first run: no notice over the window.
        WriteBytes(folder / "setting.ini", "[OTHER]\r\nVer=20160710\r\n");
        WriteBytes(folder / "bcg.xml", "<QorvelWorkspace>\n</QorvelWorkspace>\n");
    }

    XvfbDisplay x;
    TempFolder folder;
};

TEST_P(ToolBarScaleX11Test, TheToolBarsShowTheirPictures) {
    const int scale = GetParam();
    // The copy takes the test's environment with the scale in it.
    setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
    RunningCopy copy(folder.path(), x.Name());
    unsetenv("QT_SCALE_FACTOR");
    ASSERT_GT(copy.Pid(), 0);
    const auto main = x.MainWindowOf(copy.Pid());
    ASSERT_TRUE(main) << ReadBytes(folder / "output.txt");
    // The window is drawn after it is mapped, once start-up has loaded the engines and books.
    auto coloursOf = [](const QImage& image) {
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x0 = 0; x0 < image.width(); ++x0) colours.insert(image.pixel(x0, y));
        return colours.size();
    };
    QImage picture;
    QImage bars;
    // Pictures on the buttons, not flat squares: many colours in the menu bar and the three rows
    // of toolbars.
    EXPECT_TRUE(XvfbDisplay::WaitFor([&] {
        picture = x.Picture(*main);
        bars = picture.copy(0, 0, std::min(picture.width(), 900 * scale), 125 * scale);
        return coloursOf(bars) > 100;
    })) << coloursOf(bars);
    const fs::path shots = BuildFolder() + "/screenshots";
    fs::create_directories(shots);
    bars.save(QString::fromStdString((shots / ("toolbars_scale_" + std::to_string(scale) + ".png")).string()));
    picture.save(QString::fromStdString((shots / ("main_frame_scale_" + std::to_string(scale) + ".png")).string()));
    x.Close(*main);
    EXPECT_EQ(copy.WaitForExit(), 0) << ReadBytes(folder / "output.txt");
}

INSTANTIATE_TEST_SUITE_P(Scale, ToolBarScaleX11Test, ::testing::Values(1, 2));

}  // namespace
