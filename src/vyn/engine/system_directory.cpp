#include "vyn/engine/system_directory.h"

#include <algorithm>

#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/exceptions.h"

namespace vyn {
namespace {

constexpr int kDirectoryEntrySize = 5;
constexpr int kTableEntrySize = 272;
constexpr std::size_t kLongestName = 255;

// Table names are compared with the case of ASCII letters ignored; other bytes must be equal.
bool SameName(const std::string& a, const std::string& b) {
    auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return upper(static_cast<unsigned char>(x)) == upper(static_cast<unsigned char>(y));
           });
}

std::string CutName(const std::string& name) { return name.substr(0, kLongestName); }

}  // namespace

// ---- system directory ----

TVDBSystemDirectory::TVDBSystemDirectory(TVDBDiskPageManager& pageManager)
    : m_file(pageManager, ptFileSystemDirectory) {}

void TVDBSystemDirectory::CreateDirectory() {
    m_file.CreateFile(kSystemSession);
    if (m_file.FirstPage() != kSystemDirectoryPage)
        throw EVDBException(30392, "Error Creating SystemDirectory. SystemDirectoryPageNo=%d. Real PageNo=%d.",
                            {m_file.FirstPage(), kSystemDirectoryPage});
}

void TVDBSystemDirectory::LoadDirectory() {
    m_file.OpenFile(kSystemDirectoryPage);
    std::vector<std::uint8_t> bytes = m_file.ReadWhole(kSystemSession);
    m_entries.clear();
    for (std::size_t at = 0; at + kDirectoryEntrySize <= bytes.size(); at += kDirectoryEntrySize)
        m_entries.push_back({bytes[at], le::Get<std::int32_t>(&bytes[at + 1])});
}

void TVDBSystemDirectory::SaveDirectory() {
    std::vector<std::uint8_t> bytes(m_entries.size() * kDirectoryEntrySize);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        bytes[i * kDirectoryEntrySize] = m_entries[i].FileType;
        le::Put(&bytes[i * kDirectoryEntrySize + 1], m_entries[i].FirstPage);
    }
    m_file.WriteFile(kSystemSession, bytes.data(), static_cast<std::int32_t>(bytes.size()), 0, 0);
}

void TVDBSystemDirectory::CreateFile(TVDBDBFileType fileType, std::int32_t firstPage) {
    m_entries.push_back({fileType, firstPage});
}

std::int32_t TVDBSystemDirectory::GetFileFirstPageNo(TVDBDBFileType fileType) const {
    for (const Entry& entry : m_entries)
        if (entry.FileType == fileType) return entry.FirstPage;
    return -1;
}

// ---- table list ----

TVDBTableListFile::TVDBTableListFile(TVDBDiskPageManager& pageManager)
    : m_pageManager(pageManager), m_file(pageManager, ptTableList) {}

std::int32_t TVDBTableListFile::CreateFile() {
    TVDBInternalDBTransactedAccessFile created(m_pageManager, ptTableList);
    created.CreateFile(kSystemSession);
    return created.FirstPage();
}

void TVDBTableListFile::OpenFile(std::int32_t firstPage) {
    if (m_file.IsOpen()) throw EVDBException(30393, "Table list file already opened.");
    m_file.OpenFile(firstPage);
}

void TVDBTableListFile::CloseFile() {
    m_file.CloseFile();
    m_items.clear();
}

void TVDBTableListFile::Load() {
    std::vector<std::uint8_t> bytes = m_file.ReadWhole(kSystemSession);
    m_items.clear();
    for (std::size_t at = 0; at + kTableEntrySize <= bytes.size(); at += kTableEntrySize) {
        const std::uint8_t* entry = &bytes[at];
        TVDBTableListItem item;
        item.Name.assign(reinterpret_cast<const char*>(entry + 1), entry[0]);
        item.ObjectId = le::Get<std::int32_t>(entry + 256);
        item.MetadataPage = le::Get<std::int32_t>(entry + 260);
        item.MostUpdatedPage = le::Get<std::int32_t>(entry + 264);
        item.LocksPage = le::Get<std::int32_t>(entry + 268);
        m_items.push_back(std::move(item));
    }
}

void TVDBTableListFile::Save() {
    std::vector<std::uint8_t> bytes(m_items.size() * kTableEntrySize, 0);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        std::uint8_t* entry = &bytes[i * kTableEntrySize];
        const std::string& name = m_items[i].Name;
        entry[0] = static_cast<std::uint8_t>(name.size());
        std::copy(name.begin(), name.end(), entry + 1);
        le::Put(entry + 256, m_items[i].ObjectId);
        le::Put(entry + 260, m_items[i].MetadataPage);
        le::Put(entry + 264, m_items[i].MostUpdatedPage);
        le::Put(entry + 268, m_items[i].LocksPage);
    }
    m_file.WriteFile(kSystemSession, bytes.data(), static_cast<std::int32_t>(bytes.size()), 0, 0);
}

int TVDBTableListFile::GetTableIndex(const std::string& name) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (SameName(m_items[i].Name, name)) return static_cast<int>(i);
    return -1;
}

void TVDBTableListFile::AddTable(std::int32_t objectId, const std::string& name, std::int32_t metadataPage,
                                 std::int32_t mostUpdatedPage, std::int32_t locksPage) {
    if (TableExists(name)) throw EVDBException(30395, "Cannot create table. Table '%s' already exists", {name});
    m_items.push_back({CutName(name), objectId, metadataPage, mostUpdatedPage, locksPage});
}

void TVDBTableListFile::OpenTable(const std::string& name, std::int32_t& objectId, std::int32_t& metadataPage,
                                  std::int32_t& mostUpdatedPage, std::int32_t& locksPage) const {
    int index = GetTableIndex(name);
    if (index < 0) throw EVDBException(30396, "Table '%s' not exists.", {name});
    const TVDBTableListItem& item = m_items[static_cast<std::size_t>(index)];
    objectId = item.ObjectId;
    metadataPage = item.MetadataPage;
    mostUpdatedPage = item.MostUpdatedPage;
    locksPage = item.LocksPage;
}

void TVDBTableListFile::RemoveTable(const std::string& name) {
    int index = GetTableIndex(name);
    if (index < 0) throw EVDBException(30405, "Table '%s' not exists.", {name});
    m_items.erase(m_items.begin() + index);
}

void TVDBTableListFile::RenameTable(const std::string& oldName, const std::string& newName) {
    int index = GetTableIndex(oldName);
    if (index < 0) throw EVDBException(30397, "Table '%s' not exists.", {oldName});
    m_items[static_cast<std::size_t>(index)].Name = CutName(newName);
}

void TVDBTableListFile::GetTablesList(std::vector<std::string>& list) {
    Load();
    list.clear();
    for (const TVDBTableListItem& item : m_items) list.push_back(item.Name);
}

}  // namespace vyn
