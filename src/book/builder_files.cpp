#include "book/builder_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "base/md5.h"
#include "core/records/record_file.h"
#include "platform/codepage.h"
#include "platform/file_names.h"
#include "platform/file_replacement.h"
#include "platform/positioned_file.h"

namespace builder {

namespace fs = std::filesystem;

std::optional<fs::path> OsPath(const std::string& gbkPath) { return platform::ToOsPath(gbkPath); }

std::optional<std::string> SqlitePath(const std::string& gbkPath) { return platform::GbkToUtf8(gbkPath); }

// The record reader takes the GBK path itself: a path turned to the system's form first would be
// turned again, and every file whose name holds a Chinese character would read as missing.
bool ReadRecordBytes(const std::string& gbkPath, std::string& bytes) { return records::ReadWholeFile(gbkPath, bytes); }

std::string FileMd5(const std::string& gbkPath) {
    const std::optional<fs::path> path = OsPath(gbkPath);
    if (!path) return {};
    return GetFileMD5(std::fopen(path->c_str(), "rb"));
}

std::optional<std::string> ReadTextFile(const std::string& gbkPath) {
    const std::optional<fs::path> path = OsPath(gbkPath);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool AppendToFile(const std::string& gbkPath, std::string_view bytes) {
    const std::optional<fs::path> path = OsPath(gbkPath);
    if (!path) return false;
    std::ofstream out(*path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

bool FileExists(const std::string& gbkPath) {
    const std::optional<fs::path> path = OsPath(gbkPath);
    std::error_code error;
    return path && fs::exists(fs::symlink_status(*path, error));
}

bool FolderExists(const std::string& gbkPath) {
    std::error_code error;
    const std::optional<fs::path> path = OsPath(gbkPath);
    return path && fs::is_directory(*path, error);
}

bool RemoveFile(const std::string& gbkPath, std::string* errorText) {
    const std::optional<fs::path> path = OsPath(gbkPath);
    if (!path) return false;
    std::error_code error;
    fs::remove(*path, error);
    if (error && errorText) *errorText = error.message();
    return !error;
}

bool RenameFile(const std::string& gbkFrom, const std::string& gbkTo, std::string* errorText) {
    const std::optional<fs::path> from = OsPath(gbkFrom), to = OsPath(gbkTo);
    if (!from || !to) {
        *errorText = "invalid file name";
        return false;
    }
    return platform::ReplaceByRename(*from, *to, errorText);
}

bool SyncFile(const std::string& gbkPath, std::string* errorText) {
    const std::optional<fs::path> path = OsPath(gbkPath);
    if (!path) return false;
    platform::PositionedFile file;
    int error = file.open(path->string(), platform::FileAccess::ReadWrite);
    if (error == 0) error = file.sync();
    if (error != 0) *errorText = platform::systemErrorText(error);
    return error == 0;
}

bool CreateFolder(const std::string& gbkPath) {
    const std::optional<fs::path> path = OsPath(gbkPath);
    std::error_code error;
    return path && (fs::create_directories(*path, error) || fs::is_directory(*path, error));
}

bool SameFile(const std::string& gbkA, const std::string& gbkB) {
    if (gbkA == gbkB) return true;
    const std::optional<fs::path> a = OsPath(gbkA), b = OsPath(gbkB);
    std::error_code error;
    return a && b && fs::equivalent(*a, *b, error);
}

std::string FolderIdentity(const std::string& gbkFolder) {
    const std::optional<fs::path> path = OsPath(gbkFolder);
    if (!path) return {};
    std::error_code error;
    const fs::path canonical = fs::canonical(*path, error);
    return error ? std::string() : canonical.string();
}

FolderListing ListFolder(const std::string& gbkFolder) {
    FolderListing listing;
    const std::optional<fs::path> folder = OsPath(gbkFolder);
    if (!folder) return listing;
    std::error_code error;
    for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
        const std::optional<std::string> name = platform::FromOsPath(it->path().filename());
        if (!name) continue;
        std::error_code typeError;
        if (it->is_directory(typeError))
            listing.folders.push_back(*name);
        else if (it->is_regular_file(typeError))
            listing.files.push_back(*name);
    }
    std::sort(listing.files.begin(), listing.files.end());
    std::sort(listing.folders.begin(), listing.folders.end());
    return listing;
}

}  // namespace builder
