#include "records/tool_settings.h"

#include "base/setting_file.h"

namespace records {

namespace {

constexpr char kSorterSection[] = "FileClassify";
constexpr char kConverterSection[] = "FileConvert";

// A stored format index the combo does not list falls back to the first entry.
int StyleInRange(int style, int count) { return style >= 0 && style < count ? style : 0; }

}  // namespace

void LoadSorterFolders(const SettingFile& file, SorterSettings& settings) {
    settings.inputFolder = file.ReadSettingString(kSorterSection, "InputFolder", kDefaultToolFolder);
    settings.outputFolder = file.ReadSettingString(kSorterSection, "OutputFolder", kDefaultToolFolder);
}

bool SaveSorterFolders(const SettingFile& file, const SorterSettings& settings) {
    const bool input = file.WriteSettingString(kSorterSection, "InputFolder", settings.inputFolder);
    return file.WriteSettingString(kSorterSection, "OutputFolder", settings.outputFolder) && input;
}

ConverterSettings LoadConverterSettings(const SettingFile& file) {
    ConverterSettings settings;
    settings.inputFolder = file.ReadSettingString(kConverterSection, "InputFolder", kDefaultToolFolder);
    settings.outputFolder = file.ReadSettingString(kConverterSection, "OutputFolder", kDefaultToolFolder);
    settings.nameByTitle = file.ReadSettingInt(kConverterSection, "bCheckOfnFormat", 1) != 0;
    settings.withSubFolders = file.ReadSettingInt(kConverterSection, "bSubDirInclude", 0) != 0;
    settings.input =
        static_cast<ConverterInput>(StyleInRange(file.ReadSettingInt(kConverterSection, "InputStyle", 0), 4));
    settings.output =
        static_cast<ConverterOutput>(StyleInRange(file.ReadSettingInt(kConverterSection, "OutputStyle", 0), 3));
    return settings;
}

bool SaveConverterSettings(const SettingFile& file, const ConverterSettings& settings) {
    bool stored = file.WriteSettingString(kConverterSection, "InputFolder", settings.inputFolder);
    stored = file.WriteSettingString(kConverterSection, "OutputFolder", settings.outputFolder) && stored;
    stored = file.WriteSettingInt(kConverterSection, "bCheckOfnFormat", settings.nameByTitle ? 1 : 0) && stored;
    stored = file.WriteSettingInt(kConverterSection, "bSubDirInclude", settings.withSubFolders ? 1 : 0) && stored;
    stored = file.WriteSettingInt(kConverterSection, "InputStyle", static_cast<int>(settings.input)) && stored;
    return file.WriteSettingInt(kConverterSection, "OutputStyle", static_cast<int>(settings.output)) && stored;
}

}  // namespace records
