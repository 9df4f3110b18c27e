#pragma once
// The values of the link settings dialog, without its windows: the fields and options it shows
// (keys of section "MyConnect"), the board it previews, the finder's drag and how it ended.
#include <atomic>
#include <string>

#include "link/link_state.h"

class SettingFile;

// A rectangle in the dialog's client pixels, right and bottom outside it.
struct PreviewRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PreviewRect&) const = default;
};

struct ConnDlgMembers {
    std::string m_strName;       // GBK: scheme name, [MyConnect] Name
    std::string m_strTitle;      // GBK: text of the other window's title, [MyConnect] Title
    int m_nChooseIndex = 0;      // list index of the chosen scheme, [MyConnect] ChooseIndex
    int m_nFrequencyIndex = 0;   // polls per second 3, 5, 10, 20 by index, [MyConnect] FrequencyIndex
    int m_bManualPlay = 0;       // [MyConnect] ManualPlay
    int m_bFinderCapture = 0;    // the finder icon holds the mouse
    PreviewRect m_rcPreview;     // where the preview board is drawn
    LinkBoard m_previewBoard{};  // board recognised for the preview
    // How the dialog ended: at most one is set.
    bool m_bDeleted = false;
    bool m_bUpdated = false;
    bool m_bStartRed = false;
    bool m_bStartBlack = false;
    bool m_bWatchRed = false;
    bool m_bWatchBlack = false;
    bool m_bSaved = false;
    int m_bKeepAutoSend = 1;  // [MyConnect] KeepAutoSend
    int m_bNewChessAsk = 0;   // [MyConnect] NewChessAsk
    int m_bTopWin = 1;        // [MyConnect] TopWin
    int m_bDisableTop = 0;    // [MyConnect] DisableTop
};

// The side the dialog's last recognition run found at the bottom (1 red, 0 black, 2 neither);
// the preview is drawn turned when it is 0.
extern std::atomic<int> g_nDlgBottomSide;

// The options as the dialog opens with them.
ConnDlgMembers ReadConnDlgMembers(const SettingFile& settings);
// Name, Title, ChooseIndex (when asked), FrequencyIndex, ManualPlay, KeepAutoSend, NewChessAsk,
// TopWin and DisableTop, in this order.
void WriteConnDlgOptions(const SettingFile& settings, const ConnDlgMembers& members, bool withChooseIndex);
