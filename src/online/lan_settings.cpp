#include "online/lan_settings.h"

#include "base/setting_file.h"
#include "online/line_text.h"
#include "platform/format_text.h"

namespace online {

const char* const kLanNeedServerAddress = "客户端必须输入服务器有效IP地址！\n";
namespace {

constexpr const char* kSection = "LanSet";
constexpr int kPageLines = 20;
// 外网IP：  and 内网IP： %s
constexpr const char* kPublicAddress = "外网IP： ";
constexpr const char* kLocalAddress = "内网IP： %s";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::array<int, 4> AddressFields(std::string_view dotted) {
    std::array<int, 4> fields{};
    for (int& field : fields) {
        field = ReadDecimal(dotted);
        const auto dot = dotted.find('.');
        if (dot == std::string_view::npos) break;
        dotted.remove_prefix(dot + 1);
    }
    return fields;
}

std::optional<std::array<int, 4>> TypedAddressFields(std::string_view typed) {
    while (!typed.empty() && IsBlank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && IsBlank(typed.back())) typed.remove_suffix(1);
    std::array<int, 4> fields{};
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (index > 0) {
            if (typed.empty() || typed.front() != '.') return std::nullopt;
            typed.remove_prefix(1);
        }
        std::size_t digits = 0;
        while (digits < typed.size() && typed[digits] >= '0' && typed[digits] <= '9') ++digits;
        if (digits == 0 || digits > 3) return std::nullopt;
        fields[index] = ReadDecimal(typed.substr(0, digits));
        if (fields[index] > 255) return std::nullopt;
        typed.remove_prefix(digits);
    }
    if (!typed.empty()) return std::nullopt;
    return fields;
}

std::string ServerAddressRefusal(std::string_view typed) { return std::string(kLanNeedServerAddress).append(typed); }

LanSetValues LanSetValues::Load() {
    const SettingFile settings;
    LanSetValues v;
    v.red = settings.ReadSettingInt(kSection, "bRed", 0);
    v.server = settings.ReadSettingInt(kSection, "bServer", 0);
    v.address = AddressFields(settings.ReadSettingString(kSection, "ServerIP", ""));
    return v;
}

bool LanSetValues::Acceptable() const {
    if (server) return true;
    for (const int field : address)
        if (field < 0 || field > 255) return false;
    return address[0] != 0;
}

std::string LanSetValues::AddressText() const {
    return platform::FormatText("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
}

void LanSetValues::Save() const {
    const SettingFile settings;
    settings.WriteSettingInt(kSection, "bRed", red);
    settings.WriteSettingInt(kSection, "bServer", server);
    if (!server) settings.WriteSettingString(kSection, "ServerIP", AddressText());
}

std::string PublicAddressLine(std::string_view page) {
    std::string joined;
    for (int line = 0; line < kPageLines && !page.empty(); ++line) {
        const auto end = page.find('\n');
        std::string_view text = page.substr(0, end);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        joined.append(text).append("\r\n");
        page = end == std::string_view::npos ? std::string_view() : page.substr(end + 1);
    }
    const auto open = joined.find('[');
    const auto close = joined.find(']');
    const std::size_t start = open == std::string::npos ? 0 : open + 1;
    const std::size_t stop = close == std::string::npos ? joined.size() : close;
    return kPublicAddress + (stop > start ? joined.substr(start, stop - start) : std::string());
}

std::string LocalAddressLine(const std::string& address) {
    return address.empty() ? std::string() : platform::FormatText(kLocalAddress, address.c_str());
}

}  // namespace online
