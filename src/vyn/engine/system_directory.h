// The two small transacted files that make a database's contents findable: the system directory
// at page 2, which tells where the database-wide files begin, and the table list, which names
// every table and tells where each table's own files begin. Both are read and written whole
// through the engine's own session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vyn/engine/internal_file.h"

namespace vyn {

class TVDBDiskPageManager;

enum TVDBDBFileType : std::uint8_t {
    dbftUnknown = 0,
    dbftTablesList = 1,
    dbftActiveSessionsList = 2,
};

inline constexpr std::int32_t kSystemDirectoryPage = 2;

class TVDBSystemDirectory {
public:
    struct Entry {
        std::uint8_t FileType;
        std::int32_t FirstPage;
    };

    explicit TVDBSystemDirectory(TVDBDiskPageManager& pageManager);

    void CreateDirectory();
    void LoadDirectory();
    void SaveDirectory();
    void CreateFile(TVDBDBFileType fileType, std::int32_t firstPage);
    std::int32_t GetFileFirstPageNo(TVDBDBFileType fileType) const;
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    TVDBInternalDBTransactedAccessFile m_file;
    std::vector<Entry> m_entries;
};

struct TVDBTableListItem {
    std::string Name;
    std::int32_t ObjectId = 0;
    std::int32_t MetadataPage = -1;
    std::int32_t MostUpdatedPage = -1;
    std::int32_t LocksPage = -1;
};

class TVDBTableListFile {
public:
    explicit TVDBTableListFile(TVDBDiskPageManager& pageManager);

    std::int32_t CreateFile();
    void OpenFile(std::int32_t firstPage);
    void CloseFile();
    void Load();
    void Save();
    int GetTableIndex(const std::string& name) const;
    bool TableExists(const std::string& name) const { return GetTableIndex(name) != -1; }
    void AddTable(std::int32_t objectId, const std::string& name, std::int32_t metadataPage,
                  std::int32_t mostUpdatedPage, std::int32_t locksPage);
    void OpenTable(const std::string& name, std::int32_t& objectId, std::int32_t& metadataPage,
                   std::int32_t& mostUpdatedPage, std::int32_t& locksPage) const;
    void RemoveTable(const std::string& name);
    void RenameTable(const std::string& oldName, const std::string& newName);
    void GetTablesList(std::vector<std::string>& list);
    const std::vector<TVDBTableListItem>& Items() const { return m_items; }

private:
    TVDBDiskPageManager& m_pageManager;
    TVDBInternalDBTransactedAccessFile m_file;
    std::vector<TVDBTableListItem> m_items;
};

}  // namespace vyn
