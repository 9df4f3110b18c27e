#pragma once
// Answers the pop-up dialogs some linked clients open of their own (notices, game results, save
// prompts) and, for one client, presses its start button again after one of its notices, so
// that a game after the next follows without the user. Runs inside the poll tick while draw
// offers and take-backs are refused.
#include <string>
#include <vector>

#include "platform/window_system.h"

class PlatformDialogs {
public:
    PlatformDialogs(platform::WindowSystem& windows, int ownProcessId);

    // One pass over the target's dialogs, for the platform code and scheme name of the link.
    void Handle(platform::WindowHandle target, int platformCode, const std::string& schemeName);

    // A one-button notice of that client was answered and its start button is still to be pressed.
    bool StartPending() const { return m_startPending; }

private:
    struct Button {
        platform::WindowHandle window = 0;
        platform::WindowGeometry rect;
    };
    std::vector<Button> Buttons(platform::WindowHandle window, int platformCode, bool lianzhong);
    // The target's own dialogs, front first; none while no window has the keyboard.
    std::vector<platform::WindowHandle> OwnedDialogs(platform::WindowHandle target);
    platform::WindowHandle StartButton(platform::WindowHandle target, bool lianzhong);
    bool PressStart(platform::WindowHandle target, bool lianzhong);
    void AnswerDialog(platform::WindowHandle dialog, int platformCode, bool lianzhong);
    // Clicks the first button whose text holds `word`; false when none does.
    bool ClickFirstWith(const std::vector<Button>& buttons, const char* word);
    void Click(platform::WindowHandle window);

    platform::WindowSystem& m_windows;
    int m_ownProcessId;
    bool m_startPending = false;
};
