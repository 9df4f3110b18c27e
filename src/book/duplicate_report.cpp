#include "book/duplicate_report.h"

#include <algorithm>
#include <map>
#include <set>

#include "book/builder_texts.h"

std::vector<FileDigest> FindDuplicates(const std::vector<FileDigest>& digests, const std::atomic<bool>& stop) {
    std::map<std::string, std::vector<const FileDigest*>> byMd5;
    std::set<std::string> paths;
    for (const FileDigest& digest : digests) {
        if (stop) break;
        if (digest.md5.empty() || !paths.insert(digest.path).second) continue;
        byMd5[digest.md5].push_back(&digest);
    }
    std::vector<FileDigest> duplicates;
    for (const auto& [md5, files] : byMd5)
        if (files.size() > 1)
            for (const FileDigest* file : files) duplicates.push_back(*file);
    return duplicates;
}

std::string DuplicateReportText(const std::vector<FileDigest>& duplicates) {
    std::string text = std::string(builder_texts::kDupListHeader) + "\r\n" + builder_texts::kDupListRule + "\r\n";
    for (const FileDigest& file : duplicates) text += file.path + builder_texts::kDupListSeparator + file.md5 + "\r\n";
    return text;
}
