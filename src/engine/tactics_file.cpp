#include "engine/tactics_file.h"

#include "platform/file_names.h"
#include "platform/safe_file_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

void TacticsTable::clearRows() {
    engine.fill(-1);
    startMinute.fill(-1);
    endMinute.fill(-1);
}

const std::string& TacticsTemplate() {
    // GBK text: how to fill the table in, as comments, then a disabled table with two rows.
    static const std::string text = std::string(
        "##"
        "Qorvel\xDE\xC4\xCC\xEC\xB9\xD2\xBB\xFA\xD7\xD4\xB6\xAF\xC7\xD0\xBB\xBB\xD2\xFD\xC7\xE6\xC5\xE4\xD6\xC3\xCE\xC4"
        "\xBC\xFE\xA3\xAC\xC9\xE8\xD6\xC3\xB7\xBD\xCA\xBD\xCE\xAA\xA3\xBA\n##"
        "\xC3\xBF\xD0\xD0\xD2\xBB\xB8\xF6\xD2\xFD\xC7\xE6\xCC\xF5\xBC\xFE\xA3\xAC\xD7\xEE\xB6\xE0"
        "32\xD0\xD0\xA3\xAC\xC6\xF0\xD6\xB9\xCA\xB1\xBC\xE4\xA3\xA8\xB5\xA5\xCE\xBB\xA3\xBA\xB7\xD6\xD6\xD3\xA3\xA9\xD2"
        "\xC0\xB4\xCE\xB5\xDD\xD4\xF6\n"
        "##\xB8\xF1\xCA\xBD\xA3\xBA\xCA\xC7\xB7\xF1\xC6\xF4\xD3\xC3\xA3\xA8"
        "0-\xB2\xBB\xC6\xF4\xD3\xC3\xA3\xAC"
        "1-"
        "\xC6\xF4\xD3\xC3\xA3\xA9\xA3\xAC\xD0\xDE\xB8\xC4\xBA\xF3\xD6\xD8\xC6\xF4Qorvel\xBC\xB4\xBF\xC9\xC9\xFA\xD0\xA7"
        "\n"
        "##"
        "\xB8\xF1\xCA\xBD\xA3\xBA\xD2\xFD\xC7\xE6\xB1\xE0\xBA\xC5\xA3\xA8\xD3\xEB\xD2\xFD\xC7\xE6\xB9\xDC\xC0\xED\xC6"
        "\xF7\xD6\xD0\xCB\xB3\xD0\xF2\xB6\xD4\xD3\xA6\xA3\xAC\xB5\xDA\xD2\xBB\xB8\xF6\xCE\xAA"
        "0\xA3\xA9 \xBF\xAA\xCA\xBC\xCA\xB1\xBC\xE4 \xBD\xE1\xCA\xF8\xCA\xB1\xBC\xE4\n"
        "0\n"
        "0 0 15\n"
        "1 15 25\n");
    return text;
}

TacticsTable LoadTacticsFile(const std::string& path) {
    TacticsTable table;
    const std::optional<std::filesystem::path> file = platform::ToOsPath(path);
    if (!file) return table;
    std::error_code error;
    if (!std::filesystem::exists(*file, error)) platform::WriteOsFileSafely(*file, TacticsTemplate());
    std::ifstream in(*file, std::ios::binary);
    if (!in) return table;

    bool haveSwitch = false;
    int rows = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        if (line.find('#') != std::string::npos) continue;
        if (!haveSwitch) {
            haveSwitch = true;
            if (std::sscanf(line.c_str(), "%d", &table.enabled) != 1) table.enabled = 0;
            if (table.enabled != 1) break;
            continue;
        }
        if (rows == TacticsTable::kRows) break;
        int index = 0, start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%d %d %d", &index, &start, &end) != 3) break;
        // The index names an engine-list entry: keep it inside the list.
        table.engine[rows] = std::clamp(index, 0, 63);
        table.startMinute[rows] = start;
        table.endMinute[rows] = end;
        ++rows;
    }
    return table;
}
