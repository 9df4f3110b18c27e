#pragma once
// What only the platform knows and the user supplies: the substitution table of the line form,
// the client identification line and the host names of the platform's two servers. They are
// read from "ytclient.dat" in the program folder, a text file of thirteen lines:
//   1      the client identification text (13 characters, sent followed by CR LF)
//   2      host name of the platform's game server (also the YTServer default)
//   3      host name of the alternative match server
//   4-13   the ten rows of the substitution table, 89 printable characters each
// Lines end in LF or CR LF; nothing else is trimmed, since blanks are characters of the rows.
#include <optional>
#include <string>

#include "online/line_scrambler.h"

namespace online {

inline constexpr const char* kClientDataFile = "ytclient.dat";
inline constexpr std::size_t kClientIdLength = 13;

struct PlatformClientData {
    std::string clientId;  // the 13 characters, without CR LF
    std::string gameServer;
    std::string matchServer;
    SubstitutionTable table;

    // The identification line as the platform expects it: the text and CR LF, 15 bytes.
    std::string ClientIdLine() const { return clientId + "\r\n"; }
};

// The data of the file at gbkPath; nothing, with the reason in *error, when the file is missing
// or a line does not have its shape.
std::optional<PlatformClientData> LoadPlatformClientData(const std::string& gbkPath, std::string* error);

// The same from the file's text.
std::optional<PlatformClientData> ParsePlatformClientData(const std::string& text, std::string* error);

}  // namespace online
