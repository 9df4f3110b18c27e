// The board under a real pointer and keyboard: qorvel started with a record file on a private X
// server shows the record's position; the arrow key steps back to the start, and two clicks of the
// X pointer (XTest) play the record's first move on the board.
#include <gtest/gtest.h>
#include <QImage>

#include <filesystem>

#include "common/temp_folder.h"
#include "common/test_paths.h"
#include "running_copy.h"
#include "xvfb_display.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;

// A piece picture of the program's own set: its opaque pixels.
struct PieceTemplate {
    explicit PieceTemplate(const char* name) {
        picture.load(QString::fromStdString(SourceFolder() + "/res/pieces/") + name + ".png");
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    }
    // Mean colour distance over the opaque pixels with the picture centred at (cx, cy); large
    // where the piece is not.
    double Distance(const QImage& screen, int cx, int cy, int step = 1) const {
        const int left = cx - picture.width() / 2, top = cy - picture.height() / 2;
        long total = 0, count = 0;
        for (int y = 0; y < picture.height(); y += step)
            for (int x = 0; x < picture.width(); x += step) {
                const QRgb p = picture.pixel(x, y);
                if (qAlpha(p) < 250) continue;
                if (!screen.valid(left + x, top + y)) return 1e9;
                const QRgb s = screen.pixel(left + x, top + y);
                total += std::abs(qRed(p) - qRed(s)) + std::abs(qGreen(p) - qGreen(s)) + std::abs(qBlue(p) - qBlue(s));
                ++count;
            }
        return count ? static_cast<double>(total) / count : 1e9;
    }
    // The centre where the picture fits best.
    QPoint Find(const QImage& screen) const {
        double best = 1e18;
        QPoint at;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (const double d = Distance(screen, x, y, 4); d < best) {
                    best = d;
                    at = {x, y};
                }
        return at;
    }
    QImage picture;
};

constexpr double kSamePiece = 40;  // mean colour distance of a piece drawn where it is looked for

class BoardX11Test : public ::testing::Test {
protected:
    BoardX11Test() {
        fs::copy_file(BuildFolder() + "/bin/qorvel", folder / "qorvel");
        fs::copy(BuildFolder() + "/bin/res", folder / "res", fs::copy_options::recursive);
        WriteBytes(folder / "setting.ini", "[OTHER]\r\nVer=20160710\r\n");
        WriteBytes(folder / "bcg.xml", "<QorvelWorkspace>\n</QorvelWorkspace>\n");  // not a first run
        WriteBytes(folder / "game.pgn", "[Event \"x11\"]\n[Red \"R\"]\n[Black \"B\"]\n\n1. h2e2 h9g7\n");
    }
    void ClickAt(Window window, QPoint point) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(x.X(), window, DefaultRootWindow(x.X()), point.x(), point.y(), &rootX, &rootY, &child);
        XTestFakeMotionEvent(x.X(), -1, rootX, rootY, 0);
        XTestFakeButtonEvent(x.X(), 1, True, 0);
        XTestFakeButtonEvent(x.X(), 1, False, 0);
        XFlush(x.X());
    }
    static void Save(const QImage& picture, const char* name) {
        const fs::path shots = BuildFolder() + "/screenshots";
        fs::create_directories(shots);
        picture.save(QString::fromStdString((shots / name).string()));
    }

    XvfbDisplay x;
    TempFolder folder;
};

// The layout file holds no window size, so the window is grown until the whole board shows.
TEST_F(BoardX11Test, TheRecordIsShownAndTwoPointerClicksPlayAMove) {
    RunningCopy copy(folder.path(), x.Name(), {(folder / "game.pgn").string()});
    ASSERT_GT(copy.Pid(), 0);
    const auto main = x.MainWindowOf(copy.Pid());
    ASSERT_TRUE(main) << ReadBytes(folder / "output.txt");
    const PieceTemplate redKing("rk"), blackKing("bk"), blackKnight("bh"), redCannon("rc");

    // The board's place and pitch from the two kings, once the record is drawn.
    QImage before;
    QPoint e0, e9;
    int pitch = 0;
    auto square = [&](int file, int rank) { return QPoint(e0.x() + (file - 4) * pitch, e0.y() - rank * pitch); };
    ASSERT_TRUE(XvfbDisplay::WaitFor([&] {
        before = x.Picture(*main);
        e0 = redKing.Find(before);
        e9 = blackKing.Find(before);
        pitch = (e0.y() - e9.y()) / 9;
        return pitch > 20 && e0.x() == e9.x() &&
               blackKnight.Distance(before, square(6, 7).x(), square(6, 7).y()) < kSamePiece;
    })) << "the black knight stands on g7 after the record's two moves";
    Save(before, "board_x11_record.png");
    EXPECT_GT(blackKnight.Distance(before, square(7, 9).x(), square(7, 9).y()), kSamePiece) << "h9 is empty";
    EXPECT_LT(redCannon.Distance(before, square(4, 2).x(), square(4, 2).y()), kSamePiece) << "the cannon on e2";

    // Back to the start with the arrow key (the board takes the focus with a click on an empty
    // point), then the record's first move clicked with the pointer. The window takes no input
    // until the program has ended its start-up, which a loaded machine holds up past the record's
    // first picture: the click and the key are given again until the start position shows (at
    // the start the key changes nothing).
    const KeyCode up = XKeysymToKeycode(x.X(), XK_Up);
    QImage start;
    ASSERT_TRUE(XvfbDisplay::WaitFor([&] {
        ClickAt(*main, square(4, 5));
        XTestFakeKeyEvent(x.X(), up, True, 0);
        XTestFakeKeyEvent(x.X(), up, False, 0);
        XFlush(x.X());
        start = x.Picture(*main);
        return blackKnight.Distance(start, square(7, 9).x(), square(7, 9).y()) < kSamePiece &&
               redCannon.Distance(start, square(7, 2).x(), square(7, 2).y()) < kSamePiece;
    })) << "the start position";
    // The second click waits until the first has shown the selection mark: a click stored before
    // the control thread took the one before it would replace that one.
    ClickAt(*main, square(7, 2));
    ASSERT_TRUE(XvfbDisplay::WaitFor([&] {
        const QImage now = x.Picture(*main);
        const QPoint corner = square(7, 2) - QPoint(pitch / 2 - 1, pitch / 2 - 1);
        return now.copy(QRect(corner, QSize(pitch - 2, pitch - 2))) !=
               start.copy(QRect(corner, QSize(pitch - 2, pitch - 2)));
    })) << "the cannon on h2 is selected";
    ClickAt(*main, square(4, 2));
    QImage after;
    EXPECT_TRUE(XvfbDisplay::WaitFor([&] {
        after = x.Picture(*main);
        return redCannon.Distance(after, square(4, 2).x(), square(4, 2).y()) < kSamePiece;
    })) << "the red cannon went to e2";
    Save(after, "board_x11_after_click.png");
    EXPECT_GT(redCannon.Distance(after, square(7, 2).x(), square(7, 2).y()), kSamePiece) << "h2 is empty";

    x.Close(*main);
    EXPECT_EQ(copy.WaitForExit(), 0) << ReadBytes(folder / "output.txt");
}

}  // namespace
