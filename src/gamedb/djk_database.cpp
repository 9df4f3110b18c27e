#include "gamedb/djk_database.h"

#include "base/program_folder.h"
#include "platform/timings.h"

namespace {

// The rows read ahead for the last database opened, in the program folder.
constexpr const char* kSavedRowsFile = "djkrows.dat";

std::string SavedRowsPath() {
    try {
        return ProgramFolder() + kSavedRowsFile;
    } catch (const std::runtime_error&) {
        return {};  // no program folder known: the rows are read at every opening
    }
}

}  // namespace

int CDjkDatabase::Open(const std::string& gbkName) {
    Close();
    m_path = gbkName;
    const std::string resolved = FileOf(gbkName);
    try {
        m_db.open(resolved, false);
    } catch (const SqliteError&) {
        return 0;
    }
    m_osPath = m_db.mainFileName();
    if (const std::optional<platform::FileStatus> file = platform::fileStatus(m_osPath)) m_identity = file->identity;
    // Another connection (the builder's) may hold the file's lock for a while.
    m_db.setBusyTimeout(platform::programTimings().database.busyTimeoutMs);
    // No memory mapping of the file: it would make the first query faster, but a read error or a
    // file cut short by another program would then end the whole program instead of failing the query.
    if (m_db.execScalar("select count(*) from sqlite_master where type='table' and name='djkbk';") <= 0) return 0;
    m_fill.Start(resolved, DjkTableStamp::Of(m_db), SavedRowsPath());
    return 1;
}

std::string CDjkDatabase::FileOf(const std::string& gbkName) {
    return gbkName.find('/') == std::string::npos ? ProgramFolder() + gbkName : gbkName;
}

SqliteDb& CDjkDatabase::DbToWrite() {
    m_fill.Stop();
    return m_db;
}

bool CDjkDatabase::StillOnDisk() const {
    const std::optional<platform::FileStatus> file = platform::fileStatus(m_osPath);
    return file && file->identity == m_identity;
}

void CDjkDatabase::Close() {
    m_fill.Stop();
    m_db.close();
    m_path.clear();
    m_osPath.clear();
    m_identity = {};
}
