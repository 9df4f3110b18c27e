#pragma once
// The texts the desktop reads for the association: the program's desktop entry, the MIME
// package that names the record types, and the user's default-application list.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "records/association_types.h"

namespace records {

inline constexpr char kDesktopFileName[] = "qorvel.desktop";
inline constexpr char kMimePackageName[] = "qorvel.xml";

// The Exec value that starts `program` with one file: the path as one argument (quoted and
// escaped when it holds a character the desktop entry format reserves), then "%f". Nothing when
// the path is not valid UTF-8.
std::optional<std::string> DesktopExecValue(const std::filesystem::path& program);

// The desktop entry of the program for the chosen types (UTF-8).
std::string DesktopEntryText(const std::string& execValue, const AssociationChoices& choices);

// The MIME package with one type for each chosen record type (UTF-8 XML).
std::string MimePackageText(const AssociationChoices& choices);

// The default-application list with the program made the default of each chosen type; for the
// other types only the program's own entries are taken out, so another program's stay.
std::string EditedMimeAppsList(std::string_view list, const AssociationChoices& choices);

}  // namespace records
