#include "link/platform_dialogs.h"

#include <algorithm>

#include "link/input_pause.h"

namespace {

using platform::MouseAction;
using platform::WindowHandle;

const char* const kLianzhong = "联众";
const char* const kStart = "开始";
const char* const kGiveUp = "放弃";
const char* const kNo = "否";
const char* const kDialogClass = "#32770";

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Notices, game results, the client's own caption and save prompts.
bool IsClientNotice(const std::string& title) {
    for (const char* word : {"提示信息", "对局结果", "中国象棋", "保存棋局"}) {
        if (Has(title, word)) return true;
    }
    return false;
}

void Descendants(platform::WindowSystem& windows, WindowHandle parent, std::vector<WindowHandle>& out) {
    for (WindowHandle child : windows.ChildWindows(parent)) {
        out.push_back(child);
        Descendants(windows, child, out);
    }
}

}  // namespace

PlatformDialogs::PlatformDialogs(platform::WindowSystem& windows, int ownProcessId)
    : m_windows(windows), m_ownProcessId(ownProcessId) {}

std::vector<PlatformDialogs::Button> PlatformDialogs::Buttons(WindowHandle window, int platformCode, bool lianzhong) {
    constexpr std::size_t kMost = 20;
    std::vector<WindowHandle> all;
    Descendants(m_windows, window, all);
    std::vector<Button> buttons;
    for (WindowHandle child : all) {
        if (buttons.size() >= kMost) break;
        if (m_windows.ProcessId(child) == m_ownProcessId) continue;
        const std::string cls = m_windows.Class(child).name;
        if (cls.empty() || !m_windows.IsVisible(child)) continue;
        if (Has(cls, "Button")) {
            if (platformCode == 2) {
                const auto rect = m_windows.Geometry(child);
                if (rect && rect->width > 80) buttons.push_back({child, *rect});
            } else if (platformCode == 3) {
                buttons.push_back({child, {}});
            }
        } else if (Has(cls, kDialogClass) && platformCode == 3 && lianzhong) {
            buttons.push_back({child, {}});
        }
    }
    return buttons;
}

std::vector<WindowHandle> PlatformDialogs::OwnedDialogs(WindowHandle target) {
    std::vector<WindowHandle> dialogs;
    if (m_windows.ActiveWindow() == 0) return dialogs;
    for (WindowHandle window : m_windows.TopLevelWindows()) {
        if (m_windows.Owner(window) == target && m_windows.Class(window).name == kDialogClass)
            dialogs.push_back(window);
    }
    return dialogs;
}

void PlatformDialogs::Click(WindowHandle window) {
    m_windows.SendMouse(window, MouseAction::Press, {0, 0});
    m_windows.SendMouse(window, MouseAction::Release, {0, 0});
}

bool PlatformDialogs::ClickFirstWith(const std::vector<Button>& buttons, const char* word) {
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [&](const Button& b) { return Has(m_windows.Title(b.window), word); });
    if (found == buttons.end()) return false;
    Click(found->window);
    return true;
}

// The client's start button sits in a panel of exactly eleven buttons.
WindowHandle PlatformDialogs::StartButton(WindowHandle target, bool lianzhong) {
    for (const Button& panel : Buttons(target, 3, lianzhong)) {
        const std::vector<Button> buttons = Buttons(panel.window, 3, lianzhong);
        if (buttons.size() != 11) continue;
        for (const Button& button : buttons) {
            if (Has(m_windows.Title(button.window), kStart)) return button.window;
        }
    }
    return 0;
}

// True when the start button was found (pressed or not).
bool PlatformDialogs::PressStart(WindowHandle target, bool lianzhong) {
    const WindowHandle start = StartButton(target, lianzhong);
    if (start == 0) return false;
    bool answered = false;
    for (WindowHandle dialog : OwnedDialogs(target)) {
        if (!IsClientNotice(m_windows.Title(dialog))) continue;
        const std::vector<Button> buttons = Buttons(dialog, 3, lianzhong);
        if (buttons.size() == 3 && ClickFirstWith(buttons, kGiveUp)) {
            InputPause(100);
            answered = true;
        }
    }
    if (answered) return true;
    // The button reacts to the pointer over it: put it there and back around the press.
    const auto saved = m_windows.PointerPosition();
    if (const auto rect = m_windows.Geometry(start)) m_windows.MovePointer({rect->left + 29, rect->top + 13});
    m_windows.SendMouse(start, MouseAction::Press, {29, 13});
    m_windows.SendMouse(start, MouseAction::Release, {29, 13});
    if (saved) m_windows.MovePointer(*saved);
    InputPause(100);
    m_startPending = false;
    return true;
}

void PlatformDialogs::AnswerDialog(WindowHandle dialog, int platformCode, bool lianzhong) {
    const bool notice = IsClientNotice(m_windows.Title(dialog));
    if (notice && platformCode == 3 && lianzhong) {
        const std::vector<Button> buttons = Buttons(dialog, 3, lianzhong);
        if (buttons.size() == 1) {
            Click(buttons.front().window);
            InputPause(300);
            m_startPending = true;
        } else if (buttons.size() == 3 && ClickFirstWith(buttons, kGiveUp)) {
            InputPause(100);
        } else if (buttons.size() == 2 && ClickFirstWith(buttons, kNo)) {
            InputPause(100);
        }
    } else if (notice) {
        m_windows.Close(dialog);
    } else if (platformCode == 2) {
        const std::vector<Button> buttons = Buttons(dialog, 2, lianzhong);
        if (buttons.size() == 1) Click(buttons.front().window);
        if (buttons.size() == 3) {
            // The middle one of three wide buttons.
            for (std::size_t i = 0; i < 3; ++i) {
                const int left = buttons[i].rect.left;
                const int a = buttons[(i + 1) % 3].rect.left, b = buttons[(i + 2) % 3].rect.left;
                if (left > std::min(a, b) && left < std::max(a, b)) {
                    Click(buttons[i].window);
                    break;
                }
            }
        }
    } else if (platformCode == 3 && lianzhong) {
        const std::vector<Button> buttons = Buttons(dialog, 3, lianzhong);
        if (buttons.size() == 1) Click(buttons.front().window);
    }
}

void PlatformDialogs::Handle(WindowHandle target, int platformCode, const std::string& schemeName) {
    const bool lianzhong = Has(schemeName, kLianzhong);
    if (m_startPending && platformCode == 3 && lianzhong && PressStart(target, lianzhong)) return;
    for (WindowHandle dialog : OwnedDialogs(target)) AnswerDialog(dialog, platformCode, lianzhong);
}
