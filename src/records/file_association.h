#pragma once
// The record file types associated with the program on the user's desktop: a desktop entry for
// the program and a MIME package for the chosen types in the user's data folder, the program as
// their default in the user's list, and the desktop's caches refreshed. Types not chosen lose
// only the program's own entries; another program's association stays.
#include <filesystem>
#include <string>

#include "records/association_types.h"

namespace records {

struct AssociationPlaces {
    std::filesystem::path dataHome;    // $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path configHome;  // $XDG_CONFIG_HOME, else ~/.config
};

AssociationPlaces UserAssociationPlaces();

struct AssociationResult {
    bool ok = true;
    std::string error;  // GBK message when a file could not be written
};

AssociationResult ApplyFileAssociations(const AssociationChoices& choices, const std::filesystem::path& program,
                                        const AssociationPlaces& places);

}  // namespace records
