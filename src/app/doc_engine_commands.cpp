// The document's commands about the engine settings: the status bar's threads and hash, the
// toolbar's threads combo and engine-switch combo.
#include "app/chess_doc.h"

#include "base/request_codes.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "engine/engine_access.h"
#include "engine/option_command.h"
#include "platform/format_text.h"
#include "platform/prompter.h"

#include <algorithm>

namespace {

// "The thread settings are switched off; untick [switch off the settings] in the window of the
// engine's own settings!"
constexpr const char* kThreadsDisabled = "线程设置已关闭，请在[引擎个性化设置]窗口中取消勾选[关闭设置]!";
// "Engine %d of the engine manager does not exist?"
constexpr const char* kNoSuchEngine = "引擎管理器中%d引擎不存在?";

}  // namespace

std::string ThreadsHashStatus(bool disabled, int threadsIndex, int hashIndex) {
    if (disabled) return "T:? H:?";
    return platform::FormatText("T:%d H:%d", ThreadCount(threadsIndex), HashSizeMB(hashIndex));
}

void CChessDoc::OnThreadsHashChanged() {
    const std::string timeControl = m_clocks.ShowTimeControl(GoPosition{m_game->m_nLastPly, m_game->m_nSide});
    if (m_windows.setStatusText) m_windows.setStatusText(kTimeControlPane, timeControl);
    m_clocks.UpdateDisplays();
    SettingFile settings;
    const int threads = settings.ReadSettingInt("EngingSet", "MultiThreads", 0);
    const std::string status = ThreadsHashStatus(settings.ReadSettingInt("EngingSet", "Disabled", 0) != 0, threads,
                                                 settings.ReadSettingInt("EngingSet", "HashSize", 1));
    if (m_windows.setStatusText) m_windows.setStatusText(kEnginePane, status);
    if (m_windows.selectThreadsCombo) m_windows.selectThreadsCombo(threads);
}

void CChessDoc::OnEngineOptionsRefresh() {
    CEngineCtrl& ctrl = *m_ctrl;
    EngineAccess::Hold hold(ctrl.m_access);
    if (m_windows.setStatusText)
        m_windows.setStatusText(kEnginePane,
                                ThreadsHashStatus(ctrl.m_bDisabled != 0, ctrl.m_nThreadsIndex, ctrl.m_nHashIndex));
    if (ctrl.m_bDisabled) return;
    for (int side = 0; side < 2; ++side)
        if (ctrl.IsEngineLoaded(side)) ctrl.SendEngineOptions(side);
}

void CChessDoc::OnThreadsCombo(int selection) {
    SettingFile settings;
    if (settings.ReadSettingInt("EngingSet", "Disabled", 0)) {
        if (m_windows.selectThreadsCombo)
            m_windows.selectThreadsCombo(settings.ReadSettingInt("EngingSet", "MultiThreads", 0));
        platform::AskUser(kThreadsDisabled);
        return;
    }
    if (selection < 0) return;
    settings.WriteSettingInt("EngingSet", "MultiThreads", selection);
    // The controller's copy follows, so the engine pane shows the count the engines get.
    m_ctrl->m_nThreadsIndex = selection;
    std::lock_guard lock(g_csRequest);
    g_nSettingsRequest = kSettingsThreads;
}

void CChessDoc::OnEngineSwitchCombo(int selection) {
    if (selection >= 0) SettingFile().WriteSettingInt("Engines", "ChooseIndex", selection);
    // The combo lists the first 32 entries; anything else is taken as the first.
    const int index = selection < 0 || selection > 31 ? 0 : selection;
    const CPlayer entry = m_ctrl->EngineEntry(index);
    if (entry.m_strPath.empty() || entry.m_nProtocol == 0) {
        platform::AskUser(platform::FormatText(kNoSuchEngine, index + 1));
        return;
    }
    // The control thread shifts; a shift still in hand is not replaced.
    if (g_bEngineShift) return;
    g_nEngineShiftIndex = index;
    g_bEngineShift = 1;
}

void CChessDoc::OnEngineCommandCombo(const std::string& text) {
    CEngineCtrl& ctrl = *m_ctrl;
    // The control thread parks while the window thread writes to and reads from the engines.
    EngineAccess::Hold hold(ctrl.m_access);
    const int loaded = (ctrl.IsEngineLoaded(0) ? 1 : 0) + (ctrl.IsEngineLoaded(1) ? 1 : 0);
    if (loaded == 0) return;
    ctrl.SendCommand(text);
    if (g_bOnlineGame) {
        ctrl.SendCommand("info");
    } else if (loaded == 1) {
        // The answer is waited for as every engine line is, then read on while lines come; the
        // reading is bounded, so an engine that never stops printing cannot hold the window.
        std::string line;
        if (ReadEngineLineWait(ctrl, line)) ctrl.DropLeftoverLines();
    }
}
