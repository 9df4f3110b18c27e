#pragma once
// The window finder inside the link settings dialog. The user presses the left button on the
// dialog's finder icon, drags the cross over the other program's board and releases it; the
// dialog takes the mouse for that time and hands each event to the finder, which names the scheme,
// reads the board and shows what it read through the dialog.
#include <string>

#include "link/conn_dialog_members.h"
#include "platform/window_system.h"

// What the finder may do to the dialog; all of it on the interface's thread.
class LinkFinderDialog {
public:
    virtual ~LinkFinderDialog() = default;
    // The finder's fields: m_bFinderCapture, m_strName, m_strTitle, m_previewBoard, m_rcPreview.
    virtual ConnDlgMembers& Members() = 0;
    // The dialog's own top-level window, which the finder skips.
    virtual platform::WindowHandle DialogWindow() = 0;
    virtual void SetCaption(const std::string& text) = 0;  // GBK
    // The preview is drawn again from m_previewBoard.
    virtual void InvalidatePreview() = 0;
    // The edit fields and boxes show the members again.
    virtual void MembersToControls() = 0;
    // Queues the target-found notice: the finder's OnTargetFound runs after the current event.
    virtual void PostTargetFound() = 0;
};

// The finder; the dialog works without one (the icon then only takes and gives back the mouse).
class LinkFinderHost {
public:
    virtual ~LinkFinderHost() = default;
    // The press on the icon, after the dialog took the mouse and set m_bFinderCapture.
    virtual void OnFinderPress(LinkFinderDialog& dialog) = 0;
    // Every mouse move while the dialog has the mouse; `cursor` in screen coordinates.
    virtual void OnFinderMove(LinkFinderDialog& dialog, platform::ScreenPoint cursor) = 0;
    // The release, after the dialog gave the mouse back and cleared m_bFinderCapture.
    virtual void OnFinderRelease(LinkFinderDialog& dialog) = 0;
    // The notice queued by PostTargetFound.
    virtual void OnTargetFound(LinkFinderDialog& dialog) = 0;
};
