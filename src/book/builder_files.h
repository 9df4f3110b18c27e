#pragma once
// Every file the builder touches besides its SQLite connections: record files, the filter file,
// the run's text reports, and the output's temporary file. Paths are GBK text as the program
// keeps them; the conversion to the system's names happens here and nowhere else in the builder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

std::optional<std::filesystem::path> OsPath(const std::string& gbkPath);
// The path as SQLite opens it (UTF-8); nothing when the GBK text is not valid.
std::optional<std::string> SqlitePath(const std::string& gbkPath);

// A record file's bytes; false when it cannot be read or is too large to be a record.
bool ReadRecordBytes(const std::string& gbkPath, std::string& bytes);
// MD5 of a file as 32 upper-case hex digits, empty when it cannot be read.
std::string FileMd5(const std::string& gbkPath);
// A text file's bytes; nothing when it cannot be opened.
std::optional<std::string> ReadTextFile(const std::string& gbkPath);
// Appends to a file, creating it when missing.
bool AppendToFile(const std::string& gbkPath, std::string_view bytes);

bool FileExists(const std::string& gbkPath);
bool FolderExists(const std::string& gbkPath);
// Removes a file; true when it is gone (or was never there).
bool RemoveFile(const std::string& gbkPath, std::string* error = nullptr);
// Gives gbkFrom the name gbkTo, replacing a regular file there and nothing else.
bool RenameFile(const std::string& gbkFrom, const std::string& gbkTo, std::string* error);
// Writes a file's data through to the disk.
bool SyncFile(const std::string& gbkPath, std::string* error);
bool CreateFolder(const std::string& gbkPath);
// True when both paths name one file (the same file reached by another spelling included).
bool SameFile(const std::string& gbkA, const std::string& gbkB);

// The entries of one folder as GBK names, in byte order of the names: files and folders apart.
// Names that are no GBK text are left out. Folders reached again through a link are left out.
struct FolderListing {
    std::vector<std::string> files;
    std::vector<std::string> folders;
};
FolderListing ListFolder(const std::string& gbkFolder);
// An identity of a folder that is the same however the folder is reached; empty when unknown.
std::string FolderIdentity(const std::string& gbkFolder);

}  // namespace builder
