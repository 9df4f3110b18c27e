#include "book/duplicate_report.h"

#include "book/builder_texts.h"

namespace {

// Paths are the program's GBK bytes and stay bytes here: blobs compare and come back unchanged.
constexpr const char* kCreateTable = "create table dup(file blob primary key, md5 blob);";
constexpr const char* kInsert = "insert or ignore into dup values(?1, ?2);";
// Rows come back in insertion (walking) order within a group, as the rowid grows with each one.
constexpr const char* kSelectDuplicates =
    "select file, md5 from dup where md5 in "
    "(select md5 from dup where md5 <> x'' group by md5 having count(*) > 1) order by md5, rowid;";

void BindBytes(SqliteStatement& statement, int parameter, const std::string& bytes) {
    statement.bindBlob(parameter, bytes.data(), static_cast<int>(bytes.size()));
}

std::string BytesOf(const SqliteQuery& row, int column) {
    const std::vector<unsigned char> bytes = row.getBlobField(column);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

void FileDigests::Open() {
    m_db.openPrivateTemporary();
    m_db.exec(kCreateTable);
    // The rows are only this run's scratch: none of them has to survive a crash.
    m_db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; begin transaction;");
    m_insert.emplace(m_db.prepare(kInsert));
}

void FileDigests::Add(const std::string& gbkPath, const std::string& md5) {
    if (m_failed) return;
    try {
        if (!m_insert) Open();
        m_insert->reset();
        BindBytes(*m_insert, 1, gbkPath);
        BindBytes(*m_insert, 2, md5);
        m_insert->execDML();
    } catch (const SqliteError&) {
        m_failed = true;
    }
}

std::optional<std::vector<FileDigest>> FileDigests::Duplicates(const std::atomic<bool>& stop) {
    std::vector<FileDigest> duplicates;
    if (m_failed) return std::nullopt;
    if (!m_insert) return duplicates;
    SqliteQuery row = m_db.query(kSelectDuplicates);
    for (; !row.eof() && !stop; row.nextRow()) duplicates.push_back({BytesOf(row, 0), BytesOf(row, 1)});
    if (row.failed()) return std::nullopt;
    return duplicates;
}

void FileDigests::Clear() {
    m_insert.reset();
    m_db.close();
    m_failed = false;
}

std::string DuplicateReportText(const std::vector<FileDigest>& duplicates) {
    std::string text = std::string(builder_texts::kDupListHeader) + "\r\n" + builder_texts::kDupListRule + "\r\n";
    for (const FileDigest& file : duplicates) text += file.path + builder_texts::kDupListSeparator + file.md5 + "\r\n";
    return text;
}
