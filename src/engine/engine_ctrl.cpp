// The engine controller's construction, destruction and queries.
#include "engine/engine_ctrl.h"

#include "engine/engine_names.h"

#include <filesystem>

namespace {

std::shared_ptr<const PlayerIcon> LoadIcon(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    return std::make_shared<const PlayerIcon>(PlayerIcon{file});
}

}  // namespace

CEngineCtrl::CEngineCtrl(std::string folder, EngineServices services)
    : m_folder(std::move(folder)), m_services(std::move(services)) {
    if (!m_folder.empty() && m_folder.back() != '/') m_folder += '/';

    m_bPauseVynMove = m_services.settingInt("Engines", "PauseVynMove", 0) != 0;
    m_bPauseNetVynMove = m_services.settingInt("Engines", "PauseNetVynMove", 0) != 0;
    m_bDePonder = m_services.settingInt("Engines", "DePonder", 0);

    LoadEngineList(m_pPlayers);

    m_hIconDefault[0] = LoadIcon(m_folder + "Picture/blk.ico");
    m_hIconDefault[1] = LoadIcon(m_folder + "Picture/red.ico");
    for (int n = 0; n < 2; ++n) {
        m_cur[n].m_hIcon = m_hIconDefault[n];
        m_cur[n].m_nPipeIndex = -1;
    }

    m_bDisabled = m_services.settingInt("EngingSet", "Disabled", 0);
    m_nHashIndex = m_services.settingInt("EngingSet", "HashSize", 1);
    m_nThreadsIndex = m_services.settingInt("EngingSet", "MultiThreads", 0);
    m_nOppTime = m_services.settingInt("EngingSet", "OppTime", 0);
    m_strLogFile = m_services.settingString("EngingSet", "EngineLogFile", "EngineLog.htm");
    if (!IsAbsolutePath(m_strLogFile)) m_strLogFile = m_folder + m_strLogFile;
    m_bLog = m_services.settingInt("EngingSet", "SaveEngineLog", 0);
    if (m_bLog) m_bLog = OpenLog(m_strLogFile, 1);

    m_strTacticsFile = m_services.settingString("EngingSet", "TacticsFile", m_folder + "tactics.ini");
    m_tactics = LoadTacticsFile(m_strTacticsFile);
}

CEngineCtrl::~CEngineCtrl() {
    m_services.call(m_services.stopSearchTimer);
    SaveEngineList();
    m_log.Close();
}

int CEngineCtrl::IsEngineLoaded(int sideIndex) const {
    if (sideIndex != 0 && sideIndex != 1) return 0;
    const CPlayer& p = m_cur[sideIndex];
    return (m_nRunning & (1 << sideIndex)) && p.m_nPipeIndex != -1 && p.m_nListIndex != -1 ? 1 : 0;
}
