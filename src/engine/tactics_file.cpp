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
        "##Qorvel弈天挂机自动切换引擎配置文件，设置方式为：\n##每行一个引擎条件，最多32行，起止时间（单位：分钟）依"
        "次递增\n"
        "##格式：是否启用（0-不启用，1-启用），修改后重启Qorvel即可生效\n"
        "##格式：引擎编号（与引擎管理器中顺序对应，第一个为0） 开始时间 结束时间\n"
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
