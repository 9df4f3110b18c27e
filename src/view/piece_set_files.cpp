#include "view/piece_set_files.h"

#include <filesystem>
#include <system_error>

#include "core/ascii_case.h"
#include "platform/file_names.h"

namespace {

constexpr const char* kPieceNames[2][14] = {
    {"bk", "br", "bc", "bh", "be", "bg", "bp", "rk", "rr", "rc", "rh", "re", "rg", "rp"},
    {"bk", "br", "bc", "bn", "bb", "ba", "bp", "rk", "rr", "rc", "rn", "rb", "ra", "rp"},
};

PictureFormat FormatOf(std::string text) {
    text = LowerAscii(std::move(text));
    if (text == "png") return PictureFormat::Png;
    if (text == "bmp") return PictureFormat::Bmp;
    if (text == "gif") return PictureFormat::Gif;
    return PictureFormat::None;
}

PieceSetFiles NameFiles(const std::string& prefix, int variant, PictureFormat format) {
    PieceSetFiles files;
    if (format == PictureFormat::None || variant < 0 || variant > 3) return files;
    files.format = format;
    for (int slot = 0; slot < kPieceSlots; ++slot)
        files.paths[slot] = prefix + PieceSlotName(variant, slot) + PictureExtension(format);
    return files;
}

}  // namespace

std::string PieceSlotName(int variant, int slot) {
    if (variant < 0 || variant > 3 || slot < 0 || slot >= kPieceSlots) return {};
    if (slot == kMarkSlot) return variant % 2 == 0 ? "mm" : "mask";
    return kPieceNames[variant / 2][slot];
}

bool IsUserPieceSetId(int id) { return id >= kFirstUserSetId && id <= kLastUserSetId; }

int NormalizeBuiltinSetId(int id) { return id >= kFirstBuiltinSetId && id <= kLastBuiltinSetId ? id : 32882; }

PieceSetFiles FindFolderSet(const std::string& programFolder, const std::string& folder, std::string extension,
                            const FileExists& exists) {
    extension = LowerAscii(std::move(extension));
    if (extension.size() < 2) return {};
    const std::string prefix = programFolder + "Piece/" + folder + "/";
    // A BMP set that was redrawn as PNG keeps its BMP files beside the new ones.
    if (extension == "bmp" && exists(prefix + "bk.png") && exists(prefix + "rk.png")) extension = "png";
    const std::string dot = "." + extension;
    int variant = -1;
    if (exists(prefix + "bh" + dot))
        variant = exists(prefix + "mm" + dot) ? 0 : exists(prefix + "mask" + dot) ? 1 : -1;
    else if (exists(prefix + "bn" + dot))
        variant = exists(prefix + "mm" + dot) ? 2 : exists(prefix + "mask" + dot) ? 3 : -1;
    return NameFiles(prefix, variant, FormatOf(extension));
}

PieceSetFiles FindBuiltinSet(const std::string& programFolder, int id, const FileExists& exists) {
    switch (NormalizeBuiltinSetId(id)) {
        case kMiddleSetId:
            return FindFolderSet(programFolder, "middle", "png", exists);
        case kLargeSetId:
            return FindFolderSet(programFolder, "large", "png", exists);
        case kSmallSetId:
            return FindFolderSet(programFolder, "small", "bmp", exists);
        default:
            return {};
    }
}

PieceSetFiles ParseUserSetEntry(const std::string& entry) {
    if (entry.size() < 6) return {};
    const std::size_t blank = entry.find(' ');
    if (blank == std::string::npos) return {};
    const std::size_t p = blank + 1;
    if (entry.size() < p + 6) return {};
    const char variant = entry[p + 4];
    if (variant < '0' || variant > '3') return {};
    return NameFiles(entry.substr(p + 6), variant - '0', FormatOf(entry.substr(p, 3)));
}

bool NeedsColourKey(PictureFormat format, bool hasAlpha, int cornerAlpha) {
    if (format != PictureFormat::Png) return true;
    return !hasAlpha || (cornerAlpha > 0 && cornerAlpha < 255);
}

const char* PictureExtension(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            return ".png";
        case PictureFormat::Bmp:
            return ".bmp";
        case PictureFormat::Gif:
            return ".gif";
        case PictureFormat::None:
            break;
    }
    return "";
}

const char* PictureFormatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            return "PNG";
        case PictureFormat::Bmp:
            return "BMP";
        case PictureFormat::Gif:
            return "GIF";
        case PictureFormat::None:
            break;
    }
    return "";
}
