#include "book/record_walk.h"

#include <set>

#include "book/builder_files.h"

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

void Walk(const std::string& folder, bool subFolders, const std::atomic<bool>& stop, std::set<std::string>& seen,
          std::vector<std::string>& files) {
    // A link back to a folder already walked would otherwise walk it forever.
    const std::string identity = builder::FolderIdentity(folder);
    if (identity.empty() || !seen.insert(identity).second) return;
    const builder::FolderListing listing = builder::ListFolder(folder);
    for (const std::string& name : listing.files) {
        if (stop) return;
        if (IsBuilderRecordFile(name)) files.push_back(folder + name);
    }
    if (!subFolders) return;
    for (const std::string& name : listing.folders) {
        if (stop) return;
        Walk(WithSlash(folder + name), subFolders, stop, seen, files);
    }
}

}  // namespace

bool IsBuilderRecordFile(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot);
    return EqualsIgnoringCase(extension, ".pgn") || EqualsIgnoringCase(extension, ".mxq") ||
           EqualsIgnoringCase(extension, ".xqf");
}

std::vector<std::string> CollectRecordFiles(const std::string& gbkFolder, bool subFolders,
                                            const std::atomic<bool>& stop) {
    std::vector<std::string> files;
    std::set<std::string> seen;
    Walk(WithSlash(gbkFolder), subFolders, stop, seen, files);
    return files;
}
