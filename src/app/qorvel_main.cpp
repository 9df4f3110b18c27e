// Qorvel, while the application shell is still being built: it reads "setting.ini" from the
// program folder and reports the settings version it finds. It has no windows yet.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "base/setting_file.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/profile_file.h"

namespace {

// Messages go to a UTF-8 terminal; a path that does not convert is shown as it is.
std::string ForTerminal(const std::string& gbk) { return platform::GbkToUtf8(gbk).value_or(gbk); }

int ReportSettings() {
    const SettingFile settings;
    const std::string path = ForTerminal(settings.Path());
    const std::optional<std::filesystem::path> file = platform::ToOsPath(settings.Path());
    if (!file) {
        std::fprintf(stderr, "qorvel: the settings path %s is not valid GBK text\n", path.c_str());
        return 1;
    }
    const platform::ProfileFileContents contents = platform::ReadProfileFile(*file);
    if (!contents.error.empty()) {
        std::fprintf(stderr, "qorvel: %s\n", contents.error.c_str());
        return 1;
    }
    std::printf("Settings file: %s%s\n", path.c_str(),
                contents.exists ? "" : " (not there yet: every setting has its default)");

    const int version = settings.ReadSettingInt("OTHER", "Ver", 0);
    std::printf("Settings version (OTHER Ver): %d, %s the expected %d\n", version,
                version == kSettingsVersion ? "matches" : "differs from", kSettingsVersion);
    std::printf("Qorvel has no windows yet; this build only reads its settings.\n");
    return 0;
}

}  // namespace

int main() {
    try {
        return ReportSettings();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qorvel: %s\n", error.what());
        return 1;
    }
}
