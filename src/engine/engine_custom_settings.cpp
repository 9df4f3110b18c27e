#include "engine/engine_custom_settings.h"

#include "base/setting_file.h"
#include "engine/engine_names.h"

namespace {

constexpr const char* kSection = "EngingSet";
constexpr const char* kDefaultLog = "EngineLog.htm";

constexpr const char* kNoLogFile = "引擎日志文件名为空，请检查！";
constexpr const char* kNoOpeningBook = "非法的开局库文件名，请检查！";
constexpr const char* kNoEndgameBook = "非法的残局库文件名，请检查！";

}  // namespace

EngineCustomSettings EngineCustomSettings::Load(const std::string& folder) {
    const SettingFile file;
    auto read = [&file](const char* key, int fallback) { return file.ReadSettingInt(kSection, key, fallback); };
    EngineCustomSettings s;
    s.saveLog = read("SaveEngineLog", 0);
    s.useOpeningBook = read("UseOpenningBook", 0);
    s.useEndgameBook = read("UseEndGameBook", 0);
    s.autoLoadOpeningBook = read("AutoLoadOpenningBook", 0);
    s.autoLoadEndgameBook = read("AutoLoadEndGameBook", 0);
    s.disabled = read("Disabled", 0);
    s.logFile = file.ReadSettingString(kSection, "EngineLogFile", kDefaultLog);
    s.openingBook = file.ReadSettingString(kSection, "OpenningBookFile", "");
    s.endgameBook = file.ReadSettingString(kSection, "EndGameBookFile", "");
    s.hashIndex = read("HashSize", 1);
    s.threadsIndex = read("MultiThreads", 0);
    s.oppTime = read("OppTime", 0);
    // A name set empty keeps the log closed (the program folder alone names no file); a missing
    // key gives the default name.
    if (!s.logFile.empty() && !IsAbsolutePath(s.logFile)) s.logFile = folder + s.logFile;
    return s;
}

bool EngineCustomSettings::Save(const std::string& folder) const {
    const SettingFile file;
    bool stored = true;
    auto text = [&](const char* key, const std::string& value) {
        stored = file.WriteSettingString(kSection, key, value) && stored;
    };
    auto number = [&](const char* key, int value) { stored = file.WriteSettingInt(kSection, key, value) && stored; };
    // Paths compare with case on Linux, so only the folder exactly as it is counts as inside it.
    const bool inFolder = !folder.empty() && logFile.size() > folder.size() && logFile.starts_with(folder);
    text("EngineLogFile", inFolder ? logFile.substr(folder.size()) : logFile);
    text("OpenningBookFile", openingBook);
    text("EndGameBookFile", endgameBook);
    number("Disabled", disabled);
    number("HashSize", hashIndex);
    number("MultiThreads", threadsIndex);
    number("SaveEngineLog", saveLog);
    number("UseOpenningBook", useOpeningBook);
    number("UseEndGameBook", useEndgameBook);
    number("AutoLoadOpenningBook", autoLoadOpeningBook);
    number("AutoLoadEndGameBook", autoLoadEndgameBook);
    number("OppTime", oppTime);
    return stored;
}

std::string EngineCustomSettings::Refusal() const {
    if (saveLog && logFile.empty()) return kNoLogFile;
    if (useOpeningBook && !autoLoadOpeningBook && openingBook.empty()) return kNoOpeningBook;
    if (useEndgameBook && !autoLoadEndgameBook && endgameBook.empty()) return kNoEndgameBook;
    return {};
}
