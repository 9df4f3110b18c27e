#include "link/conn_dialog_members.h"

#include "base/setting_file.h"
#include "link/link_options.h"

std::atomic<int> g_nDlgBottomSide{2};

ConnDlgMembers ReadConnDlgMembers(const SettingFile& settings) {
    ConnDlgMembers members;
    members.m_strName = settings.ReadSettingString(kLinkSection, "Name", "");
    members.m_strTitle = settings.ReadSettingString(kLinkSection, "Title", "");
    members.m_nChooseIndex = settings.ReadSettingInt(kLinkSection, "ChooseIndex", 0);
    members.m_nFrequencyIndex = settings.ReadSettingInt(kLinkSection, "FrequencyIndex", 0);
    members.m_bManualPlay = settings.ReadSettingInt(kLinkSection, "ManualPlay", 0);
    members.m_bKeepAutoSend = settings.ReadSettingInt(kLinkSection, "KeepAutoSend", 1);
    members.m_bNewChessAsk = settings.ReadSettingInt(kLinkSection, "NewChessAsk", 0);
    members.m_bTopWin = settings.ReadSettingInt(kLinkSection, "TopWin", 1);
    members.m_bDisableTop = settings.ReadSettingInt(kLinkSection, "DisableTop", 0);
    if (g_nSchemeCount < 1) {
        members.m_strName.clear();
        members.m_strTitle.clear();
    }
    return members;
}

void WriteConnDlgOptions(const SettingFile& settings, const ConnDlgMembers& members, bool withChooseIndex) {
    settings.WriteSettingString(kLinkSection, "Name", members.m_strName);
    settings.WriteSettingString(kLinkSection, "Title", members.m_strTitle);
    if (withChooseIndex) settings.WriteSettingInt(kLinkSection, "ChooseIndex", members.m_nChooseIndex);
    settings.WriteSettingInt(kLinkSection, "FrequencyIndex", members.m_nFrequencyIndex);
    settings.WriteSettingInt(kLinkSection, "ManualPlay", members.m_bManualPlay);
    settings.WriteSettingInt(kLinkSection, "KeepAutoSend", members.m_bKeepAutoSend);
    settings.WriteSettingInt(kLinkSection, "NewChessAsk", members.m_bNewChessAsk);
    settings.WriteSettingInt(kLinkSection, "TopWin", members.m_bTopWin);
    settings.WriteSettingInt(kLinkSection, "DisableTop", members.m_bDisableTop);
}
