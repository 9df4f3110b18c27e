#pragma once
// The file work of the record tools, in one place: folder texts (GBK) to paths, folder trees,
// copies, moves and writes that report failure, and names that never replace an existing file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace records {

// Path of a folder or file text (GBK); nothing when the text holds no valid GBK.
std::optional<std::filesystem::path> PathOfText(std::string_view gbk);
// Text (GBK) of a path for the log; a name that is no valid UTF-8 shows its bytes as "?".
std::string TextOfPath(const std::filesystem::path& path);

// Makes the folder with every missing parent; true when it exists afterwards.
bool MakeFolders(const std::filesystem::path& folder);

// Copies, replacing a file of that name.
bool CopyReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// The first of `wanted`, "stem (2).ext", "stem (3).ext", ... that names no file yet.
// Each operation below takes its name this way and claims it atomically, so a file that
// appears meanwhile is never replaced. Nothing when the file cannot be made.
std::optional<std::filesystem::path> CopyToFreeName(const std::filesystem::path& from,
                                                    const std::filesystem::path& wanted);
std::optional<std::filesystem::path> MoveToFreeName(const std::filesystem::path& from,
                                                    const std::filesystem::path& wanted);
std::optional<std::filesystem::path> WriteToFreeName(const std::filesystem::path& wanted, std::string_view bytes);

// Writes the whole file beside its place and renames it over, so a failure never leaves half a
// file; replaces an existing file of that name.
bool WriteFileSafely(const std::filesystem::path& path, std::string_view bytes);

}  // namespace records
