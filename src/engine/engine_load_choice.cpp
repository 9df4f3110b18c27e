#include "engine/engine_load_choice.h"

#include "base/setting_file.h"
#include "base/shared_words.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_grid_rows.h"
#include "platform/format_text.h"
#include "platform/prompter.h"

EngineChoice CurrentEngines(const CEngineCtrl& ctrl) {
    EngineChoice choice;
    if (ctrl.IsEngineLoaded(0)) choice.blackPath = ctrl.CurrentPlayer(0).m_strPath;
    if (ctrl.IsEngineLoaded(1)) choice.redPath = ctrl.CurrentPlayer(1).m_strPath;
    return choice;
}

bool LoadChosenEngines(CEngineCtrl& ctrl, const EngineChoice& choice, const EngineLoadReport& report) {
    ctrl.m_nEngineSides = 0;
    const SettingFile settings;
    for (const int side : {SIDE_BLACK, SIDE_RED}) {
        const bool red = side == SIDE_RED;
        const int sideIndex = red ? 1 : 0;
        const std::string& path = red ? choice.redPath : choice.blackPath;
        const char* pathKey = red ? "RedEnginePathName" : "BlkEnginePathName";
        const char* protocolKey = red ? "RedProtocol" : "BlkProtocol";
        if (path.empty()) {
            if (ctrl.IsEngineLoaded(sideIndex)) ctrl.QuitEngine(side);
            settings.WriteSettingString("Engines", pathKey, "");
            settings.WriteSettingInt("Engines", protocolKey, 0);
            continue;
        }
        // Loading makes the control thread idle; it goes on in the state it was in.
        const int state = g_nCtrlState;
        const int used = ctrl.LoadEngine(side, red ? choice.redProtocol : choice.blackProtocol, path, nullptr);
        g_nCtrlState = state;
        // Closed while the engine loaded: the close goes on at once, with no box to answer and
        // no further engine to start.
        if (g_bQuit) break;
        if (!used) {
            platform::AskUser(
                platform::FormatText("文件：%s\n 加载失败，可能不是引擎文件。\n若引擎协议不符，请重新尝试。",
                                     path.c_str()),
                {}, platform::Buttons::Ok, platform::Icon::Question);
            continue;
        }
        const CPlayer p = ctrl.CurrentPlayer(sideIndex);
        settings.WriteSettingString("Engines", pathKey, p.m_strPath);
        settings.WriteSettingInt("Engines", protocolKey, used);
        if (report.loaded) report.loaded(p.m_strName);
        platform::AskUser(
            platform::FormatText("成功加载了引擎： \n\n路径：%s \n协议：%s \n名称：%s \n作者：%s \n版权：%s \n授权：%s",
                                 p.m_strPath.c_str(), ProtocolName(used).c_str(), p.m_strName.c_str(),
                                 p.m_strAuthor.c_str(), p.m_strCopyright.c_str(), p.m_strUser.c_str()),
            {}, platform::Buttons::Ok, platform::Icon::Information);
    }
    return ctrl.IsEngineLoaded(0) || ctrl.IsEngineLoaded(1);
}
