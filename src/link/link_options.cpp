#include "link/link_options.h"

#include "base/setting_file.h"
#include "control/link_words.h"

LinkStartOptions ReadLinkStartOptions(const SettingFile& settings) {
    LinkStartOptions options;
    options.pollRate = control::LinkPollRate(settings.ReadSettingInt(kLinkSection, "FrequencyIndex", 0));
    options.manualPlay = settings.ReadSettingInt(kLinkSection, "ManualPlay", 0);
    options.keepAutoSend = settings.ReadSettingInt(kLinkSection, "KeepAutoSend", 0);
    options.newChessAsk = settings.ReadSettingInt(kLinkSection, "NewChessAsk", 0);
    options.topWin = settings.ReadSettingInt(kLinkSection, "TopWin", 1);
    options.disableTop = settings.ReadSettingInt(kLinkSection, "DisableTop", 0);
    return options;
}

int ReadMoveStyle(const SettingFile& settings) {
    const int style = settings.ReadSettingInt(kLinkSection, "nMoveStyle", 0);
    return style >= 0 && style <= 6 ? style : 0;
}
