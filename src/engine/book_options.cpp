// The opening-book and endgame-table options of the engine settings ("EngingSet"), told to an
// engine in its protocol's words. Engines of the ggchess family take words of their own. The
// paths come from the settings file, whose values are short enough for every option line.
#include "base/setting_file.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_names.h"
#include "engine/option_command.h"

namespace {

const char* TrueFalse(bool on) { return on ? "true" : "false"; }

std::string BookSwitchLine(int protocol, bool gg, bool on) {
    if (gg) return std::string("setoption OwnBook value ") + TrueFalse(on);
    switch (protocol) {
        case PROTOCOL_UCI:
            return std::string("setoption name OwnBook value ") + TrueFalse(on);
        case PROTOCOL_UCCI:
            return std::string("setoption usebook ") + TrueFalse(on);
        case PROTOCOL_WINBOARD:
            return std::string("book ") + (on ? "on" : "off");
        default:
            return {};
    }
}

std::string BookFileLine(int protocol, bool gg, const std::string& file) {
    if (gg) return "setoption BookFile value " + file;
    switch (protocol) {
        case PROTOCOL_UCI:
            return "setoption name BookFile value " + file;
        case PROTOCOL_UCCI:
            return "setoption bookfiles " + file;
        default:
            return {};
    }
}

std::string EndgameSwitchLine(int protocol, bool on) {
    return protocol == PROTOCOL_UCCI ? std::string("setoption useegtb ") + TrueFalse(on) : std::string();
}

std::string EndgamePathLine(int protocol, bool gg, const std::string& path) {
    if (gg) return "setoption NalimovPath value " + path;
    switch (protocol) {
        case PROTOCOL_UCI:
            return "setoption name NalimovPath value " + path;
        case PROTOCOL_UCCI:
            return "setoption egtbpaths " + path;
        default:
            return {};
    }
}

}  // namespace

void CEngineCtrl::SendBookOptions(int sideIndex) {
    if (!IsEngineLoaded(sideIndex)) return;
    const CPlayer& player = m_cur[sideIndex];
    const int protocol = player.m_nProtocol;
    const bool gg = IsGgChessName(player.m_strIdName);
    SettingFile settings;

    const bool book = settings.ReadSettingInt("EngingSet", "UseOpenningBook", 1) != 0;
    SendCommand(BookSwitchLine(protocol, gg, book));
    const std::string bookFile = settings.ReadSettingString("EngingSet", "OpenningBookFile", "");
    if (book && settings.ReadSettingInt("EngingSet", "AutoLoadOpenningBook", 0) == 0 && !bookFile.empty())
        SendCommand(BookFileLine(protocol, gg, bookFile));

    const bool endgame = settings.ReadSettingInt("EngingSet", "UseEndGameBook", 1) != 0;
    SendCommand(EndgameSwitchLine(protocol, endgame));
    const std::string endgamePath = settings.ReadSettingString("EngingSet", "EndGameBookFile", "");
    if (endgame && settings.ReadSettingInt("EngingSet", "AutoLoadEndGameBook", 0) == 0 && !endgamePath.empty() &&
        protocol != PROTOCOL_WINBOARD)
        SendCommand(EndgamePathLine(protocol, gg, endgamePath));
}
