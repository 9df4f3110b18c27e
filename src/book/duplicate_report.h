#pragma once
// The builder's report of record files with identical bytes.
#include <atomic>
#include <string>
#include <utility>
#include <vector>

// A record file met by a reading pass and the MD5 of its bytes (empty when it could not be read).
struct FileDigest {
    std::string path;  // GBK
    std::string md5;
};

// The files whose MD5 another file shares, grouped by MD5 in ascending order and in walking order
// within a group. A path met twice counts once; unreadable files have no MD5 and are never listed.
std::vector<FileDigest> FindDuplicates(const std::vector<FileDigest>& digests, const std::atomic<bool>& stop);

// The report's text: a header line, a rule, then "path------MD5" for each duplicate (GBK, CR LF).
std::string DuplicateReportText(const std::vector<FileDigest>& duplicates);
