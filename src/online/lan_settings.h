#pragma once
// The LAN settings dialog's values ([LanSet]) and the texts it shows about this computer's
// addresses.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace online {

struct LanSetValues {
    int server = 0;                // bServer
    int red = 0;                   // bRed
    std::array<int, 4> address{};  // ServerIP's four fields; all 0 when unset

    static LanSetValues Load();
    // Writes bRed and bServer, and ServerIP for a client (a server keeps the stored one).
    void Save() const;
    // A client needs a server address whose first field is not 0 (and whose fields are bytes).
    bool Acceptable() const;
    std::string AddressText() const;
};

// The fields of a dotted address ("%d.%d.%d.%d"); fields that are missing stay 0.
std::array<int, 4> AddressFields(std::string_view dotted);
// The fields of an address as the user typed it: four groups of one to three digits, each a
// byte, blanks around it ignored; nullopt for anything else.
std::optional<std::array<int, 4>> TypedAddressFields(std::string_view typed);
// The refusal of a client's server address, naming the address typed when there is one.
std::string ServerAddressRefusal(std::string_view typed);

// The public address line: "外网IP： " and the text between the first "[" and the first "]" of
// the lookup page (at most its first 20 lines).
std::string PublicAddressLine(std::string_view page);
// "内网IP： %s" with the address; empty when there is none.
std::string LocalAddressLine(const std::string& address);

// 客户端必须输入服务器有效IP地址！
extern const char* const kLanNeedServerAddress;

}  // namespace online
