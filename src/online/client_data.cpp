#include "online/client_data.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/file_names.h"

namespace online {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool Printable(const std::string& text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

std::optional<PlatformClientData> Refuse(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return std::nullopt;
}

}  // namespace

std::optional<PlatformClientData> ParsePlatformClientData(const std::string& text, std::string* error) {
    const std::vector<std::string> lines = Lines(text);
    if (lines.size() < 13) return Refuse(error, "fewer than 13 lines");
    PlatformClientData data;
    data.clientId = lines[0];
    if (data.clientId.size() != kClientIdLength || !Printable(data.clientId)) {
        return Refuse(error, "line 1 is not 13 printable characters");
    }
    data.gameServer = lines[1];
    data.matchServer = lines[2];
    if (data.gameServer.empty() || data.matchServer.empty() || !Printable(data.gameServer) ||
        !Printable(data.matchServer)) {
        return Refuse(error, "lines 2 and 3 must name the two servers");
    }
    for (std::size_t row = 0; row < data.table.rows.size(); ++row) {
        const std::string& line = lines[3 + row];
        if (line.size() != SubstitutionTable::kRowLength || !Printable(line)) {
            return Refuse(error, "line " + std::to_string(4 + row) + " is not 89 printable characters");
        }
        line.copy(data.table.rows[row].data(), line.size());
    }
    return data;
}

std::optional<PlatformClientData> LoadPlatformClientData(const std::string& gbkPath, std::string* error) {
    const auto path = platform::ToOsPath(gbkPath);
    if (!path) return Refuse(error, "the path is not GBK text");
    std::ifstream file(*path, std::ios::binary);
    if (!file) return Refuse(error, "cannot open " + gbkPath);
    std::ostringstream text;
    text << file.rdbuf();
    return ParsePlatformClientData(text.str(), error);
}

}  // namespace online
