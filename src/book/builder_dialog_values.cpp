#include "book/builder_dialog_values.h"

#include <filesystem>
#include <string>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "platform/file_names.h"
#include "platform/format_text.h"
#include "platform/local_time.h"
#include "platform/safe_file_writer.h"

namespace {

constexpr const char* kSection = "EngingSet";
constexpr const char* kLegacyKeys[9] = {"Min1", "Win1", "Score1", "Min2", "Win2", "Score2", "Min3", "Win3", "Score3"};

// The rule file's header and its three default rules (GBK, one rule a line).
constexpr const char* kFilterLines[] = {
    "##Qorvel开局库制作过滤配置文件，设置方式为：",
    "##每行一个过滤条件，最多256行，起止步依次递增",
    "##过滤条件格式：开始步 结束步 至少出现盘数 至少赢盘数 至少分数",
    "1 2 1 0 0",
    "3 10 1 0 0",
    "11 2000 1 0 0",
};

}  // namespace

std::string DefaultBookOutput(std::time_t now) {
    const std::string stamp = platform::LocalTime("%Y.%m.%d %H.%M.%S", now);
    return platform::FormatText("%sqv%s.vyn", ProgramFolder().c_str(), stamp.c_str());
}

bool EnsureFilterFile(const std::string& gbkPath) {
    const auto path = platform::ToOsPath(gbkPath);
    if (!path) return false;
    std::error_code error;
    if (std::filesystem::exists(*path, error)) return true;
    std::string text;
    for (const char* line : kFilterLines) text += std::string(line) + "\r\n";
    return platform::WriteFileSafely(gbkPath, text);
}

BuilderDialogValues ReadBuilderDialogValues(std::time_t now) {
    BuilderDialogValues values;
    values.run = ReadBookBuildSettings();
    values.run.m_strOutput = DefaultBookOutput(now);
    values.run.m_nType = 1;
    values.run.m_bUpload = 0;
    const SettingFile settings;
    values.bKeepBan = settings.ReadSettingInt(kSection, "bKeepBan", 0);
    for (size_t i = 0; i < values.legacyRules.size(); ++i)
        values.legacyRules[i] = settings.ReadSettingInt(kSection, kLegacyKeys[i], i % 3 == 0 ? 1 : 0);
    EnsureFilterFile(values.run.m_strFilterFile);
    return values;
}

void SaveBuilderDialogValues(const BuilderDialogValues& values) {
    const SettingFile settings;
    const BookBuildSettings& s = values.run;
    settings.WriteSettingString(kSection, "ChessFilesPath", s.m_strFolder);
    settings.WriteSettingInt(kSection, "PickUpPly", s.m_nPickUpPly);
    settings.WriteSettingInt(kSection, "LeastMoveBount", s.m_nLeastMoves);
    settings.WriteSettingInt(kSection, "bSubDirInclude", s.m_bSubDirInclude);
    settings.WriteSettingInt(kSection, "bUnknownAsDraw", s.m_bUnknownAsDraw);
    settings.WriteSettingInt(kSection, "bLarge", s.m_bLarge);
    settings.WriteSettingInt(kSection, "bCombine", s.m_bCombine);
    settings.WriteSettingInt(kSection, "bMaxScore", s.m_bMaxScore);
    settings.WriteSettingInt(kSection, "bFixScore", s.m_bFixScore);
    settings.WriteSettingInt(kSection, "nMaxScore", s.m_nMaxScore);
    settings.WriteSettingInt(kSection, "bKeepBan", values.bKeepBan);
    settings.WriteSettingString(kSection, "WinRatio", platform::FormatText("%f", s.m_fWinRatio));
    settings.WriteSettingString(kSection, "FilterFile", s.m_strFilterFile);
    for (size_t i = 0; i < values.legacyRules.size(); ++i)
        settings.WriteSettingInt(kSection, kLegacyKeys[i], values.legacyRules[i]);
    settings.WriteSettingInt(kSection, "nWinWeight", s.m_nWinWeight);
    settings.WriteSettingInt(kSection, "nDrawWeight", s.m_nDrawWeight);
    settings.WriteSettingInt(kSection, "nLostWeight", s.m_nLostWeight);
}
