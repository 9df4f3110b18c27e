// The document's commands that load and unload the engines: the default engines at start-up,
// the sides chosen in the loading dialog, and unloading both.
#include "app/chess_doc.h"

#include "app/startup_hooks.h"
#include "base/ctrl_states.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "base/shared_words.h"
#include "engine/engine_names.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/prompter.h"

#include <filesystem>

namespace {

constexpr const char* kDefaultEngineFailed = "默认引擎加载失败，请重试!";
constexpr const char* kConfiguredEngineFailed = "%s引擎没有应答，已放弃加载：\n%s";
const char* SideKey(int side, const char* what) {
    static const std::string keys[2][2] = {{"BlkEnginePathName", "BlkProtocol"}, {"RedEnginePathName", "RedProtocol"}};
    return keys[side == SIDE_RED][std::string_view(what) == "Protocol"].c_str();
}

}  // namespace

std::string ConfiguredEnginePath(const std::string& programFolder, const std::string& configured) {
    if (configured.empty()) return {};
    return IsAbsolutePath(configured) ? configured : programFolder + configured;
}

void CChessDoc::OnLoadDefaultEngines() {
    CEngineCtrl& ctrl = *m_ctrl;
    EngineAccess::Hold hold(ctrl.m_access);
    if (m_windows.showBusy) m_windows.showBusy(true);
    ctrl.m_nRunning = 0;
    ctrl.m_pipeUser = {-1, -1};
    const SettingFile settings;
    const std::string folder = ProgramFolder();
    bool configuredFound = false;
    for (int side : {SIDE_BLACK, SIDE_RED}) {
        const std::string path =
            ConfiguredEnginePath(folder, settings.ReadSettingString("Engines", SideKey(side, "Path"), ""));
        if (path.empty() || !platform::IsRegularFile(path)) continue;
        configuredFound = true;
        int index = -1;
        const int loaded =
            ctrl.LoadEngine(side, settings.ReadSettingInt("Engines", SideKey(side, "Protocol"), 0), path, &index);
        // A load given up for a quit is no failure to tell.
        if (loaded == 0 && !g_bQuit)
            platform::AskUser(
                platform::FormatText(kConfiguredEngineFailed, side == SIDE_RED ? "红方" : "黑方", path.c_str()), {},
                platform::Buttons::Ok, platform::Icon::Warning);
    }
    if (!configuredFound) {
        const std::string fast = folder + "Engines/tolv/tolv_x64";
        const std::string plain = folder + "Engines/gor/gor";
        bool triedFast = false;
        int index = -1;
        if (g_bPopcnt64 == 1 && platform::IsRegularFile(fast)) {
            triedFast = true;
            ctrl.LoadEngine(SIDE_RED, PROTOCOL_UNKNOWN, fast, &index);
        }
        if ((!triedFast || ctrl.m_nRunning == 0) && platform::IsRegularFile(plain)) {
            ctrl.LoadEngine(SIDE_RED, PROTOCOL_UNKNOWN, plain, &index);
            if (ctrl.m_nRunning == 0 && !g_bQuit)
                platform::AskUser(kDefaultEngineFailed, {}, platform::Buttons::Ok, platform::Icon::Information);
        }
    }
    if (m_windows.fillEngineCombo) m_windows.fillEngineCombo();
    if (m_windows.showBusy) m_windows.showBusy(false);
    // A record named on the command line is already waiting for the control thread; the new
    // game must not lose its path.
    const std::string opening = g_bDocOpened ? m_strRecordPath : std::string();
    NewGame();
    if (!opening.empty()) m_strRecordPath = opening;
    m_flags.lastFileValid = 0;
    // At start-up the last game's restore reads the last record's name after this: cleared here,
    // the record would come back as a bare move list, without its name, players and comments.
    if (g_bAppReady) SettingFile().WriteSettingString("Engines", "LastChessFile", "");
    if (m_windows.refreshView) m_windows.refreshView();
}

void CChessDoc::OnEngineUnloadAll() {
    EngineAccess::Hold hold(m_ctrl->m_access);
    StopTimersAndClocks();
    for (int side : {SIDE_BLACK, SIDE_RED}) {
        m_ctrl->QuitEngine(side);
        if (m_windows.setStatusText) m_windows.setStatusText(kEngineNamePane, "");
    }
    const SettingFile settings;
    settings.WriteSettingString("Engines", "BlkEnginePathName", "");
    settings.WriteSettingString("Engines", "RedEnginePathName", "");
    if (m_windows.refreshView) m_windows.refreshView();
}
