#include "gamedb/djk_file_stamp.h"

#include "platform/positioned_file.h"
#include "platform/sqlite_db.h"

namespace {

constexpr int kHeaderBytes = 100;
// Far more than any file system's clock tick, and than the drift between a network file
// server's clock and ours that such a share usually shows.
constexpr std::chrono::seconds kSettlingTime{3};

}  // namespace

std::optional<DjkFileStamp> DjkFileStamp::Read(SqliteDb& db, const std::string& gbkPath) {
    if (!db.isOpen()) return std::nullopt;
    try {
        SqliteTransaction reading(db);
        // The first read takes the snapshot: in rollback mode a shared lock that keeps writers out
        // of the file (and rolls back a crashed writer's journal first); in WAL mode a read mark
        // that keeps a checkpoint from writing into the file.
        if (db.query("select 1 from sqlite_master limit 1;").failed()) return std::nullopt;
        // Frames in the "-wal" file are part of the state but not of the main file. With an
        // empty one while the snapshot is held, the snapshot is the main file as it lies.
        const std::optional<platform::FileStatus> wal = platform::fileStatus(db.walFileName());
        if (wal && wal->size > 0) return std::nullopt;
        const std::optional<platform::FileStatus> status = platform::fileStatus(db.mainFileName());
        std::optional<std::string> header = db.readMainFileBytes(0, kHeaderBytes);
        if (!status || !header) return std::nullopt;
        DjkFileStamp stamp;
        stamp.path = gbkPath;
        stamp.header = std::move(*header);
        stamp.size = status->size;
        stamp.modifiedNs = status->modifiedNs;
        stamp.device = status->identity.device;
        stamp.inode = status->identity.inode;
        return stamp;
    } catch (const SqliteError&) {
        return std::nullopt;
    }
}

bool DjkFileStamp::SettledAt(std::chrono::system_clock::time_point now) const {
    const std::chrono::system_clock::time_point modified{
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(modifiedNs))};
    return now - modified > kSettlingTime;
}
