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
    : file_(pageManager, ptFileSystemDirectory) {}

void TVDBSystemDirectory::CreateDirectory() {
    file_.CreateFile(kSystemSession);
    if (file_.FirstPage() != kSystemDirectoryPage)
        throw EVDBException(30392, "Error Creating SystemDirectory. SystemDirectoryPageNo=%d. Real PageNo=%d.",
                            {file_.FirstPage(), kSystemDirectoryPage});
}

void TVDBSystemDirectory::LoadDirectory() {
    file_.OpenFile(kSystemDirectoryPage);
    std::vector<std::uint8_t> bytes = file_.ReadWhole(kSystemSession);
    entries_.clear();
    for (std::size_t at = 0; at + kDirectoryEntrySize <= bytes.size(); at += kDirectoryEntrySize)
        entries_.push_back({bytes[at], le::Get<std::int32_t>(&bytes[at + 1])});
}

void TVDBSystemDirectory::SaveDirectory() {
    std::vector<std::uint8_t> bytes(entries_.size() * kDirectoryEntrySize);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        bytes[i * kDirectoryEntrySize] = entries_[i].FileType;
        le::Put(&bytes[i * kDirectoryEntrySize + 1], entries_[i].FirstPage);
    }
    file_.WriteFile(kSystemSession, bytes.data(), static_cast<std::int32_t>(bytes.size()), 0, 0);
}

void TVDBSystemDirectory::CreateFile(TVDBDBFileType fileType, std::int32_t firstPage) {
    entries_.push_back({fileType, firstPage});
}

std::int32_t TVDBSystemDirectory::GetFileFirstPageNo(TVDBDBFileType fileType) const {
    for (const Entry& entry : entries_)
        if (entry.FileType == fileType) return entry.FirstPage;
    return -1;
}

// ---- table list ----

TVDBTableListFile::TVDBTableListFile(TVDBDiskPageManager& pageManager)
    : pageManager_(pageManager), file_(pageManager, ptTableList) {}

std::int32_t TVDBTableListFile::CreateFile() {
    TVDBInternalDBTransactedAccessFile created(pageManager_, ptTableList);
    created.CreateFile(kSystemSession);
    return created.FirstPage();
}

void TVDBTableListFile::OpenFile(std::int32_t firstPage) {
    if (file_.IsOpen()) throw EVDBException(30393, "Table list file already opened.");
    file_.OpenFile(firstPage);
}

void TVDBTableListFile::CloseFile() {
    file_.CloseFile();
    items_.clear();
}

void TVDBTableListFile::Load() {
    std::vector<std::uint8_t> bytes = file_.ReadWhole(kSystemSession);
    items_.clear();
    for (std::size_t at = 0; at + kTableEntrySize <= bytes.size(); at += kTableEntrySize) {
        const std::uint8_t* entry = &bytes[at];
        TVDBTableListItem item;
        item.Name.assign(reinterpret_cast<const char*>(entry + 1), entry[0]);
        item.ObjectId = le::Get<std::int32_t>(entry + 256);
        item.MetadataPage = le::Get<std::int32_t>(entry + 260);
        item.MostUpdatedPage = le::Get<std::int32_t>(entry + 264);
        item.LocksPage = le::Get<std::int32_t>(entry + 268);
        items_.push_back(std::move(item));
    }
}

void TVDBTableListFile::Save() {
    std::vector<std::uint8_t> bytes(items_.size() * kTableEntrySize, 0);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        std::uint8_t* entry = &bytes[i * kTableEntrySize];
        const std::string& name = items_[i].Name;
        entry[0] = static_cast<std::uint8_t>(name.size());
        std::copy(name.begin(), name.end(), entry + 1);
        le::Put(entry + 256, items_[i].ObjectId);
        le::Put(entry + 260, items_[i].MetadataPage);
        le::Put(entry + 264, items_[i].MostUpdatedPage);
        le::Put(entry + 268, items_[i].LocksPage);
    }
    file_.WriteFile(kSystemSession, bytes.data(), static_cast<std::int32_t>(bytes.size()), 0, 0);
}

int TVDBTableListFile::GetTableIndex(const std::string& name) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (SameName(items_[i].Name, name)) return static_cast<int>(i);
    return -1;
}

void TVDBTableListFile::AddTable(std::int32_t objectId, const std::string& name, std::int32_t metadataPage,
                                 std::int32_t mostUpdatedPage, std::int32_t locksPage) {
    if (TableExists(name)) throw EVDBException(30395, "Cannot create table. Table '%s' already exists", {name});
    items_.push_back({CutName(name), objectId, metadataPage, mostUpdatedPage, locksPage});
}

void TVDBTableListFile::OpenTable(const std::string& name, std::int32_t& objectId, std::int32_t& metadataPage,
                                  std::int32_t& mostUpdatedPage, std::int32_t& locksPage) const {
    int index = GetTableIndex(name);
    if (index < 0) throw EVDBException(30396, "Table '%s' not exists.", {name});
    const TVDBTableListItem& item = items_[static_cast<std::size_t>(index)];
    objectId = item.ObjectId;
    metadataPage = item.MetadataPage;
    mostUpdatedPage = item.MostUpdatedPage;
    locksPage = item.LocksPage;
}

void TVDBTableListFile::RemoveTable(const std::string& name) {
    int index = GetTableIndex(name);
    if (index < 0) throw EVDBException(30405, "Table '%s' not exists.", {name});
    items_.erase(items_.begin() + index);
}

void TVDBTableListFile::RenameTable(const std::string& oldName, const std::string& newName) {
    int index = GetTableIndex(oldName);
    if (index < 0) throw EVDBException(30397, "Table '%s' not exists.", {oldName});
    items_[static_cast<std::size_t>(index)].Name = CutName(newName);
}

void TVDBTableListFile::GetTablesList(std::vector<std::string>& list) {
    Load();
    list.clear();
    for (const TVDBTableListItem& item : items_) list.push_back(item.Name);
}

}  // namespace vyn
