#include "link/window_finder.h"

#include <algorithm>
#include <utility>

#include "core/fen.h"
#include "link/classifier_recognition.h"
#include "link/conn_dialog_members.h"
#include "link/recognize_board.h"
#include "link/template_recognition.h"

namespace {

constexpr const char* kStartFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

bool HasAny(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (text.find(part) != std::string::npos) return true;
    return false;
}

// A title that names one of the lobbies whose games the finder's rules know.
bool LobbyTitle(const std::string& title) {
    return HasAny(
        title, {"面对面视频游戏世界" /*面对面视频游戏世界*/, "同城游戏中心" /*同城游戏中心*/, "元游" /*元游*/,
                "新面对面" /*新面对面*/, "56同城游" /*56同城游*/, "星空棋牌-" /*星空棋牌-*/, "边锋游戏" /*边锋游戏*/});
}

}  // namespace

WindowFinder::WindowFinder(Parts parts) : m_parts(std::move(parts)) {}

void WindowFinder::OnFinderMove(LinkFinderDialog& dialog, platform::ScreenPoint cursor) {
    // A recogniser may let the dialog handle events; a move that arrives meanwhile is dropped.
    if (!dialog.Members().m_bFinderCapture || m_busy) return;
    m_busy = true;
    Run(dialog, cursor);
    dialog.MembersToControls();
    m_busy = false;
}

void WindowFinder::Run(LinkFinderDialog& dialog, platform::ScreenPoint cursor) {
    ConnDlgMembers& members = dialog.Members();
    platform::WindowSystem& windows = m_parts.windows;
    members.m_previewBoard = {};
    g_recogBoard.Set({});

    const platform::WindowHandle pointed = windows.WindowAt(cursor);
    if (pointed == 0) return;
    const platform::WindowHandle mainFrame = m_parts.mainFrame ? m_parts.mainFrame() : 0;
    const platform::WindowHandle dialogWindow = dialog.DialogWindow();
    if ((mainFrame != 0 && pointed == mainFrame) || pointed == dialogWindow) return;

    FinderTexts texts;
    texts.pointedClass = windows.Class(pointed).name;
    m_root = RootOf(pointed);
    const auto geometry = windows.Geometry(m_root);
    if (!geometry) return;
    texts.rootTitle = windows.Title(m_root);
    texts.rootClass = windows.Class(m_root).name;
    texts.rootClientWidth = geometry->width;
    texts.rootClientHeight = geometry->height;
    m_point = {cursor.x - geometry->left, cursor.y - geometry->top};
    members.m_strName = members.m_strTitle = texts.Name();
    texts.lobbyTitle = FindLobby(m_root);

    CurrentScheme::Snapshot scheme = g_connScheme.Get();
    scheme.scheme.vmt = 0;
    scheme.scheme.vbt = 0;
    g_nDlgBottomSide = 2;

    if (const auto outcome = FirstGroupRule(texts)) {
        Carry(dialog, scheme, *outcome, true);
    } else {
        Read(dialog, scheme, FinderAction::Code, 0);
        ShowFen(dialog);
        // The second group sees the title again, as the reading may have taken its time.
        texts.rootTitle = windows.Title(m_root);
        texts.rootClass = windows.Class(m_root).name;
        members.m_strName = members.m_strTitle = texts.Name();
        const std::string fen = BoardToFen(members.m_previewBoard.data(), 32);
        const bool startShown = fen.find(kStartFen) != std::string::npos;
        if (const auto second = SecondGroupRule(texts, scheme.scheme.vw, startShown)) {
            Carry(dialog, scheme, *second, false);
        } else {
            dialog.SetCaption(UnknownWindowCaption(texts));
        }
    }
    g_connScheme.Set(scheme.scheme);
    dialog.InvalidatePreview();
}

platform::WindowHandle WindowFinder::RootOf(platform::WindowHandle window) {
    // A window manager may put its own frame between a program's window and the desktop: the
    // program's window is the one the window list names.
    const std::vector<platform::WindowHandle> tops = m_parts.windows.TopLevelWindows();
    platform::WindowHandle outermost = window;
    for (platform::WindowHandle at = window; at != 0; at = m_parts.windows.Parent(at)) {
        if (std::find(tops.begin(), tops.end(), at) != tops.end()) return at;
        outermost = at;
    }
    return outermost;
}

std::string WindowFinder::FindLobby(platform::WindowHandle root) {
    platform::WindowSystem& windows = m_parts.windows;
    m_lobby = 0;
    m_lobbyProcess = windows.ProcessId(root);
    if (m_parts.parentProcess) {
        if (const int parent = m_parts.parentProcess(m_lobbyProcess)) m_lobbyProcess = parent;
    }
    std::string title;
    for (const platform::WindowHandle window : windows.TopLevelWindows()) {
        const int process = windows.ProcessId(window);
        if (process == 0 || process == m_parts.ownProcessId || process != m_lobbyProcess) continue;
        platform::WindowHandle candidate = window;
        if (const platform::WindowHandle owner = windows.Owner(window)) {
            if (windows.Owner(owner) != 0 || windows.Parent(owner) != 0) continue;
            candidate = owner;
        }
        m_lobby = candidate;
        title = windows.Title(candidate);
        if (LobbyTitle(title)) break;
    }
    return m_lobby ? title : std::string();
}

void WindowFinder::Carry(LinkFinderDialog& dialog, CurrentScheme::Snapshot& scheme, const FinderOutcome& outcome,
                         bool firstGroup) {
    ConnDlgMembers& members = dialog.Members();
    if (outcome.copy) {
        members.m_strName = outcome.name;
        members.m_strTitle = outcome.title;
        scheme.scheme.vname = outcome.name;
        scheme.scheme.vtitle = outcome.title;
    }
    switch (outcome.action) {
        case FinderAction::Post:
            dialog.PostTargetFound();
            return;
        case FinderAction::ApolloCalibrations:
            Apollo(dialog, scheme);
            return;
        case FinderAction::None:
            // The first group has read nothing yet: its caption shows the empty board.
            if (firstGroup) ShowFen(dialog);
            return;
        default:
            Read(dialog, scheme, outcome.action, outcome.code);
            ShowFen(dialog);
            return;
    }
}

bool WindowFinder::Read(LinkFinderDialog& dialog, CurrentScheme::Snapshot& scheme, FinderAction action, int code) {
    RecognitionContext context{m_parts.windows, scheme, m_parts.data, MainGameTurn{}, 0};
    LinkBoard& board = dialog.Members().m_previewBoard;
    int side = g_nDlgBottomSide;
    switch (action) {
        case FinderAction::Generic:
            RecognizeBoardGeneric(context, m_point.x, m_point.y, m_root, board, true, side);
            break;
        case FinderAction::Code:
            RecognizeLinkedBoard(context, m_point.x, m_point.y, m_root, board, true, side, code);
            break;
        case FinderAction::Classifier:
            RecognizeBoardByClassifier(context, m_root, board, side);
            break;
        default:
            return false;
    }
    g_nDlgBottomSide = side;
    return true;
}

void WindowFinder::ShowFen(LinkFinderDialog& dialog) {
    dialog.SetCaption(BoardToFen(dialog.Members().m_previewBoard.data(), 32));
}

// The Java client draws its board in one of three layouts: the first whose reading shows the
// start position names the scheme.
void WindowFinder::Apollo(LinkFinderDialog& dialog, CurrentScheme::Snapshot& scheme) {
    for (const ApolloVariant& variant : kApolloVariants) {
        scheme.scheme.vname = variant.name;
        Read(dialog, scheme, FinderAction::Code, variant.code);
        ShowFen(dialog);
        if (BoardToFen(dialog.Members().m_previewBoard.data(), 32).find(kStartFen) != std::string::npos) {
            dialog.Members().m_strName = variant.name;
            return;
        }
    }
    scheme.scheme.vname = kApolloName;
}

void WindowFinder::OnTargetFound(LinkFinderDialog& dialog) {
    if (m_showing) return;
    m_showing = true;
    g_nDlgBottomSide = 2;
    ShowFen(dialog);
    m_showing = false;
}
