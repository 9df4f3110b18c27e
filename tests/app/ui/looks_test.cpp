// The four looks as a user meets them: the style menu shows which look is on, and the pictures
// of the menus and toolbars stand out on each look's colours.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/main_frame.h"
#include "book/ui/cloud_book_pane.h"
#include "online/ui/lan_settings_dialog.h"
#include "platform/window_messages.h"
#include "shell_fixture.h"
#include "view/ui/board_set_dialog.h"

using namespace platform::command_ids;

namespace {
namespace looks_test {

constexpr unsigned kLooks[] = {ID_LOOK_BLUE, ID_LOOK_BLACK, ID_LOOK_SILVER, ID_LOOK_WIN7};

// How many pixels of the row were drawn in the text's colour in one picture of the menu and not
// in the other: a mark as plain as the item's text.
int PixelsMarkedInTextColour(const QImage& marked, const QImage& unmarked, const QRect& row, const QColor& text) {
    int changed = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) {
            const int grey = qGray(marked.pixel(x, y));
            if (std::abs(grey - qGray(text.rgb())) <= 40 && std::abs(grey - qGray(unmarked.pixel(x, y))) >= 80)
                ++changed;
        }
    return changed;
}

// Relative luminance, as the contrast ratios of readable text are reckoned.
double Luminance(const QColor& colour) {
    auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double lighter = std::max(Luminance(a), Luminance(b)), darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The share of a picture's drawn pixels that stand apart (2:1) from the background it is drawn on.
double ShareStandingOut(const QImage& picture, const QColor& background) {
    int drawn = 0, standing = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const double alpha = pixel.alphaF();
            if (alpha < 0.5) continue;
            ++drawn;
            const QColor shown = QColor::fromRgbF(alpha * pixel.redF() + (1 - alpha) * background.redF(),
                                                  alpha * pixel.greenF() + (1 - alpha) * background.greenF(),
                                                  alpha * pixel.blueF() + (1 - alpha) * background.blueF());
            if (ContrastRatio(shown, background) >= 2.0) ++standing;
        }
    return drawn ? static_cast<double>(standing) / drawn : 1.0;
}

// The strongest contrast of any pixel of the part against the colour it is drawn on.
double StrongestContrast(const QImage& picture, const QRect& part, const QColor& background) {
    double strongest = 1.0;
    const QRect inside = part.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, ContrastRatio(picture.pixelColor(x, y), background));
    return strongest;
}

// The parts of a slider's own picture left and right of its handle and below its groove, where
// the tick marks of a slider with marks below stand (the ends' marks among them).
std::vector<QRect> TickBands(const QSlider& slider) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = option.sliderValue = slider.value();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    option.subControls = QStyle::SC_All;
    QStyle* style = slider.style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    const int bottom = slider.height() - 1;
    return {QRect(QPoint(0, groove.bottom() + 1), QPoint(handle.left() - 1, bottom)),
            QRect(QPoint(handle.right() + 1, groove.bottom() + 1), QPoint(slider.width() - 1, bottom))};
}

}  // namespace looks_test

class LooksTest : public ShellFixture {
protected:
    QMenu* StyleMenu() { return app->Frame()->MenuOf(ID_LOOK_BLUE); }
    // The widgets take a new look's colours from the event loop.
    void OpenStyleMenu() {
        QApplication::processEvents();
        QMenu* menu = StyleMenu();
        QMetaObject::invokeMethod(menu, "aboutToShow");
        menu->adjustSize();
    }
    // The pixels of the item's row drawn in the text's colour while it is checked and not once it
    // is unchecked; the checked menu is saved for people to look at.
    static int MarkPixels(QMenu* menu, QAction* checked, const std::string& shot) {
        const QImage marked = menu->grab().toImage();
        SaveShot(marked, shot);
        checked->setChecked(false);
        const QImage unmarked = menu->grab().toImage();
        checked->setChecked(true);
        const QColor text = menu->palette().color(QPalette::Active, QPalette::ButtonText);
        return looks_test::PixelsMarkedInTextColour(marked, unmarked, menu->actionGeometry(checked), text);
    }
    std::vector<unsigned> CheckedLooks() {
        std::vector<unsigned> checked;
        for (unsigned look : looks_test::kLooks)
            if (app->Frame()->Action(look)->isChecked()) checked.push_back(look);
        return checked;
    }
};

TEST_F(LooksTest, TheStyleMenuMarksTheLookThatIsOnAfterAChangeAndAfterARestart) {
    Start();
    ASSERT_NE(StyleMenu(), nullptr);
    for (unsigned look : looks_test::kLooks) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(app->Frame()->OnCommand(look));
        OpenStyleMenu();
        EXPECT_EQ(CheckedLooks(), std::vector<unsigned>{look});
    }
    // Choosing the look that is on again leaves it marked.
    app->Frame()->Action(ID_LOOK_WIN7)->trigger();
    OpenStyleMenu();
    EXPECT_EQ(CheckedLooks(), std::vector<unsigned>{ID_LOOK_WIN7});
    app->Frame()->Action(ID_LOOK_BLACK)->trigger();
    Stop();
    Start();
    OpenStyleMenu();
    EXPECT_EQ(CheckedLooks(), std::vector<unsigned>{ID_LOOK_BLACK});
    const QActionGroup* group = app->Frame()->Action(ID_LOOK_BLACK)->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    for (unsigned look : looks_test::kLooks) EXPECT_EQ(app->Frame()->Action(look)->actionGroup(), group);
}

// The mark itself: the row of the look that is on, drawn again with the look off, loses a mark as
// plain as its text, on every look's colours (a faint frame round the look's picture was all it
// showed).
TEST_F(LooksTest, TheMarkOfTheLookThatIsOnStandsOutOnEveryLook) {
    Start();
    for (unsigned look : looks_test::kLooks) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(app->Frame()->OnCommand(look));
        OpenStyleMenu();
        EXPECT_GE(MarkPixels(StyleMenu(), app->Frame()->Action(look), "looks_style_menu_" + std::to_string(look)), 12);
    }
}

// The same for an option that is on and has a picture: the status bar, shown at the start.
TEST_F(LooksTest, ACheckedItemWithAPictureIsPlainlyMarkedOnEveryLook) {
    Start();
    QAction* statusBar = app->Frame()->Action(ID_VIEW_STATUS_BAR);
    ASSERT_FALSE(statusBar->icon().isNull());
    for (unsigned look : looks_test::kLooks) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(app->Frame()->OnCommand(look));
        QApplication::processEvents();
        QMenu* menu = app->Frame()->MenuOf(ID_VIEW_STATUS_BAR);
        QMetaObject::invokeMethod(menu, "aboutToShow");
        menu->adjustSize();
        ASSERT_TRUE(statusBar->isChecked());
        EXPECT_GE(MarkPixels(menu, statusBar, "looks_view_menu_checked_" + std::to_string(look)), 12);
    }
}

// Every command's picture, as menus and toolbars draw it, stands out on each look's menu and
// toolbar colours: on the black look the theme's near-black outlines and our darkest pictures
// (the black look's own sample, the position evaluation's scales) were lost.
TEST_F(LooksTest, EveryCommandsPictureStandsOutOnEveryLooksMenusAndToolBars) {
    Start();
    for (unsigned look : looks_test::kLooks) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(app->Frame()->OnCommand(look));
        QApplication::processEvents();
        QMenu sample;
        sample.addAction(QStringLiteral("x"));
        sample.adjustSize();
        const QImage menu = sample.grab().toImage();
        const QColor backgrounds[] = {menu.pixelColor(menu.width() / 2, menu.height() - 3),
                                      QApplication::palette().color(QPalette::Window)};
        std::vector<std::string> lost;
        int pictures = 0;
        for (QAction* action : app->Frame()->findChildren<QAction*>()) {
            if (action->icon().isNull()) continue;
            ++pictures;
            const QImage picture = action->icon().pixmap(QSize(16, 16), 1.0).toImage();
            for (const QColor& background : backgrounds)
                if (looks_test::ShareStandingOut(picture, background) < 0.3)
                    lost.push_back(std::to_string(action->data().toUInt()) + " on " + background.name().toStdString());
        }
        EXPECT_GT(pictures, 100);
        EXPECT_EQ(lost, std::vector<std::string>{});
        for (const char* bar : {"ToolBar", "EngineBar", "Connect"}) {
            QToolBar* toolBar = app->Frame()->ToolBarNamed(bar);
            toolBar->show();
            QApplication::processEvents();
            SaveShot(toolBar->grab().toImage(), "looks_toolbar_" + std::string(bar) + "_" + std::to_string(look));
        }
        QMenu* viewMenu = app->Frame()->MenuOf(ID_VIEW_TOPMOST);
        QMetaObject::invokeMethod(viewMenu, "aboutToShow");
        viewMenu->adjustSize();
        SaveShot(viewMenu->grab().toImage(), "looks_view_menu_" + std::to_string(look));
    }
}

// An unchecked box or radio button shows its outline on every look, in a dialog and in a grid
// (the book manager's "use" column): on the black look both were dark on dark.
TEST_F(LooksTest, UncheckedBoxesAndRadioButtonsShowOnEveryLook) {
    Start();
    for (unsigned look : looks_test::kLooks) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(app->Frame()->OnCommand(look));
        QApplication::processEvents();
        QWidget dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* box = new QCheckBox(QStringLiteral("合并到现有库"));
        auto* radio = new QRadioButton(QStringLiteral("界面红好开局库"));
        auto* grid = new QTableWidget(2, 2);
        for (int row = 0; row < 2; ++row) {
            auto* use = new QTableWidgetItem;
            use->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            use->setCheckState(Qt::Unchecked);
            grid->setItem(row, 0, use);
        }
        layout->addWidget(box);
        layout->addWidget(radio);
        layout->addWidget(grid);
        dialog.resize(300, 200);
        dialog.show();
        QApplication::processEvents();
        const QImage picture = dialog.grab().toImage();
        SaveShot(picture, "looks_indicators_" + std::to_string(look));
        const QPalette palette = QApplication::palette();
        const QColor window = palette.color(QPalette::Window), base = palette.color(QPalette::Base);
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect boxMark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        EXPECT_GE(looks_test::StrongestContrast(picture, boxMark.translated(box->pos()), window), 1.5);
        option.initFrom(radio);
        const QRect radioMark = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
        EXPECT_GE(looks_test::StrongestContrast(picture, radioMark.translated(radio->pos()), window), 1.5);
        const QRect cell = grid->visualItemRect(grid->item(0, 0)).adjusted(1, 1, -1, -1);
        const QPoint gridOrigin = grid->viewport()->mapTo(&dialog, QPoint(0, 0));
        EXPECT_GE(looks_test::StrongestContrast(picture, cell.translated(gridOrigin), base), 1.5);
    }
}

// The LAN dialog's local address, the line the other player reads off this screen, is red text
// that reads on every look: pure red on the black look's dark grey stood at about 2.8:1.
TEST_F(LooksTest, TheLanDialogsLocalAddressReadsOnEveryLook) {
    Start();
    for (unsigned look : looks_test::kLooks) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(app->Frame()->OnCommand(look));
        QApplication::processEvents();
        CLanSetDlg dialog({nullptr, [] { return std::string("192.168.1.23"); }});
        dialog.show();
        QApplication::processEvents();
        const QImage picture = dialog.grab().toImage();
        SaveShot(picture, "looks_lan_dialog_" + std::to_string(look));
        const auto* address = dialog.findChild<QLabel*>("static1242");
        ASSERT_NE(address, nullptr);
        ASSERT_FALSE(address->text().isEmpty());
        const QColor window = dialog.palette().color(QPalette::Window);
        EXPECT_GE(looks_test::StrongestContrast(picture, address->geometry(), window), 4.5);
        const QColor text = address->palette().color(QPalette::WindowText);
        EXPECT_GT(text.red(), std::max(text.green(), text.blue()) + 60) << "the address stays red";
    }
}

// The board's transparency scale shows its tick marks on every look: Fusion drew them a shade
// darker than the window, dark on dark on the black look.
TEST_F(LooksTest, SliderTickMarksShowOnEveryLook) {
    Start();
    for (unsigned look : looks_test::kLooks) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(app->Frame()->OnCommand(look));
        QApplication::processEvents();
        CBoardSet dialog(128);
        dialog.show();
        QApplication::processEvents();
        auto* slider = dialog.findChild<QSlider*>("alphaSlider");
        ASSERT_NE(slider, nullptr);
        SaveShot(dialog.grab().toImage(), "looks_slider_" + std::to_string(look));
        const QImage picture = slider->grab().toImage();
        const QColor window = slider->palette().color(QPalette::Window);
        for (const QRect& band : looks_test::TickBands(*slider)) {
            SCOPED_TRACE(band.x());
            EXPECT_GE(looks_test::StrongestContrast(picture, band, window), 3.0);
        }
    }
}

// The cloud pane says in red above its grid why a question brought no rows; its dark red could
// not be read on the black look's dark grey.
TEST_F(LooksTest, TheCloudPanesFailureLineReadsOnEveryLook) {
    Start();
    CMainFrame* frame = app->Frame();
    frame->OnCommand(ID_PANE_CLOUD);
    QApplication::processEvents();
    QWidget* pane = frame->Pane(ID_PANE_CLOUD)->widget();
    auto* line = pane->findChild<QLabel*>();
    ASSERT_NE(line, nullptr);
    for (unsigned look : looks_test::kLooks) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(app->Frame()->OnCommand(look));
        QApplication::processEvents();
        // No cloud host is set: the line says so.
        platform::MainBus().Send(frame->Pane(ID_PANE_CLOUD), platform::UM_CLOUD_QUERY, 0, CNetVynBar::kForcedQuery);
        QApplication::processEvents();
        ASSERT_TRUE(line->isVisible());
        ASSERT_FALSE(line->text().isEmpty());
        const QImage picture = pane->grab().toImage();
        SaveShot(picture, "looks_cloud_failure_" + std::to_string(look));
        const QColor window = pane->palette().color(QPalette::Window);
        EXPECT_GE(looks_test::StrongestContrast(picture, line->geometry(), window), 4.5);
    }
}

}  // namespace
