#pragma once
// The record files below a folder: its own files first, then each sub-folder in turn, depth
// first. Names are taken in byte order in each folder, so a run lists the same tree the same
// way every time.
#include <filesystem>
#include <string_view>
#include <vector>

namespace records {

struct FileListing {
    std::vector<std::filesystem::path> files;
    std::vector<std::filesystem::path> unlistedFolders;  // folders that could not be read
};

// Files named *.pgn or *.mxq (any case), through the whole tree (the sorter's input).
FileListing FindRecordFiles(const std::filesystem::path& folder);

// Files whose extension is "." + `extension` (any case); for "htm", web pages and text files
// (.htm, .html, .txt). Sub-folders only when asked (the converter's input).
FileListing FindConvertibleFiles(const std::filesystem::path& folder, std::string_view extension, bool withSubFolders);

}  // namespace records
