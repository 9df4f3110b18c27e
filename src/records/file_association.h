#pragma once
// The record file types associated with the program on the user's desktop: a desktop entry for
// the program and a MIME package for the chosen types in the user's data folder, the program as
// their default in the user's list, each type's own icon in the user's icon theme, and the
// desktop's caches refreshed. Types not chosen lose
// only the program's own entries; another program's association stays.
#include <filesystem>
#include <string>

#include "records/association_types.h"

namespace records {

struct AssociationPlaces {
    std::filesystem::path dataHome;    // $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path configHome;  // $XDG_CONFIG_HOME, else ~/.config
    // The program's pictures of the types ("<extension>.png", res/filetypes); empty: none.
    std::filesystem::path typeIcons{};
};

// Where the desktop looks for the icon of a chosen type: the MIME type's icon name (its "/" as
// "-") in the user's hicolor theme.
std::filesystem::path TypeIconFile(const std::filesystem::path& dataHome, const RecordFileType& type);

AssociationPlaces UserAssociationPlaces();

struct AssociationResult {
    bool ok = true;
    std::string error;  // GBK message when a file could not be written
};

AssociationResult ApplyFileAssociations(const AssociationChoices& choices, const std::filesystem::path& program,
                                        const AssociationPlaces& places);

}  // namespace records
