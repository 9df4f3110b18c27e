#pragma once
// The file work of the record tools, in one place: paths back to text for the log, folder trees,
// copies, moves and writes that report failure, and names that never replace an existing file.
// Texts become paths through platform::ToOsPath; files are replaced through
// platform::WriteOsFileSafely.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace records {

// Text (GBK) of a path for the log; a name that is no valid UTF-8 shows its bytes as "?".
std::string TextOfPath(const std::filesystem::path& path);

// Makes the folder with every missing parent; true when it exists afterwards.
bool MakeFolders(const std::filesystem::path& folder);

// The first of `wanted`, "stem (2).ext", "stem (3).ext", ... that names no file yet.
// Each operation below takes its name this way and claims it atomically, so a file that
// appears meanwhile is never replaced. Nothing when the file cannot be made.
std::optional<std::filesystem::path> CopyToFreeName(const std::filesystem::path& from,
                                                    const std::filesystem::path& wanted);
std::optional<std::filesystem::path> MoveToFreeName(const std::filesystem::path& from,
                                                    const std::filesystem::path& wanted);
std::optional<std::filesystem::path> WriteToFreeName(const std::filesystem::path& wanted, std::string_view bytes);
// CopyToFreeName, unless a file of the same bytes already has `wanted` or one of its numbered
// names: that one is answered and nothing is copied.
std::optional<std::filesystem::path> CopyUnlessPresent(const std::filesystem::path& from,
                                                       const std::filesystem::path& wanted);
// The same for bytes to be written: WriteToFreeName unless a file of these bytes is there.
std::optional<std::filesystem::path> WriteUnlessPresent(const std::filesystem::path& wanted, std::string_view bytes);

}  // namespace records
