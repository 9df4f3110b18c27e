#include "app/save_paths.h"

#include <algorithm>
#include <initializer_list>

#include "core/records/record.h"

namespace {

// The name's last extension that names a record format decides, as it decides the format read or
// written.
bool NamesOneOf(const std::string& path, std::initializer_list<const char*> extensions) {
    const std::string extension = RecordExtensionOf(path);
    return std::ranges::any_of(extensions, [&](const char* known) { return extension == known; });
}

struct SaveFilter {
    const char* text;
    const char* extension;
};

constexpr SaveFilter kSaveFilters[kSaveFilterCount] = {
    {"Forsyth-Edwards Notation 文件 (*.fen)", "fen"},
    {"Portable Game Notation 文件 (*.pgn)", "pgn"},
    {"ICCS PGN 文件 (*.pgn)", "pgn"},
    {"弈天棋缘 (*.mxq)", "mxq"},
    {"象棋演播室 (*.xqf)", "xqf"},
    {"所有文件 (*.*)", nullptr},
};

const SaveFilter& FilterOf(int entry) { return kSaveFilters[std::clamp(entry, 1, kSaveFilterCount) - 1]; }

}  // namespace

bool NamesReadableRecord(const std::string& path) {
    return NamesOneOf(path, {".fen", ".pgn", ".xqf", ".mxq", ".che", ".chn", ".ccm"});
}

bool NamesWritableRecord(const std::string& path) { return NamesOneOf(path, {".fen", ".pgn", ".xqf", ".mxq"}); }

const char* SaveFilterText(int entry) { return FilterOf(entry).text; }

std::string SaveAsPath(const std::string& chosen, int entry) {
    const char* extension = FilterOf(entry).extension;
    if (!extension) return chosen;
    const std::size_t slash = chosen.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = chosen.rfind('.');
    // A dot that starts the name (".pgn") belongs to the title, as a hidden file's does.
    if (dot == std::string::npos || dot <= nameStart) dot = chosen.size();
    return chosen.substr(0, dot) + "." + extension;
}
