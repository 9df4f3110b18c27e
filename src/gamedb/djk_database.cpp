#include "gamedb/djk_database.h"

#include "base/program_folder.h"

namespace {

// SQLite maps at most this much by default on 64-bit systems.
constexpr long long kMappedBytes = 0x7fff0000;

}  // namespace

int CDjkDatabase::Open(const std::string& gbkName) {
    Close();
    m_path = gbkName;
    const std::string resolved = gbkName.find('/') == std::string::npos ? ProgramFolder() + gbkName : gbkName;
    try {
        m_db.open(resolved, false);
    } catch (const SqliteError&) {
        return 0;
    }
    // Another connection (the builder's) may hold the file's lock for a while.
    m_db.setBusyTimeout(SqliteDb::kDefaultBusyTimeoutMs);
    // A position query reads one page of the position table per game that passed through the
    // position, scattered over the whole file: mapped pages spare a read call and a copy each.
    // A setting of this connection only (nothing is written into the file); without it the query
    // just reads.
    m_db.execScalar("pragma mmap_size=" + std::to_string(kMappedBytes) + ";");
    return m_db.execScalar("select count(*) from sqlite_master where type='table' and name='djkbk';") > 0 ? 1 : 0;
}

void CDjkDatabase::Close() {
    m_db.close();
    m_path.clear();
}
