// The linked clients' own dialogs on the fake window tree: notices closed, a middle button
// pressed, one client's notices answered and its start button pressed on a later pass.
#include "link/platform_dialogs.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/fake_windows.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace platform_dialogs_cases {

using platform::FakeWindows;
using platform::MouseAction;
using platform::WindowHandle;

const std::string kLianzhong = Gbk("联众新版");
const std::string kResult = Gbk("对局结果");
const std::string kSave = Gbk("保存棋局");
const std::string kStart = Gbk("开始");
const std::string kGiveUp = Gbk("放弃");
const std::string kNo = Gbk("否");

class PlatformDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        target = Add({}, "Client", "client");
        windows.SetActiveWindow(target);
    }

    WindowHandle Add(WindowHandle parent, const std::string& cls, const std::string& title, WindowHandle owner = 0,
                     int left = 0, int width = 100) {
        FakeWindows::Window w;
        w.parent = parent;
        w.owner = owner;
        w.title = title;
        w.windowClass = {"instance", cls};
        w.processId = 100;
        w.geometry = {left, 0, width, 30};
        return windows.Add(w);
    }
    WindowHandle Dialog(const std::string& title, WindowHandle owner = 0) {
        return Add(0, "#32770", title, owner ? owner : target);
    }

    std::vector<WindowHandle> Clicked() const {
        std::vector<WindowHandle> pressed;
        for (const auto& record : windows.MouseLog()) {
            if (record.action == MouseAction::Press) pressed.push_back(record.window);
        }
        return pressed;
    }

    FakeWindows windows;
    WindowHandle target = 0;
    PlatformDialogs dialogs{windows, 7};
};

TEST_F(PlatformDialogsTest, NoticesAreClosedAndOtherDialogsAndWindowsLeftAlone) {
    const WindowHandle result = Dialog(kResult);
    Dialog("something else");
    Add(0, "NotADialog", kResult, target);  // owned, but not of the dialog class
    const WindowHandle other = Add(0, "Other", "other");
    Dialog(kSave, other);  // owned by another window
    dialogs.Handle(target, 8, "name");
    EXPECT_EQ(windows.Closed(), std::vector<WindowHandle>{result});
    EXPECT_TRUE(Clicked().empty());
}

TEST_F(PlatformDialogsTest, NothingIsSweptWhileNoWindowHasTheKeyboard) {
    Dialog(kResult);
    windows.SetActiveWindow(0);
    dialogs.Handle(target, 8, "name");
    EXPECT_TRUE(windows.Closed().empty());
}

TEST_F(PlatformDialogsTest, OfThreeWideButtonsTheMiddleOneIsPressedAndOfTwoNone) {
    const WindowHandle three = Dialog("offer");
    Add(three, "Button", "a", 0, 10, 90);
    const WindowHandle middle = Add(three, "Button", "b", 0, 90, 90);
    Add(three, "Button", "c", 0, 170, 90);
    Add(three, "Button", "narrow", 0, 50, 80);  // not wide: not counted
    const WindowHandle two = Dialog("request");
    Add(two, "Button", "a", 0, 10, 90);
    Add(two, "Button", "b", 0, 90, 90);
    dialogs.Handle(target, 2, "QQ");
    EXPECT_EQ(Clicked(), std::vector<WindowHandle>{middle});
}

TEST_F(PlatformDialogsTest, TheClientsNoticesAreAnsweredByTheirButtons) {
    const WindowHandle save = Dialog(kSave);
    Add(save, "Button", "yes");
    const WindowHandle giveUp = Add(save, "Button", kGiveUp);
    Add(save, "Button", "cancel");
    const WindowHandle ask = Dialog(kResult);
    Add(ask, "Button", "yes");
    const WindowHandle no = Add(ask, "Button", kNo);
    dialogs.Handle(target, 3, kLianzhong);
    // Front first: the result dialog was added last.
    EXPECT_EQ(Clicked(), (std::vector<WindowHandle>{no, giveUp}));
    EXPECT_FALSE(dialogs.StartPending());
}

// A start panel of eleven buttons inside the client's window.
WindowHandle AddStartPanel(FakeWindows& windows, WindowHandle target, int buttons, WindowHandle& start) {
    FakeWindows::Window panel;
    panel.parent = target;
    panel.windowClass = {"instance", "Button"};  // the panel itself is collected as a button
    panel.processId = 100;
    panel.geometry = {200, 300, 400, 40};
    const WindowHandle handle = windows.Add(panel);
    for (int i = 0; i < buttons; ++i) {
        FakeWindows::Window button;
        button.parent = handle;
        button.windowClass = {"instance", "Button"};
        button.title = i == 4 ? kStart : "b";
        button.processId = 100;
        button.geometry = {200 + 30 * i, 300, 28, 30};
        const WindowHandle b = windows.Add(button);
        if (i == 4) start = b;
    }
    return handle;
}

TEST_F(PlatformDialogsTest, AOneButtonResultMakesALaterPassPressStart) {
    WindowHandle start = 0;
    AddStartPanel(windows, target, 11, start);
    const WindowHandle result = Dialog(kResult);
    const WindowHandle ok = Add(result, "Button", "ok");
    windows.MovePointer({3, 4});
    dialogs.Handle(target, 3, kLianzhong);
    EXPECT_EQ(Clicked(), std::vector<WindowHandle>{ok});
    EXPECT_TRUE(dialogs.StartPending());
    windows.Remove(result);
    dialogs.Handle(target, 3, kLianzhong);
    EXPECT_EQ(Clicked(), (std::vector<WindowHandle>{ok, start}));
    EXPECT_EQ(windows.MouseLog().back().at, (platform::ScreenPoint{29, 13}));
    EXPECT_EQ(windows.PointerPosition(), (platform::ScreenPoint{3, 4})) << "the pointer is put back";
    EXPECT_FALSE(dialogs.StartPending());
}

TEST_F(PlatformDialogsTest, ASavePromptIsAnsweredBeforeStartIsPressed) {
    WindowHandle start = 0;
    AddStartPanel(windows, target, 11, start);
    const WindowHandle result = Dialog(kResult);
    const WindowHandle ok = Add(result, "Button", "ok");
    dialogs.Handle(target, 3, kLianzhong);
    windows.Remove(result);
    const WindowHandle save = Dialog(kSave);
    const WindowHandle giveUp = Add(save, "Button", kGiveUp);
    Add(save, "Button", "b");
    Add(save, "Button", "c");
    dialogs.Handle(target, 3, kLianzhong);
    EXPECT_EQ(Clicked(), (std::vector<WindowHandle>{ok, giveUp}));
    EXPECT_TRUE(dialogs.StartPending());
}

TEST_F(PlatformDialogsTest, AStartPanelMustHoldElevenButtons) {
    for (int count : {10, 12}) {
        SCOPED_TRACE(count);
        FakeWindows fresh;
        PlatformDialogs pass(fresh, 7);
        FakeWindows::Window top;
        top.windowClass = {"instance", "Client"};
        const WindowHandle client = fresh.Add(top);
        fresh.SetActiveWindow(client);
        WindowHandle start = 0;
        AddStartPanel(fresh, client, count, start);
        FakeWindows::Window notice;
        notice.owner = client;
        notice.title = kResult;
        notice.windowClass = {"instance", "#32770"};
        const WindowHandle dialog = fresh.Add(notice);
        FakeWindows::Window ok;
        ok.parent = dialog;
        ok.windowClass = {"instance", "Button"};
        fresh.Add(ok);
        pass.Handle(client, 3, kLianzhong);
        ASSERT_TRUE(pass.StartPending());
        pass.Handle(client, 3, kLianzhong);  // no start button: the dialogs are answered again
        for (const auto& record : fresh.MouseLog()) EXPECT_NE(record.window, start);
        EXPECT_TRUE(pass.StartPending());
    }
}

}  // namespace platform_dialogs_cases
}  // namespace
