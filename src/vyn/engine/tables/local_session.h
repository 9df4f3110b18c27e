// The in-process engine's session: a database component's connection to one database file. It
// binds itself to the one database data of the process that serves its file (and, multi-user, its
// session name), creating that object when no other session of the process uses the file, and
// frees it again when it was the last one connected. Every cursor reaches the file through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/records/base_session.h"

namespace platform {
class RandomSource;
class RetryClock;
}  // namespace platform

namespace vyn {

class TVDBDatabaseData;
class TVDBDiskDatabaseData;

// Every database data object of the process, under one re-entrant lock that is always taken
// before a database data's own lock. The list owns its objects. The in-memory and temporary
// databases ("MEMORY", "TEMP") are not built, so nothing answers to those names.
class TVDBDatabaseDataList {
public:
    TVDBDatabaseDataList() = default;
    ~TVDBDatabaseDataList();
    TVDBDatabaseDataList(const TVDBDatabaseDataList&) = delete;
    TVDBDatabaseDataList& operator=(const TVDBDatabaseDataList&) = delete;

    std::recursive_mutex& Lock() { return m_lock; }
    TVDBDatabaseData& Add(std::unique_ptr<TVDBDatabaseData> data);
    // Frees the object; nothing happens for one the list does not hold.
    void Remove(TVDBDatabaseData& data);
    size_t Count();
    TVDBDatabaseData& Get(size_t index);
    // Frees every object still held, last first.
    void Clear();

private:
    std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<TVDBDatabaseData>> m_items;
};

// The process-wide list, made at first use.
TVDBDatabaseDataList& DBDataList();

class TVDBLocalSession : public TVDBBaseSession {
public:
    // The clock and the random source go to the database data this session creates.
    TVDBLocalSession();
    TVDBLocalSession(platform::RetryClock& clock, platform::RandomSource& random);
    // The owner disconnects first; a session destroyed while connected lets its database go.
    ~TVDBLocalSession() override;

    bool GetConnected() const { return m_databaseData != nullptr; }
    // Connecting opens the file on the first session of the process that names it and takes the
    // file's settings (read-only state, password record, page size, pages per extent, most
    // sessions). "MEMORY" and "TEMP" as DatabaseName raise 30530 and 30531: those engines are
    // not built. Connecting a connected session or disconnecting a disconnected one does nothing.
    // A failure inside the database data's connect leaves the session connected; the owner then
    // disconnects it.
    void SetConnected(bool value);
    // Creates the file (20092 when the process has it open); the session stays disconnected.
    void CreateDatabase();
    // These two leave the file alone: the database component deletes and renames it itself.
    void DeleteDatabase() {}
    void RenameDatabase(const std::string&) {}
    // A disconnected session connects for the call and disconnects again.
    void GetTablesList(std::vector<std::string>& names);
    bool TableExists(const std::string& name);

    void StartTransaction() { InTransaction = true; }
    // Raise 20229 outside a transaction; these and FlushBuffers raise 30532 while disconnected.
    void Commit(bool flush);
    void Rollback();
    void FlushBuffers();
    // Cuts the free pages off the end of the file; nothing unless connected to a disk database.
    void TruncateDatabase();
    // The connections the file's active sessions record shows; 0 unless connected.
    int32_t GetDBFileConnectionsCount();

    // The record the database component fills before connecting.
    TVDBPassword& GetPassword() { return Password; }
    TVDBDatabaseData* DatabaseData() const { return m_databaseData; }
    // Whether data serves this session: same file and session name (without regard to case),
    // or the reserved name's database.
    bool IsAppropriateDatabaseData(const TVDBDatabaseData& data) const;
    TVDBDatabaseData* FindDatabaseData() const;
    TVDBDatabaseData& CreateDatabaseData();
    TVDBDatabaseData& FindOrCreateDatabaseData();

    std::string DatabaseName;
    std::string SessionName;
    int32_t MaxConnections = 500;
    TVDBPassword Password;
    int32_t PageSize = 4096;
    int32_t PageCountInExtent = 8;

private:
    // Raises for the reserved names, whose engines are not built.
    void RequireDiskDatabase() const;
    TVDBDiskDatabaseData* DiskData() const;
    // Frees the disk database data once no session uses it.
    void ReleaseDatabaseData();
    void RequireTransaction() const;
    TVDBDatabaseData& Connected() const;
    template <typename Operation>
    auto WithConnection(Operation operation);

    platform::RetryClock& m_clock;
    platform::RandomSource& m_random;
    TVDBDatabaseData* m_databaseData = nullptr;
};

}  // namespace vyn
