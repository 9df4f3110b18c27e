// The hot-key dialog: its boxes from the settings, a chosen key registered at once and stored, a
// refused key reported and not stored, and, on a private X server, a key pressed with XTest
// reaching the program while the key it replaced is free again for anyone. The boss key in the
// program: what it hides and brings back.
#include <QComboBox>
#include <QRadioButton>

#include <condition_variable>
#include <mutex>

#include "app/ui/boss_key_dialog.h"
#include "app/ui/empty_pane.h"
#include "app/ui/main_frame.h"
#include "base/setting_file.h"
#include "common/gbk_text.h"
#include "platform/window_messages.h"
#include "platform/x11_hot_keys.h"
#include "shell_fixture.h"
#include "xvfb_display.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class BossKeyTest : public ShellFixture {
protected:
    CBossKey::Registrar Recorder() {
        return {[this](const frame::HotKeyBinding& binding) {
                    registered.push_back(binding.identifier);
                    return binding.identifier != refused;
                },
                [this](int identifier) { released.push_back(identifier); }};
    }
    static void Choose(CBossKey& dialog, int row, int index) {
        dialog.Box(row)->setCurrentIndex(index);
        emit dialog.Box(row)->activated(index);
    }
    std::vector<int> registered, released;
    int refused = 0;
};

TEST_F(BossKeyTest, BoxesShowTheStoredKeys) {
    SettingFile settings;
    settings.WriteSettingInt("GHotKey", "BossKey", 3);
    settings.WriteSettingInt("GHotKey", "RedKey", 27);  // out of range: none
    settings.WriteSettingInt("GHotKey", "GoKey", 26);
    settings.WriteSettingInt("LHotKey", "ChessMove", 0);
    CBossKey dialog(Recorder());
    SaveShot(dialog.grab().toImage(), "hot_key_dialog");
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("热键设置"));
    EXPECT_EQ(dialog.Box(0)->count(), 13);
    EXPECT_EQ(dialog.Box(1)->count(), 27);
    EXPECT_EQ(dialog.Box(0)->currentText(), "Ctrl+F3");
    EXPECT_EQ(dialog.Box(1)->currentText(), QString::fromUtf8("无"));
    EXPECT_EQ(dialog.Box(4)->currentText(), "Ctrl+Alt+Z");
    EXPECT_EQ(dialog.Box(5)->itemText(12), "Ctrl+F12");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("radio1270")->isChecked());
    EXPECT_TRUE(registered.empty());
}

TEST_F(BossKeyTest, AChoiceRegistersAtOnceAndReleasesTheRowsOldKey) {
    CBossKey dialog(Recorder());
    Choose(dialog, 1, 2);  // red key: Ctrl+Alt+B
    EXPECT_EQ(registered, (std::vector<int>{5540}));
    EXPECT_EQ(SettingFile().ReadSettingInt("GHotKey", "RedKey", 0), 2);
    Choose(dialog, 1, 3);
    EXPECT_EQ(registered, (std::vector<int>{5540, 5541}));
    // Each key's id is released before it is registered; the second choice releases the old key too.
    EXPECT_EQ(released, (std::vector<int>{5540, 5540, 5541}));
    Choose(dialog, 1, 0);
    EXPECT_EQ(released.back(), 5541);
    EXPECT_EQ(SettingFile().ReadSettingInt("GHotKey", "RedKey", 9), 0);
}

TEST_F(BossKeyTest, ARefusedKeyIsReportedAndNotStored) {
    CBossKey dialog(Recorder());
    Choose(dialog, 0, 4);  // boss key Ctrl+F4
    refused = 5525 + 5;
    Choose(dialog, 0, 5);
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, Gbk("该全局热键注册失败，请更换设置！"));
    EXPECT_EQ(SettingFile().ReadSettingInt("GHotKey", "BossKey", 0), 4);
    EXPECT_EQ(dialog.Box(0)->currentIndex(), 4);
    EXPECT_EQ(registered.back(), 5529);  // the stored key holds again
}

TEST_F(BossKeyTest, OkWritesTheBossKeyEngineKeyAndEnterChoice) {
    CBossKey dialog(Recorder());
    Choose(dialog, 5, 7);
    dialog.findChild<QRadioButton*>("radio1270")->setChecked(true);
    SettingFile().WriteSettingInt("GHotKey", "EngineSet", 1);
    dialog.accept();
    EXPECT_EQ(SettingFile().ReadSettingInt("GHotKey", "EngineSet", 0), 7);
    EXPECT_EQ(SettingFile().ReadSettingInt("LHotKey", "ChessMove", 1), 0);
}

// A pane floated beside the window is a window of its own: the boss key hides it with the main
// window and brings it back with it. A copy started meanwhile brings the window back too, and the
// next press hides it again.
TEST_F(BossKeyTest, TheBossKeyHidesTheWindowWithItsFloatingPanesAndBringsThemBack) {
    SettingFile().WriteSettingInt("GHotKey", "BossKey", 3);  // Ctrl+F3, identifier 5528
    Start();
    CMainFrame& frame = *app->Frame();
    EmptyPane* book = frame.Pane(platform::ID_PANE_BOOK);
    book->setFloating(true);
    book->show();
    auto press = [&] { platform::MainBus().Send(&frame, platform::WM_HOTKEY, 5528); };
    press();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_FALSE(book->isVisible());
    press();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(book->isVisible());
    EXPECT_TRUE(book->isFloating());
    press();
    platform::MainBus().Send(&frame, platform::WM_SHOWWINDOW, 1);  // another copy asks to be shown
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(book->isVisible());
    press();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_FALSE(book->isVisible());
}

// Collects what the hot-key thread reports.
struct Presses {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<int> ids;
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(30), [&] { return ids.size() >= count; });
    }
};

TEST_F(BossKeyTest, UnderXAChosenKeyFiresAndTheReplacedOneIsFree) {
    XvfbDisplay x;
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before ? before : "";
    setenv("DISPLAY", x.Name().c_str(), 1);
    Presses presses;
    platform::X11HotKeys keys([&](int id) {
        std::lock_guard lock(presses.mutex);
        presses.ids.push_back(id);
        presses.arrived.notify_all();
    });
    CBossKey dialog(
        {[&](const frame::HotKeyBinding& b) { return keys.Register(b.identifier, b.alt, b.functionKey, b.number); },
         [&](int id) { keys.Unregister(id); }});
    Choose(dialog, 0, 2);  // Ctrl+F2
    auto press = [&](KeySym key) {
        const KeyCode control = XKeysymToKeycode(x.X(), XK_Control_L), code = XKeysymToKeycode(x.X(), key);
        XTestFakeKeyEvent(x.X(), control, True, 0);
        XTestFakeKeyEvent(x.X(), code, True, 0);
        XTestFakeKeyEvent(x.X(), code, False, 0);
        XTestFakeKeyEvent(x.X(), control, False, 0);
        XFlush(x.X());
    };
    press(XK_F2);
    ASSERT_TRUE(presses.WaitFor(1));
    Choose(dialog, 0, 6);  // Ctrl+F6 in its place
    press(XK_F6);
    ASSERT_TRUE(presses.WaitFor(2));
    {
        std::lock_guard lock(presses.mutex);
        EXPECT_EQ(presses.ids, (std::vector<int>{5527, 5531}));
    }
    // Ctrl+F2 was released: another client can grab it now.
    platform::X11HotKeys other([](int) {});
    EXPECT_TRUE(other.Register(1, false, true, 2));
    EXPECT_FALSE(other.Register(2, false, true, 6));
    if (before)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
