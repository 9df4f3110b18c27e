#include "book/builder_settings.h"

#include <cstdlib>

#include "base/program_folder.h"
#include "base/setting_file.h"

namespace {

constexpr const char* kSection = "EngingSet";

// The ratio is stored as text; a text that is no number counts as 0.
float RatioOf(const std::string& text) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    return end == text.c_str() ? 0.0f : value;
}

}  // namespace

BookBuildSettings ReadBookBuildSettings() {
    const SettingFile settings;
    const std::string folder = ProgramFolder();
    BookBuildSettings s;
    s.m_strFolder = settings.ReadSettingString(kSection, "ChessFilesPath", folder);
    s.m_strFilterFile = settings.ReadSettingString(kSection, "FilterFile", folder + "filter.txt");
    s.m_strDjkFile = folder + "DJK/djkall.db3";
    s.m_nPickUpPly = settings.ReadSettingInt(kSection, "PickUpPly", 60);
    s.m_nLeastMoves = settings.ReadSettingInt(kSection, "LeastMoveBount", 25);
    s.m_nWinWeight = settings.ReadSettingInt(kSection, "nWinWeight", 2);
    s.m_nDrawWeight = settings.ReadSettingInt(kSection, "nDrawWeight", 1);
    s.m_nLostWeight = settings.ReadSettingInt(kSection, "nLostWeight", 0);
    s.m_bSubDirInclude = settings.ReadSettingInt(kSection, "bSubDirInclude", 1);
    s.m_bUnknownAsDraw = settings.ReadSettingInt(kSection, "bUnknownAsDraw", 0);
    s.m_bLarge = settings.ReadSettingInt(kSection, "bLarge", 0);
    s.m_bCombine = settings.ReadSettingInt(kSection, "bCombine", 0);
    s.m_bMaxScore = settings.ReadSettingInt(kSection, "bMaxScore", 0);
    s.m_bFixScore = settings.ReadSettingInt(kSection, "bFixScore", 0);
    s.m_nMaxScore = settings.ReadSettingInt(kSection, "nMaxScore", 32767);
    s.m_fWinRatio = RatioOf(settings.ReadSettingString(kSection, "WinRatio", "0.00"));
    return s;
}
