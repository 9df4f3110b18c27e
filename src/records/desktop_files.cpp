#include "records/desktop_files.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <vector>

#include "base/markup_escape.h"
#include "platform/codepage.h"

namespace records {

namespace {

constexpr char kReservedInExec[] = " \t\n\"'\\><~|&;$*?#()`";

int TypeIndex(std::string_view mimeType) {
    for (int i = 0; i < kRecordFileTypeCount; ++i)
        if (kRecordFileTypes[i].mimeType == mimeType) return i;
    return -1;
}

std::vector<std::string> SplitList(std::string_view value) {
    std::vector<std::string> items;
    std::string item;
    std::istringstream in{std::string(value)};
    while (std::getline(in, item, ';'))
        if (!item.empty()) items.push_back(item);
    return items;
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string value;
    for (const std::string& item : items) value += item + ";";
    return value;
}

bool IsSectionHeader(const std::string& line) { return !line.empty() && line[0] == '['; }

// Sets the program first for each chosen type and takes it out of every other entry of one
// section; entries left with no program go, everything else stays as it was.
void EditSection(std::vector<std::string>& lines, const std::string& section, const AssociationChoices& choices) {
    const std::string header = "[" + section + "]";
    size_t start = std::find(lines.begin(), lines.end(), header) - lines.begin();
    const bool anyChosen = std::find(choices.begin(), choices.end(), true) != choices.end();
    if (start == lines.size() && !anyChosen) return;
    if (start == lines.size()) {
        if (!lines.empty() && !lines.back().empty()) lines.push_back("");
        lines.push_back(header);
        start = lines.size() - 1;
    }
    size_t end = start + 1;
    while (end < lines.size() && !IsSectionHeader(lines[end])) ++end;

    std::vector<std::string> kept;
    std::array<bool, kRecordFileTypeCount> placed{};
    for (size_t i = start + 1; i < end; ++i) {
        const std::string& line = lines[i];
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            kept.push_back(line);
            continue;
        }
        const std::string key = line.substr(0, equals);
        std::vector<std::string> apps = SplitList(std::string_view(line).substr(equals + 1));
        std::erase(apps, std::string(kDesktopFileName));
        const int type = TypeIndex(key);
        if (type >= 0 && choices[type]) {
            apps.insert(apps.begin(), kDesktopFileName);
            placed[type] = true;
        }
        if (!apps.empty()) kept.push_back(key + "=" + JoinList(apps));
    }
    size_t insertAt = kept.size();
    while (insertAt > 0 && kept[insertAt - 1].empty()) --insertAt;
    for (int type = 0; type < kRecordFileTypeCount; ++type)
        if (choices[type] && !placed[type])
            kept.insert(kept.begin() + static_cast<long>(insertAt++),
                        std::string(kRecordFileTypes[type].mimeType) + "=" + kDesktopFileName + ";");
    lines.erase(lines.begin() + static_cast<long>(start + 1), lines.begin() + static_cast<long>(end));
    lines.insert(lines.begin() + static_cast<long>(start + 1), kept.begin(), kept.end());
}

}  // namespace

std::optional<std::string> DesktopExecValue(const std::filesystem::path& program) {
    const std::string path = program.string();
    if (!platform::Utf8ToGbk(path)) return std::nullopt;
    std::string argument;
    if (path.find_first_of(kReservedInExec) == std::string::npos) {
        argument = path;
    } else {
        argument = "\"";
        for (char c : path) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
            argument += c;
        }
        argument += "\"";
    }
    // The value is itself a string of the entry format, whose escapes come on top: a backslash
    // doubles, and "%" is a field code unless doubled.
    std::string value;
    for (char c : argument) {
        if (c == '\\') value += '\\';
        if (c == '%') value += '%';
        value += c;
    }
    return value + " %f";
}

std::string DesktopEntryText(const std::string& execValue, const AssociationChoices& choices) {
    std::string types;
    for (int i = 0; i < kRecordFileTypeCount; ++i)
        if (choices[i]) types += std::string(kRecordFileTypes[i].mimeType) + ";";
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Qorvel\n"
        "GenericName=Xiangqi\n"
        "Comment=Play, analyse and keep Chinese chess games\n"
        "Exec=" +
        execValue +
        "\n"
        "Terminal=false\n"
        "Categories=Game;BoardGame;\n";
    if (!types.empty()) text += "MimeType=" + types + "\n";
    return text;
}

std::string MimePackageText(const AssociationChoices& choices) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (int i = 0; i < kRecordFileTypeCount; ++i) {
        if (!choices[i]) continue;
        const RecordFileType& type = kRecordFileTypes[i];
        const std::string comment = platform::GbkToUtf8(type.description).value_or(type.extension + 1);
        text += std::string("  <mime-type type=\"") + type.mimeType + "\">\n";
        text += "    <comment>" + MarkupEscaped(comment) + "</comment>\n";
        if (type.text) text += "    <sub-class-of type=\"text/plain\"/>\n";
        // Above the usual weight: chess has a type for "*.pgn" too, and the user asked for these
        // files to be xiangqi records.
        text += std::string("    <glob pattern=\"*") + type.extension + "\" weight=\"60\"/>\n";
        text += "  </mime-type>\n";
    }
    text += "</mime-info>\n";
    return text;
}

std::string EditedMimeAppsList(std::string_view list, const AssociationChoices& choices) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(list)};
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    EditSection(lines, "Default Applications", choices);
    EditSection(lines, "Added Associations", choices);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace records
