#include "online/login_settings.h"

#include "base/setting_file.h"

namespace online {
namespace {
constexpr const char* kSection = "YTConn";
}

LoginSettings LoginSettings::Load(const SettingFile& settings, const std::string& defaultServer) {
    LoginSettings s;
    s.server = settings.ReadSettingString(kSection, "YTServer", defaultServer);
    s.port = settings.ReadSettingString(kSection, "YTPort", "3791");
    s.guest = settings.ReadSettingInt(kSection, "Guest", 0);
    s.savedStyle = settings.ReadSettingInt(kSection, "SavedStyle", 0);
    s.savedNameId = settings.ReadSettingInt(kSection, "SavedNameId", 0);
    s.serverChoice = settings.ReadSettingInt(kSection, "SrvId", 0);
    return s;
}

void LoginSettings::Save(const SettingFile& settings) const {
    settings.WriteSettingString(kSection, "YTServer", server);
    settings.WriteSettingString(kSection, "YTPort", port);
    settings.WriteSettingInt(kSection, "Guest", guest);
    settings.WriteSettingInt(kSection, "SavedStyle", savedStyle);
    settings.WriteSettingInt(kSection, "SavedNameId", savedNameId);
    settings.WriteSettingInt(kSection, "SrvId", serverChoice);
}

}  // namespace online
