#include "vyn/engine/records/record_page.h"

#include <algorithm>
#include <cstring>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_cache.h"

namespace vyn {

int CompareRecordID(const TVDBPageItemID& a, const TVDBPageItemID& b) {
    if (a.PageNo != b.PageNo) return a.PageNo < b.PageNo ? -1 : 1;
    if (a.ItemNo != b.ItemNo) return a.ItemNo < b.ItemNo ? -1 : 1;
    return 0;
}

int32_t TVDBSmallRecordPage::RecordsPerPage(int32_t pageDataSize, int32_t diskRecordSize) {
    return static_cast<int32_t>((pageDataSize - 1) / (diskRecordSize + 0.125));
}

TVDBSmallRecordPage::TVDBSmallRecordPage(TVDBPage& page, int32_t diskRecordSize, int32_t recordsPerPage)
    : m_page(page),
      m_recordSize(diskRecordSize),
      m_recordsPerPage(recordsPerPage),
      m_bitmapSize((recordsPerPage + 7) / 8) {
    if (recordsPerPage <= 0 ||
        m_bitmapSize + static_cast<int64_t>(recordsPerPage) * diskRecordSize > page.GetPageDataSize())
        throw EVDBException(20140, "Invalid number of records on page");
}

bool TVDBSmallRecordPage::IsUsed(int32_t slot) const { return m_page.GetPageData()[slot / 8] >> (slot % 8) & 1; }

void TVDBSmallRecordPage::SetUsed(int32_t slot, bool used) {
    uint8_t& byte = m_page.GetPageData()[slot / 8];
    const uint8_t bit = static_cast<uint8_t>(1u << (slot % 8));
    byte = used ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

uint8_t* TVDBSmallRecordPage::Slot(int32_t slot) const {
    return m_page.GetPageData() + m_bitmapSize + static_cast<int64_t>(slot) * m_recordSize;
}

bool TVDBSmallRecordPage::FindUnusedRecordSlot(int32_t& slot) const {
    for (slot = 0; slot < m_recordsPerPage; ++slot)
        if (!IsUsed(slot)) return true;
    return false;
}

int64_t TVDBSmallRecordPage::GetRecordCount() const {
    int64_t count = 0;
    for (int32_t slot = 0; slot < m_recordsPerPage; ++slot) count += IsUsed(slot);
    return count;
}

void TVDBSmallRecordPage::AddRecord(const uint8_t* diskRecord, TVDBPageItemID& id) {
    int32_t slot;
    if (!FindUnusedRecordSlot(slot)) throw EVDBException(20141, "Cannot add record to page. Page is full");
    SetUsed(slot, true);
    std::memcpy(Slot(slot), diskRecord, static_cast<size_t>(m_recordSize));
    m_page.IsDirty = true;
    id = {m_page.PageNo, static_cast<uint16_t>(slot)};
}

bool TVDBSmallRecordPage::UpdateRecord(const uint8_t* diskRecord, const TVDBPageItemID& id) {
    if (!InPage(id) || !IsUsed(id.ItemNo)) return false;
    std::memcpy(Slot(id.ItemNo), diskRecord, static_cast<size_t>(m_recordSize));
    m_page.IsDirty = true;
    return true;
}

bool TVDBSmallRecordPage::DeleteRecord(const TVDBPageItemID& id) {
    if (!InPage(id) || !IsUsed(id.ItemNo)) return false;
    SetUsed(id.ItemNo, false);
    m_page.IsDirty = true;
    return true;
}

bool TVDBSmallRecordPage::GetRecordBuffer(const TVDBPageItemID& id, uint8_t* diskRecord) const {
    if (!InPage(id) || !IsUsed(id.ItemNo)) return false;
    std::memcpy(diskRecord, Slot(id.ItemNo), static_cast<size_t>(m_recordSize));
    return true;
}

void TVDBSmallRecordPage::GetFirstRecordID(TVDBPageItemID& id) const {
    for (int32_t slot = 0; slot < m_recordsPerPage; ++slot)
        if (IsUsed(slot)) return void(id = {m_page.PageNo, static_cast<uint16_t>(slot)});
    throw EVDBException(20143, "Record not found. PageNo=%d, PageRecordCount=%d", {m_page.PageNo, 0});
}

void TVDBSmallRecordPage::GetLastRecordID(TVDBPageItemID& id) const {
    for (int32_t slot = m_recordsPerPage - 1; slot >= 0; --slot)
        if (IsUsed(slot)) return void(id = {m_page.PageNo, static_cast<uint16_t>(slot)});
    throw EVDBException(20144, "Record not found");
}

bool TVDBSmallRecordPage::GetNextRecordID(TVDBPageItemID& id) const {
    for (int32_t slot = id.ItemNo + 1; slot < m_recordsPerPage; ++slot)
        if (IsUsed(slot)) return id = {m_page.PageNo, static_cast<uint16_t>(slot)}, true;
    return false;
}

bool TVDBSmallRecordPage::GetPriorRecordID(TVDBPageItemID& id) const {
    for (int32_t slot = std::min<int32_t>(id.ItemNo, m_recordsPerPage) - 1; slot >= 0; --slot)
        if (IsUsed(slot)) return id = {m_page.PageNo, static_cast<uint16_t>(slot)}, true;
    return false;
}

void TVDBSmallRecordPage::GetRecordID(int64_t k, TVDBPageItemID& id) const {
    for (int32_t slot = 0; slot < m_recordsPerPage; ++slot)
        if (IsUsed(slot) && k-- == 0) return void(id = {m_page.PageNo, static_cast<uint16_t>(slot)});
    throw EVDBException(20146, "Record not found");
}

int64_t TVDBSmallRecordPage::GetRecNoOnPage(const TVDBPageItemID& id) const {
    int64_t below = 0;
    for (int32_t slot = 0; slot < std::min<int32_t>(id.ItemNo, m_recordsPerPage); ++slot) below += IsUsed(slot);
    return below;
}

}  // namespace vyn
