#include "view/user_piece_sets.h"

#include <charconv>

#include "base/setting_file.h"
#include "platform/format_text.h"

namespace {

std::string EntryKey(int index) { return std::to_string(kFirstUserSetId + index); }

// The naming variant of the folder and its mark file; nothing when the files follow none.
std::optional<std::pair<int, std::string>> FindVariant(const std::string& folder, const std::string& ext,
                                                       const FileExists& exists) {
    int base = 0;
    if (!exists(folder + "bh" + ext)) {
        if (!exists(folder + "bn" + ext)) return std::nullopt;
        base = 2;
    }
    if (exists(folder + "mm" + ext)) return std::pair{base, folder + "mm" + ext};
    if (exists(folder + "mask" + ext)) return std::pair{base + 1, folder + "mask" + ext};
    return std::nullopt;
}

UserPieceSetRow RowOf(const std::string& key, const std::string& value) {
    UserPieceSetRow row{key, value, {}, {}};
    const std::size_t blank = value.find(' ');
    if (blank == std::string::npos) return row;
    row.size = value.substr(0, blank);
    row.format = value.substr(blank + 1, 3);
    if (value.size() > blank + 7) row.folder = value.substr(blank + 7);
    return row;
}

}  // namespace

std::vector<UserPieceSetRow> ReadUserPieceSets(const SettingFile& settings) {
    std::vector<UserPieceSetRow> rows;
    for (int i = 0; i < kUserPieceSetEntries; ++i) {
        const std::string key = EntryKey(i);
        const std::string value = settings.ReadSettingString("Piece", key, "");
        if (!value.empty()) rows.push_back(RowOf(key, value));
    }
    return rows;
}

AddSetResult AddUserPieceSet(const SettingFile& settings, const std::string& chosenFile, PictureFormat format,
                             const PictureSize& pictureSize, const FileExists& exists) {
    const std::string ext = PictureExtension(format);
    const std::size_t slash = chosenFile.rfind('/');
    if (ext.empty() || slash == std::string::npos) return {AddSetOutcome::BadFileNames, {}, {}};
    const std::string folder = chosenFile.substr(0, slash + 1);
    const auto variant = FindVariant(folder, ext, exists);
    if (!variant) return {AddSetOutcome::BadFileNames, {}, {}};
    const auto size = pictureSize(variant->second);
    if (!size) return {AddSetOutcome::Unreadable, {}, {}};
    if (size->first != size->second) return {AddSetOutcome::NotSquare, {}, {}};
    const std::string value = platform::FormatText("%d*%d %s|%d|%s", size->first, size->second,
                                                   PictureFormatName(format), variant->first, folder.c_str());
    for (int i = 0; i < kUserPieceSetEntries; ++i) {
        const std::string key = EntryKey(i);
        if (!settings.ReadSettingString("Piece", key, "").empty()) continue;
        settings.WriteSettingString("Piece", key, value);
        return {AddSetOutcome::Added, key, value};
    }
    return {AddSetOutcome::Full, {}, value};
}

bool RemoveUserPieceSet(const SettingFile& settings, const std::string& key) {
    int id = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
    if (error != std::errc{} || end != key.data() + key.size() || !IsUserPieceSetId(id)) return false;
    settings.WriteSettingString("Piece", key, "");
    if (settings.ReadSettingInt("Image", "PieceImageIndex", kDefaultPieceSetId) == id)
        settings.WriteSettingInt("Image", "PieceImageIndex", kDefaultPieceSetId);
    return true;
}

std::string AddSetMessage(AddSetOutcome outcome) {
    switch (outcome) {
        case AddSetOutcome::Added:
            return {};
        case AddSetOutcome::BadFileNames:
            return "出错了,请检查棋子文件名是否标准!";
        case AddSetOutcome::NotSquare:
            return "出错了,请检查棋子尺寸(宽度和高度)是否相同!";
        case AddSetOutcome::Unreadable:
            return "出错了,无法读取棋子图片!";
        case AddSetOutcome::Full:
            return "超出最大设置数目,请先移除其它不常用棋子类型!";
    }
    return {};
}
