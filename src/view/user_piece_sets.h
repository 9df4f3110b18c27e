#pragma once
// The user's own piece sets, kept as ten entries of section "Piece" ("45000" to "45009", an empty
// value a free entry): the rows the manager shows, the check of a chosen folder (its naming
// variant, a square mark picture) and the entry written for it, and removal, which sends the
// stored choice back to the small built-in set when it named the removed set.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "view/piece_set_files.h"

class SettingFile;

constexpr int kUserPieceSetEntries = 10;

// One filled entry as the manager's grid shows it.
struct UserPieceSetRow {
    std::string key;     // "45003"
    std::string size;    // the value up to its first blank: "42*42"
    std::string format;  // the three characters after the blank: "PNG"
    std::string folder;  // from the seventh character after the blank on
};

// The filled entries in key order.
std::vector<UserPieceSetRow> ReadUserPieceSets(const SettingFile& settings);

enum class AddSetOutcome { Added, BadFileNames, NotSquare, Unreadable, Full };

// The width and height of a picture file; nothing when it cannot be read as a picture.
using PictureSize = std::function<std::optional<std::pair<int, int>>(const std::string& gbkPath)>;

struct AddSetResult {
    AddSetOutcome outcome = AddSetOutcome::BadFileNames;
    std::string key;    // the entry written (Added)
    std::string value;  // "%d*%d %s|%d|%s"
};

// Adds the folder of a chosen file (its path up to and including the last '/') as a user set in
// the picture format of the file dialog's filter (Png, Bmp or Gif); the first free entry takes it.
AddSetResult AddUserPieceSet(const SettingFile& settings, const std::string& chosenFile, PictureFormat format,
                             const PictureSize& pictureSize, const FileExists& exists = platform::IsRegularFile);

// Empties the entry; a stored choice ("Image" "PieceImageIndex") of that set becomes the small
// built-in set. False when the key names no user entry.
bool RemoveUserPieceSet(const SettingFile& settings, const std::string& key);

// The message box text of a refused folder (GBK); empty for Added.
std::string AddSetMessage(AddSetOutcome outcome);
