#include "link/conn_dialog_commands.h"

#include <algorithm>

#include "base/setting_file.h"
#include "core/chess_position.h"
#include "core/fen.h"
#include "link/deep_recognition.h"
#include "link/hook_library.h"
#include "link/link_messages.h"
#include "link/link_options.h"
#include "link/link_start.h"
#include "link/recognize_board.h"
#include "link/target_search.h"
#include "platform/format_text.h"
#include "platform/prompter.h"

namespace {

constexpr const char* kAskAdd = "新方案名,添加此方案吗?";
constexpr const char* kAskUpdate = "方案已修改,更新此方案吗?";
constexpr const char* kNameUsed = "方案已存在,请修改方案名并重试!";
constexpr const char* kNotStart = "棋盘识别错误,请重试!";
constexpr const char* kAskDelete = "确定删除方案 [ %s ] 吗?";
constexpr const char* kNoHookLibrary = "未成功加载fkwin.dll文件，不能反屏蔽!";

constexpr const char* kAskDeepRecognition =
    "尝试深度识别，需鼠标左键点击被连线客户端（初始局面，黑上红下）\r\n【棋盘左上角黑车】中心，继续吗？";

bool Contains(const platform::WindowGeometry& g, platform::ScreenPoint at) {
    return at.x >= g.left && at.y >= g.top && at.x < g.left + g.width && at.y < g.top + g.height;
}

// The visible window whose area holds the point, front first, and within it the deepest child
// that holds it.
struct PointedWindows {
    platform::WindowHandle top = 0;
    platform::WindowHandle pointed = 0;
};
std::optional<PointedWindows> WindowsAt(platform::WindowSystem& windows, platform::ScreenPoint at) {
    const auto holds = [&](platform::WindowHandle window) {
        const auto geometry = windows.Geometry(window);
        return windows.IsVisible(window) && geometry && Contains(*geometry, at);
    };
    for (const platform::WindowHandle top : windows.TopLevelWindows()) {
        if (!holds(top)) continue;
        PointedWindows found{top, top};
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (const platform::WindowHandle child : windows.ChildWindows(found.pointed))
                if (holds(child)) {
                    found.pointed = child;
                    deeper = true;
                    break;
                }
        }
        return found;
    }
    return std::nullopt;
}

void Tell(const char* text, platform::Icon icon) { platform::AskUser(text, {}, platform::Buttons::Ok, icon); }

bool Agreed(const std::string& question) {
    return platform::AskUser(question, {}, platform::Buttons::OkCancel, platform::Icon::Question) ==
           platform::Answer::Ok;
}

// The list index of a scheme, nothing when it is not listed.
std::optional<int> ListIndexOf(const std::vector<SchemeListEntry>& schemes, SchemeId id) {
    const auto found = std::ranges::find(schemes, id, &SchemeListEntry::id);
    if (found == schemes.end()) return std::nullopt;
    return static_cast<int>(found - schemes.begin());
}

}  // namespace

bool ShowsStartPositionRedToMove(const LinkBoard& board) {
    return BoardToFen(board.data(), SIDE_RED).find("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w") !=
           std::string::npos;
}

void RefillToolbarSchemes(ToolbarSchemeList& list, const std::vector<SchemeListEntry>& schemes) {
    list.Clear();
    int number = 0;
    for (const SchemeListEntry& entry : schemes) list.Add(SchemeItemText(entry.name, ++number));
}

std::vector<std::string> ConnDlgCommands::LoadSchemeList() {
    m_listed.clear();
    std::vector<std::string> items;
    m_m.m_nChooseIndex = std::max(0, m_m.m_nChooseIndex);
    if (const auto schemes = ListSchemes(m_parts.db)) {
        for (const SchemeListEntry& entry : *schemes) {
            m_listed.push_back(entry.id);
            items.push_back(SchemeItemText(entry.name, static_cast<int>(items.size()) + 1));
        }
    }
    ChooseListed(m_m.m_nChooseIndex);
    g_nSchemeCount = static_cast<int>(m_listed.size());
    if (m_listed.empty()) {
        m_m.m_strName.clear();
        m_m.m_strTitle.clear();
    }
    return items;
}

void ConnDlgCommands::ChooseListed(int index) {
    if (index < 0 || index >= static_cast<int>(m_listed.size())) return;
    const std::optional<ConnScheme> scheme = LoadScheme(m_parts.db, m_listed[index]);
    if (!scheme) return;
    m_m.m_strName = scheme->vname;
    m_m.m_strTitle = scheme->vtitle;
    m_m.m_nChooseIndex = index;
    g_connScheme.Set(*scheme);
}

bool ConnDlgCommands::NameIsNew() const {
    const auto schemes = ListSchemes(m_parts.db);
    return !schemes ||
           std::ranges::none_of(*schemes, [&](const SchemeListEntry& entry) { return entry.name == m_m.m_strName; });
}

void ConnDlgCommands::CopyFieldsToScheme() {
    ConnScheme scheme = g_connScheme.Get().scheme;
    scheme.vname = m_m.m_strName;
    scheme.vtitle = m_m.m_strTitle;
    g_connScheme.Set(scheme);
}

// With the start position read, the finder's calibration is in the current scheme and the whole
// row is rewritten; otherwise only its name and title.
void ConnDlgCommands::WriteChosenScheme(bool fullRow) {
    if (m_m.m_nChooseIndex < 0 || m_m.m_nChooseIndex >= static_cast<int>(m_listed.size())) return;
    const SchemeId id = m_listed[m_m.m_nChooseIndex];
    if (fullRow)
        UpdateScheme(m_parts.db, id, g_connScheme.Get().scheme);
    else
        RenameScheme(m_parts.db, id, m_m.m_strName, m_m.m_strTitle);
}

std::optional<int> ConnDlgCommands::AddCurrentScheme(int& listed) {
    const std::optional<SchemeId> added = InsertScheme(m_parts.db, g_connScheme.Get().scheme);
    const auto schemes = ListSchemes(m_parts.db);
    listed = schemes ? static_cast<int>(schemes->size()) : 0;
    ToolbarSchemeList* toolbar = m_parts.host.ToolbarSchemes();
    if (!toolbar || !schemes) return std::nullopt;
    RefillToolbarSchemes(*toolbar, *schemes);
    // The new scheme is chosen where it is listed: a conn row stands before the connex rows.
    const int index = added ? ListIndexOf(*schemes, *added).value_or(0) : std::max(0, listed - 1);
    toolbar->SelectWithNotification(index);
    return index;
}

void ConnDlgCommands::SaveEditedScheme(SaveStyle style) {
    const bool recognised = ShowsStartPositionRedToMove(g_recogBoard.Get());
    if (NameIsNew() && recognised) {
        if (!Agreed(kAskAdd)) return;
        CopyFieldsToScheme();
        int listed = 0;
        const std::optional<int> index = AddCurrentScheme(listed);
        // The new scheme stays the chosen one, in the dialog as in the toolbar, and the count is
        // the tables' own (the toolbar's choice has counted them already).
        g_nSchemeCount = listed;
        m_m.m_nChooseIndex = index.value_or(std::max(0, listed - 1));
        if (style == SaveStyle::RedStart)
            m_parts.settings.WriteSettingInt(kLinkSection, "ChooseIndex", m_m.m_nChooseIndex);
        return;
    }
    const ConnScheme current = g_connScheme.Get().scheme;
    if (m_m.m_strName == current.vname && m_m.m_strTitle == current.vtitle && !recognised) return;
    if (!Agreed(kAskUpdate)) return;
    CopyFieldsToScheme();
    WriteChosenScheme(recognised);
    if (ToolbarSchemeList* toolbar = m_parts.host.ToolbarSchemes()) {
        if (const auto schemes = ListSchemes(m_parts.db)) RefillToolbarSchemes(*toolbar, *schemes);
        toolbar->SelectWithNotification(m_m.m_nChooseIndex);
    }
    if (style == SaveStyle::RedStart) m_parts.settings.WriteSettingInt(kLinkSection, "ChooseIndex", m_m.m_nChooseIndex);
}

bool ConnDlgCommands::TargetChecked() {
    g_nLinkPlatform = 0;
    CurrentScheme::Snapshot scheme = g_connScheme.Get();
    const std::vector<LinkCandidate> candidates =
        FindCandidateWindows(m_parts.windows, scheme.scheme, m_parts.ownProcessId, m_parts.mainFrame);
    if (candidates.empty()) {
        Tell(kNoLinkedWindow, platform::Icon::Information);
        return false;
    }
    RecognitionContext context{m_parts.windows, scheme, m_parts.data, MainGameTurn{}, 0};
    LinkBoard board{};
    int side = 2;
    g_nDlgBottomSide = 2;
    RecognizeLinkedBoard(context, scheme.scheme.vx, scheme.scheme.vy, candidates.front().window, board, false, side, 0);
    g_nDlgBottomSide = side;
    g_recogBoard.Set(board);
    if (!LowerPalaceHoldsKing(board)) {
        Tell(kBoardMisread, platform::Icon::Information);
        return false;
    }
    return true;
}

bool ConnDlgCommands::Start(bool& flag, bool saveFirst, bool copyFields, bool writeChooseIndex) {
    if (saveFirst) SaveEditedScheme(SaveStyle::RedStart);
    if (g_nSchemeCount < 1) {
        Tell(kNoSchemeMade, platform::Icon::Error);
        return false;
    }
    if (copyFields) CopyFieldsToScheme();
    if (!TargetChecked()) return false;
    WriteConnDlgOptions(m_parts.settings, m_m, writeChooseIndex);
    flag = true;
    return true;
}

bool ConnDlgCommands::OnOK() {
    WriteConnDlgOptions(m_parts.settings, m_m, true);
    CopyFieldsToScheme();
    WriteChosenScheme(ShowsStartPositionRedToMove(g_recogBoard.Get()));
    m_m.m_bUpdated = true;
    return true;
}

bool ConnDlgCommands::OnAddScheme() {
    if (!NameIsNew()) {
        Tell(kNameUsed, platform::Icon::Information);
        return false;
    }
    if (!ShowsStartPositionRedToMove(g_recogBoard.Get())) {
        Tell(kNotStart, platform::Icon::Information);
        return false;
    }
    WriteConnDlgOptions(m_parts.settings, m_m, false);
    CopyFieldsToScheme();
    int listed = 0;
    if (const std::optional<int> index = AddCurrentScheme(listed)) {
        m_m.m_nChooseIndex = *index;
        m_parts.settings.WriteSettingInt(kLinkSection, "ChooseIndex", *index);
        g_nSchemeCount = listed;
    }
    return true;
}

bool ConnDlgCommands::OnDeleteScheme(int selected) {
    // Nothing is chosen in an empty list: there is nothing to delete.
    if (selected < 0 || selected >= static_cast<int>(m_listed.size())) return false;
    if (!Agreed(platform::FormatText(kAskDelete, g_connScheme.Get().scheme.vname.c_str()))) return false;
    DeleteScheme(m_parts.db, m_listed[selected]);
    if (ToolbarSchemeList* toolbar = m_parts.host.ToolbarSchemes()) {
        toolbar->Remove(selected);
        toolbar->SelectWithNotification(0);
        m_m.m_nChooseIndex = 0;
        m_parts.settings.WriteSettingInt(kLinkSection, "ChooseIndex", 0);
    }
    m_m.m_bDeleted = true;
    // Counted again: the toolbar's choice above has already counted the remaining schemes.
    const auto schemes = ListSchemes(m_parts.db);
    g_nSchemeCount = schemes ? static_cast<int>(schemes->size()) : std::max(0, g_nSchemeCount - 1);
    return true;
}

void ConnDlgCommands::OnConnectTest() {
    g_nLinkPlatform = 0;
    CurrentScheme::Snapshot scheme = g_connScheme.Get();
    const std::vector<LinkCandidate> candidates =
        FindCandidateWindows(m_parts.windows, scheme.scheme, m_parts.ownProcessId, m_parts.mainFrame);
    platform::WindowHandle target = 0;
    if (m_m.m_bTopWin) {
        if (!candidates.empty()) target = candidates.front().window;
    } else {
        std::vector<platform::WindowHandle> windows;
        for (const LinkCandidate& candidate : candidates) windows.push_back(candidate.window);
        const std::optional<platform::WindowHandle> chosen = m_parts.host.ChooseTarget(windows);
        if (!chosen) return;
        target = *chosen;
    }
    if (target == 0) {
        Tell(kNoLinkedWindow, platform::Icon::Information);
        return;
    }
    m_parts.host.ApplyHook(m_m.m_bDisableTop ? 0 : 1);
    RecognitionContext context{m_parts.windows, scheme, m_parts.data, MainGameTurn{}, 0};
    int side = 2;
    g_nDlgBottomSide = 2;
    m_m.m_previewBoard = {};
    RecognizeLinkedBoard(context, scheme.scheme.vx, scheme.scheme.vy, target, m_m.m_previewBoard, false, side, 0);
    g_nDlgBottomSide = side;
}

bool ConnDlgCommands::OnSaveSettings() {
    SaveEditedScheme(SaveStyle::SaveCommand);
    WriteConnDlgOptions(m_parts.settings, m_m, true);
    m_m.m_bSaved = true;
    return true;
}

bool ConnDlgCommands::OnStartRedToMove() { return Start(m_m.m_bStartRed, true, true, false); }
bool ConnDlgCommands::OnStartBlackToMove() { return Start(m_m.m_bStartBlack, false, true, true); }
bool ConnDlgCommands::OnStartWatchRed() { return Start(m_m.m_bWatchRed, false, false, true); }
bool ConnDlgCommands::OnStartWatchBlack() { return Start(m_m.m_bWatchBlack, false, false, true); }

void ConnDlgCommands::OnDisableTop() {
    if (m_m.m_bDisableTop == 1) {
        m_m.m_bDisableTop = 0;
    } else if (g_bHookLibReady) {
        m_m.m_bDisableTop = 1;
    } else if (LoadHookLibrary(m_parts.hookLibrary)) {
        m_m.m_bDisableTop = 1;
    } else {
        m_m.m_bDisableTop = 0;
        Tell(kNoHookLibrary, platform::Icon::Error);
    }
}

bool ConnDlgCommands::OnRecognizeDebug() {
    return platform::AskUser(kAskDeepRecognition, {}, platform::Buttons::YesNo, platform::Icon::Question) ==
           platform::Answer::Yes;
}

bool ConnDlgCommands::OnDeepRecognizeClick(platform::ScreenPoint at) {
    g_recogBoard.Set({});
    const std::optional<PointedWindows> clicked = WindowsAt(m_parts.windows, at);
    // The program's own windows (the main frame, this dialog) are known by their process.
    if (!clicked || clicked->top == m_parts.mainFrame ||
        m_parts.windows.ProcessId(clicked->top) == m_parts.ownProcessId)
        return true;
    const auto geometry = m_parts.windows.Geometry(clicked->top);
    if (!geometry) return true;
    CurrentScheme::Snapshot scheme = g_connScheme.Get();
    scheme.scheme.vmt = 0;
    scheme.scheme.vbt = 0;
    if (!IsDeepRecognitionTarget(m_parts.windows.Class(clicked->pointed).name, m_parts.windows.Class(clicked->top).name,
                                 m_parts.windows.Title(clicked->top))) {
        g_connScheme.Set(scheme.scheme);
        return true;
    }
    g_nDlgBottomSide = 2;
    RecognitionContext context{m_parts.windows, scheme, m_parts.data, MainGameTurn{}, 0};
    const DeepRecognition result =
        DeepRecognizeClick(context, clicked->top, at.x - geometry->left, at.y - geometry->top);
    g_connScheme.Set(scheme.scheme);
    return result != DeepRecognition::CaptureFailed;
}
