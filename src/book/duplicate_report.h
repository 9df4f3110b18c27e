#pragma once
// The builder's report of record files with identical bytes.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/sqlite_db.h"

// A record file met by a reading pass and the MD5 of its bytes (empty when it could not be read).
struct FileDigest {
    std::string path;  // GBK
    std::string md5;
};

// Every record file a run's reading passes meet, with its MD5. They wait for the report in a
// private temporary database rather than in memory: a run over any number of files holds only
// that database's page cache. A digest that cannot be stored drops the report, not the run.
class FileDigests {
public:
    // A path met twice is kept once, as first met.
    void Add(const std::string& gbkPath, const std::string& md5);
    // The files whose MD5 another file shares, grouped by MD5 in ascending order and in walking
    // order within a group; unreadable files have no MD5 and are never listed. Nothing when the
    // digests could not all be kept. A stop ends the list early.
    std::optional<std::vector<FileDigest>> Duplicates(const std::atomic<bool>& stop);
    // Forgets every digest.
    void Clear();

private:
    void Open();

    SqliteDb m_db;
    std::optional<SqliteStatement> m_insert;
    bool m_failed = false;
};

// The report's text: a header line, a rule, then "path------MD5" for each duplicate (GBK, CR LF).
std::string DuplicateReportText(const std::vector<FileDigest>& duplicates);
