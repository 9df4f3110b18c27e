// The four looks as a user meets them: the style menu shows which look is on, and the pictures
// of the menus and toolbars stand out on each look's colours.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/ui/main_frame.h"
#include "shell_fixture.h"

namespace {
namespace looks_test {

constexpr unsigned kLooks[] = {32841, 32842, 32843, 32844};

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

}  // namespace looks_test

class LooksTest : public ShellFixture {
protected:
    QMenu* StyleMenu() { return app->Frame()->MenuOf(32841); }
    // The widgets take a new look's colours from the event loop.
    void OpenStyleMenu() {
        QApplication::processEvents();
        QMenu* menu = StyleMenu();
        QMetaObject::invokeMethod(menu, "aboutToShow");
        menu->adjustSize();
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
    app->Frame()->Action(32844)->trigger();
    OpenStyleMenu();
    EXPECT_EQ(CheckedLooks(), std::vector<unsigned>{32844});
    app->Frame()->Action(32842)->trigger();
    Stop();
    Start();
    OpenStyleMenu();
    EXPECT_EQ(CheckedLooks(), std::vector<unsigned>{32842});
    const QActionGroup* group = app->Frame()->Action(32842)->actionGroup();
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
        QMenu* menu = StyleMenu();
        QAction* on = app->Frame()->Action(look);
        const QImage marked = menu->grab().toImage();
        SaveShot(marked, "looks_style_menu_" + std::to_string(look));
        on->setChecked(false);
        const QImage unmarked = menu->grab().toImage();
        const QColor text = menu->palette().color(QPalette::Active, QPalette::ButtonText);
        EXPECT_GE(looks_test::PixelsMarkedInTextColour(marked, unmarked, menu->actionGeometry(on), text), 12);
        on->setChecked(true);
    }
}

}  // namespace
