#pragma once
// Which files make a piece set: the built-in sets by command id, the user's sets by their
// "Piece" entry, the four naming variants of a set folder, and the colour-key rule a loaded
// picture follows. The widget decodes the files this names.

#include <array>
#include <functional>
#include <string>

#include "platform/command_ids.h"
#include "platform/file_names.h"

constexpr int kPieceSlots = 15;  // 14 pieces in the view's slot order, then the selection mark
constexpr int kMarkSlot = 14;

constexpr int kFirstBuiltinSetId = 32880, kLastBuiltinSetId = 32886;
constexpr int kMiddleSetId = platform::ID_PIECES_MIDDLE, kLargeSetId = platform::ID_PIECES_LARGE,
              kSmallSetId = platform::ID_PIECES_SMALL;
constexpr int kFirstUserSetId = 45000, kLastUserSetId = 45100;
constexpr int kDefaultPieceSetId = kSmallSetId;

enum class PictureFormat { None, Png, Bmp, Gif };
// ".png", ".bmp" or ".gif"; empty for None.
const char* PictureExtension(PictureFormat format);
// "PNG", "BMP" or "GIF" (the name picture readers and the settings use); empty for None.
const char* PictureFormatName(PictureFormat format);

// The set the view loads. Without files the view uses its built-in pictures.
struct PieceSetFiles {
    PictureFormat format = PictureFormat::None;
    std::array<std::string, kPieceSlots> paths;  // GBK
    bool HasFiles() const { return format != PictureFormat::None; }
};

// The slot's file name (without extension) in a naming variant 0..3; empty outside them.
std::string PieceSlotName(int variant, int slot);

bool IsUserPieceSetId(int id);
// A built-in id outside its range becomes the range's fallback id.
int NormalizeBuiltinSetId(int id);

using FileExists = std::function<bool(const std::string& gbkPath)>;

// The files of a set folder under "Piece/" of the program folder, found from which files exist.
PieceSetFiles FindFolderSet(const std::string& programFolder, const std::string& folder, std::string extension,
                            const FileExists& exists = platform::IsRegularFile);
// The folder set of a built-in command id (the id normalized first); ids that name no folder give
// no files.
PieceSetFiles FindBuiltinSet(const std::string& programFolder, int id,
                             const FileExists& exists = platform::IsRegularFile);
// The files of a user set's entry "W*H FMT|V|FOLDER"; the folder text ends with its separator.
PieceSetFiles ParseUserSetEntry(const std::string& entry);

// Whether a loaded picture is keyed by the colour of its key pixel: BMP and GIF always, PNG only
// without alpha or when its corner pixel is partly transparent.
bool NeedsColourKey(PictureFormat format, bool hasAlpha, int cornerAlpha);
// The key pixel: (2,2) for a piece, the centre for the mark.
inline std::pair<int, int> KeyPixel(int slot, int width, int height) {
    return slot == kMarkSlot ? std::pair{width / 2, height / 2} : std::pair{2, 2};
}
