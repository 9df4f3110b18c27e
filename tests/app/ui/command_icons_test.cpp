// Every command has a picture: the standard actions from the installed icon theme, the game's own
// from our drawings, each sharp on a screen scaled by two; the toolbars drawn at both scales are
// saved for people to look at.
#include <QAction>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "app/frame_tables.h"
#include "app/toolbar_contents.h"
#include "app/ui/command_icons.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "shell_fixture.h"

namespace {

class CommandIconsTest : public ShellFixture {};

// The number of pixels whose channels differ by more than one step. Qt keeps an icon's pixmap
// premultiplied, and the round trip back may move a half-transparent pixel's colour by one step
// depending on the drawing path the processor takes.
int PixelsApart(const QImage& first, const QImage& second) {
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (most > 1) ++apart;
        }
    return apart;
}

TEST_F(CommandIconsTest, EveryCommandHasAPictureAndTheStandardOnesComeFromTheTheme) {
    Start();
    int standard = 0;
    for (const frame::CommandCategory& category : frame::CustomizableCommands())
        for (unsigned id : category.commands) {
            SCOPED_TRACE(id);
            const QIcon icon = CommandIcon(id);
            EXPECT_FALSE(icon.isNull());
            if (QAction* action = app->Frame()->Action(id)) {
                EXPECT_FALSE(action->icon().isNull());
            }
            if (const char* name = CommandThemeIconName(id)) {
                EXPECT_EQ(icon.name(), QString::fromLatin1(name)) << "breeze-icon-theme is installed";
                ++standard;
            }
        }
    EXPECT_GE(standard, 15) << "new, open, save, copy, paste, the four steps, play, settings, help ...";
    for (const frame::ToolBarSpec& spec : frame::ToolBars())
        for (QAction* action : app->Frame()->ToolBarNamed(spec.name)->actions())
            if (!action->isSeparator() && !frame::FindCombo(action->data().toUInt())) {
                EXPECT_FALSE(action->icon().isNull()) << spec.name << " " << action->data().toUInt();
            }
}

TEST_F(CommandIconsTest, OurPicturesAreDrawnAtTwiceTheSizeForScreensScaledByTwo) {
    Start();
    for (unsigned id : {32799u, 32798u, 32818u, 33031u, 32890u}) {
        SCOPED_TRACE(id);
        const QIcon icon = CommandIcon(id);
        const QImage single = icon.pixmap(QSize(16, 16), 1.0).toImage();
        const QImage twice = icon.pixmap(QSize(16, 16), 2.0).toImage();
        EXPECT_EQ(single.size(), QSize(16, 16));
        ASSERT_EQ(twice.size(), QSize(32, 32));
        const QImage drawn(QString::fromStdString(folder.file("res/commands/" + std::to_string(id) + "@2x.png")));
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(PixelsApart(twice, drawn), 0) << "the 32-pixel drawing, not the 16-pixel one enlarged";
    }
}

TEST_F(CommandIconsTest, TheToolBarsAtOneAndTwoTimesTheirSize) {
    Start();
    for (const char* name : {"ToolBar", "EngineBar", "LeagueBar", "PicConnect", "Connect", "EditBoardBar"}) {
        QToolBar* bar = app->Frame()->ToolBarNamed(name);
        bar->show();
        bar->adjustSize();
        for (int scale : {1, 2}) {
            QPixmap shot(bar->size() * scale);
            shot.setDevicePixelRatio(scale);
            shot.fill(Qt::white);
            bar->render(&shot);
            SaveShot(shot.toImage(), std::string("toolbar_") + name + "_x" + std::to_string(scale));
            // Pictures, not blank buttons: many colours across the bar (a blank one has a handful).
            const QImage image = shot.toImage();
            std::set<QRgb> colours;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
            EXPECT_GT(colours.size(), 30u) << name << " x" << scale;
        }
    }
}

}  // namespace
