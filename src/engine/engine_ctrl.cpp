// The engine controller's construction, destruction and queries.
#include "engine/engine_ctrl.h"

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "engine/engine_custom_settings.h"
#include "engine/engine_names.h"
#include "platform/file_names.h"

namespace {

std::shared_ptr<const PlayerIcon> LoadIcon(const std::string& file) {
    if (!platform::IsRegularFile(file)) return nullptr;
    return std::make_shared<const PlayerIcon>(PlayerIcon{file});
}

}  // namespace

CEngineCtrl::CEngineCtrl(EngineServices services) : m_folder(ProgramFolder()), m_services(std::move(services)) {
    SettingFile settings;
    m_bPauseVynMove = settings.ReadSettingInt("Engines", "PauseVynMove", 0) != 0;
    m_bPauseNetVynMove = settings.ReadSettingInt("Engines", "PauseNetVynMove", 0) != 0;
    m_bDePonder = settings.ReadSettingInt("Engines", "DePonder", 0);

    LoadEngineList();

    m_hIconDefault[0] = LoadIcon(m_folder + "Picture/blk.ico");
    m_hIconDefault[1] = LoadIcon(m_folder + "Picture/red.ico");
    for (int n = 0; n < 2; ++n) {
        m_cur[n].m_hIcon = m_hIconDefault[n];
        m_cur[n].m_nPipeIndex = -1;
    }

    m_bookSet = ReadCtrlBookSettings(settings);

    ReadEngineSettings();
    if (m_bLog) m_bLog = OpenLog(m_strLogFile, 1);

    m_strTacticsFile = settings.ReadSettingString("EngingSet", "TacticsFile", m_folder + "tactics.ini");
    m_tactics = LoadTacticsFile(m_strTacticsFile);
}

CEngineCtrl::~CEngineCtrl() {
    m_services.call(m_services.stopSearchTimer);
    SaveEngineList();
    m_log.Close();
}

void CEngineCtrl::ReadEngineSettings() {
    const EngineCustomSettings set = EngineCustomSettings::Load(m_folder);
    m_bDisabled = set.disabled;
    m_nHashIndex = set.hashIndex;
    m_nThreadsIndex = set.threadsIndex;
    m_strLogFile = set.logFile;
    m_bLog = set.saveLog;
}

int CEngineCtrl::SettingInt(const char* section, const char* key, int fallback) const {
    return SettingFile().ReadSettingInt(section, key, fallback);
}

int CEngineCtrl::IsEngineLoaded(int sideIndex) const {
    if (sideIndex != 0 && sideIndex != 1) return 0;
    std::lock_guard lock(m_curLock);
    const CPlayer& p = m_cur[sideIndex];
    return (m_nRunning & (1 << sideIndex)) && p.m_nPipeIndex != -1 && p.m_nListIndex != -1 ? 1 : 0;
}

CPlayer CEngineCtrl::CurrentPlayer(int sideIndex) const {
    std::lock_guard lock(m_curLock);
    return m_cur[sideIndex & 1];
}

void CEngineCtrl::ChangePlayers(const std::function<void(std::array<CPlayer, 2>&)>& change) {
    std::lock_guard lock(m_curLock);
    change(m_cur);
}
