#include "records/record_file_lists.h"

#include "core/ascii_case.h"

#include <algorithm>
#include <functional>
#include <string>
#include <system_error>

namespace records {

namespace fs = std::filesystem;

namespace {

using NameTest = std::function<bool(const std::string& extension)>;

// Folders reached through a link are not entered: a link back up the tree would never end.
void Collect(const fs::path& folder, const NameTest& wanted, bool withSubFolders, FileListing& listing) {
    std::vector<fs::path> files, subFolders;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        listing.unlistedFolders.push_back(folder);
        return;
    }
    for (const fs::directory_entry& entry : entries) {
        std::error_code entryError;
        if (entry.is_directory(entryError) && !entry.is_symlink(entryError)) {
            subFolders.push_back(entry.path());
        } else if (entry.is_regular_file(entryError) && entry.path().has_extension() &&
                   wanted(LowerAscii(entry.path().extension().string()))) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::sort(subFolders.begin(), subFolders.end());
    listing.files.insert(listing.files.end(), files.begin(), files.end());
    if (!withSubFolders) return;
    for (const fs::path& sub : subFolders) Collect(sub, wanted, withSubFolders, listing);
}

}  // namespace

FileListing FindRecordFiles(const fs::path& folder) {
    FileListing listing;
    Collect(
        folder, [](const std::string& ext) { return ext == ".pgn" || ext == ".mxq"; }, true, listing);
    return listing;
}

FileListing FindConvertibleFiles(const fs::path& folder, std::string_view extension, bool withSubFolders) {
    FileListing listing;
    const std::string wantedExtension = "." + LowerAscii(std::string(extension));
    const bool webPages = wantedExtension.find("htm") != std::string::npos;
    Collect(
        folder,
        [&](const std::string& ext) {
            if (webPages) return ext == ".htm" || ext == ".html" || ext == ".txt";
            return ext == wantedExtension;
        },
        withSubFolders, listing);
    return listing;
}

}  // namespace records
