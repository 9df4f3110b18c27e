#include "engine/book_settings.h"

#include "base/setting_file.h"

#include <cstdlib>

BookUseSettings ReadBookUseSettings(const SettingFile& s) {
    constexpr const char* kSection = "SetUIBook";
    BookUseSettings set;
    set.BookPly = s.ReadSettingInt(kSection, "BookPly", 120);
    set.OccurCount = s.ReadSettingInt(kSection, "OccurCount", 0);
    set.MoveScore = s.ReadSettingInt(kSection, "MoveScore", 0);
    set.fMinRatio = std::strtof(s.ReadSettingString(kSection, "fMinRatio", "0.00").c_str(), nullptr);
    set.BestValue = s.ReadSettingInt(kSection, "BestValue", 1);
    set.ScoreOrWinrate = s.ReadSettingInt(kSection, "ScoreOrWinrate", 0);
    set.bEqual = s.ReadSettingInt(kSection, "bEqual", 0);
    set.NetVyn = s.ReadSettingInt(kSection, "NetVyn", 0);
    set.bAutoMove = s.ReadSettingInt(kSection, "bAutoMove", 0);
    set.bAutoStudy = s.ReadSettingInt(kSection, "bAutoStudy", 0);
    set.bLocalPri = s.ReadSettingInt(kSection, "bLocalPri", 1);
    set.bOnlyShow = s.ReadSettingInt(kSection, "bOnlyShow", 0);
    set.bOnlyEndGame = s.ReadSettingInt(kSection, "bOnlyEndGame", 0);
    return set;
}

CtrlBookSettings ReadCtrlBookSettings(const SettingFile& s) {
    CtrlBookSettings set;
    set.use = ReadBookUseSettings(s);
    set.Work = s.ReadSettingInt("SetUIBook", "Work", 0);
    return set;
}
