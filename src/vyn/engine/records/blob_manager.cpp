#include "vyn/engine/records/blob_manager.h"

#include <algorithm>
#include <cstring>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_cache.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine/records/disk_record_manager.h"
#include "vyn/engine/records/field_manager.h"
#include "vyn/engine/streams.h"
#include "vyn/engine/values/field_types.h"

namespace vyn {
namespace {

void PutHeader(uint8_t* at, const TVDBDiskBLOBHeader& h) {
    std::memcpy(at, &h.BlobId, 2);
    std::memcpy(at + 2, &h.BlockCount, 4);
    std::memcpy(at + 6, &h.StoredSize, 8);
    std::memcpy(at + 14, &h.UncompressedSize, 8);
}

TVDBDiskBLOBHeader GetHeader(const uint8_t* at) {
    TVDBDiskBLOBHeader h;
    std::memcpy(&h.BlobId, at, 2);
    std::memcpy(&h.BlockCount, at + 2, 4);
    std::memcpy(&h.StoredSize, at + 6, 8);
    std::memcpy(&h.UncompressedSize, at + 14, 8);
    return h;
}

[[noreturn]] void RaiseCorrupted(int32_t pageNo) { throw EVDBException(30513, "Corrupted BLOB page %d", {pageNo}); }

constexpr TVDBPageItemID kNoBlob{-1, kLargeBlobItem};

bool Stored(const TVDBPageItemID& id) { return id.PageNo != 0 && id.PageNo != -1; }

}  // namespace

// ---- small-BLOB page ----

TVDBSmallBlobPage::TVDBSmallBlobPage(TVDBPage& page)
    : m_page(page), m_data(page.GetPageData()), m_dataSize(page.GetPageDataSize()) {}

uint16_t TVDBSmallBlobPage::GetBlobCount() const {
    uint16_t count;
    std::memcpy(&count, m_data, 2);
    return count;
}

void TVDBSmallBlobPage::SetBlobCount(uint16_t count) {
    std::memcpy(m_data, &count, 2);
    m_page.IsDirty = true;
}

TVDBDiskBLOBHeader TVDBSmallBlobPage::HeaderAt(int32_t offset) const { return GetHeader(m_data + offset); }

int32_t TVDBSmallBlobPage::FindEntry(uint16_t blobId) const {
    int32_t offset = 2;
    for (uint16_t k = 0, count = GetBlobCount(); k < count; ++k) {
        if (offset + kBlobHeaderSize > m_dataSize) RaiseCorrupted(m_page.PageNo);
        const TVDBDiskBLOBHeader h = HeaderAt(offset);
        if (h.StoredSize < 0 || h.StoredSize > m_dataSize - offset - kBlobHeaderSize) RaiseCorrupted(m_page.PageNo);
        if (static_cast<uint16_t>(h.BlobId) == blobId) return offset;
        offset += kBlobHeaderSize + static_cast<int32_t>(h.StoredSize);
    }
    return -1;
}

int32_t TVDBSmallBlobPage::EndOffset() const {
    int32_t offset = 2;
    for (uint16_t k = 0, count = GetBlobCount(); k < count; ++k) {
        if (offset + kBlobHeaderSize > m_dataSize) RaiseCorrupted(m_page.PageNo);
        const int64_t size = HeaderAt(offset).StoredSize;
        if (size < 0 || size > m_dataSize - offset - kBlobHeaderSize) RaiseCorrupted(m_page.PageNo);
        offset += kBlobHeaderSize + static_cast<int32_t>(size);
    }
    return offset;
}

int16_t TVDBSmallBlobPage::GetNewBlobID() const {
    int16_t candidate = static_cast<int16_t>(GetBlobCount());
    for (bool taken = true; taken;) {
        if (candidate == -1) throw EVDBException(20172, "Invalid blob field ID");
        // Item 255 could be read as a large BLOB's: it is never given out.
        taken =
            candidate == static_cast<int16_t>(kAmbiguousBlobItem) || FindEntry(static_cast<uint16_t>(candidate)) >= 0;
        if (taken) candidate = candidate == -2 ? int16_t{0} : static_cast<int16_t>(candidate + 1);
    }
    return candidate;
}

void TVDBSmallBlobPage::AddBlob(const TVDBDiskBLOBCache& cache, TVDBPageItemID& id) {
    const int32_t offset = EndOffset();
    TVDBDiskBLOBHeader h;
    h.BlobId = GetNewBlobID();
    h.BlockCount = cache.BlockCount;
    h.StoredSize = static_cast<int64_t>(cache.Data.size());
    h.UncompressedSize = cache.UncompressedSize;
    PutHeader(m_data + offset, h);
    std::copy(cache.Data.begin(), cache.Data.end(), m_data + offset + kBlobHeaderSize);
    SetBlobCount(static_cast<uint16_t>(GetBlobCount() + 1));
    id = {m_page.PageNo, static_cast<uint16_t>(h.BlobId)};
}

bool TVDBSmallBlobPage::ReadBlob(TVDBDiskBLOBCache& cache, const TVDBPageItemID& id) const {
    const int32_t offset = FindEntry(id.ItemNo);
    if (offset < 0) return false;
    const TVDBDiskBLOBHeader h = HeaderAt(offset);
    cache.BlockCount = h.BlockCount;
    cache.UncompressedSize = h.UncompressedSize;
    cache.Modified = false;
    const uint8_t* bytes = m_data + offset + kBlobHeaderSize;
    cache.Data.assign(bytes, bytes + h.StoredSize);
    return true;
}

int32_t TVDBSmallBlobPage::DeleteBlob(const TVDBPageItemID& id) {
    const int32_t offset = FindEntry(id.ItemNo);
    if (offset < 0) throw EVDBException(20171, "Cannot find blob field");
    const int32_t freed = kBlobHeaderSize + static_cast<int32_t>(HeaderAt(offset).StoredSize);
    std::memmove(m_data + offset, m_data + offset + freed, static_cast<size_t>(m_dataSize - offset - freed));
    SetBlobCount(static_cast<uint16_t>(GetBlobCount() - 1));
    return freed;
}

// ---- manager ----

TVDBDiskBlobManager::TVDBDiskBlobManager(TVDBPageManager& pages, const TVDBBaseFieldManager& fields,
                                         TVDBDiskRecordManager& records)
    : m_pages(pages), m_fields(fields), m_records(records), m_pageIndex(pages) {}

TVDBDiskBlobManager::~TVDBDiskBlobManager() = default;

void TVDBDiskBlobManager::Close() {
    if (!m_caches.empty()) throw EVDBException(20150, "Blob cache not released");
}

void TVDBDiskBlobManager::SaveMetadata(TVDBStream& stream) const {
    const int32_t root = m_pageIndex.RootPageNo();
    SaveDataToStream(&root, 4, stream, 30395);
}

void TVDBDiskBlobManager::CreateBlobPageIndex() { m_pageIndex.CreateIndex(-2); }

int32_t TVDBDiskBlobManager::Offset(int32_t fieldNo) const { return m_fields.FieldDefs().GetDef(fieldNo).MemoryOffset; }

bool TVDBDiskBlobManager::IsNull(const uint8_t* record, int32_t fieldNo) const {
    return (record[fieldNo / 8] >> (fieldNo % 8) & 1) != 0;
}

void TVDBDiskBlobManager::SetNull(uint8_t* record, int32_t fieldNo, bool null) const {
    const auto bit = static_cast<uint8_t>(1 << (fieldNo % 8));
    record[fieldNo / 8] = static_cast<uint8_t>(null ? record[fieldNo / 8] | bit : record[fieldNo / 8] & ~bit);
}

TVDBPageItemID TVDBDiskBlobManager::GetBlobId(const uint8_t* record, int32_t offset) {
    TVDBPageItemID id;
    std::memcpy(&id.PageNo, record + offset, 4);
    std::memcpy(&id.ItemNo, record + offset + 4, 2);
    return id;
}

void TVDBDiskBlobManager::SetBlobId(uint8_t* record, int32_t offset, const TVDBPageItemID& id) {
    std::memcpy(record + offset, &id.PageNo, 4);
    std::memcpy(record + offset + 4, &id.ItemNo, 2);
}

TVDBDiskBLOBCache* TVDBDiskBlobManager::FindCache(const uint8_t* record, int32_t fieldNo) const {
    uint32_t handle;
    std::memcpy(&handle, record + Offset(fieldNo) + 6, 4);
    const auto found = m_caches.find(handle);
    return found == m_caches.end() ? nullptr : found->second.get();
}

TVDBDiskBLOBCache& TVDBDiskBlobManager::CreateBlobCache(uint8_t* record, int32_t fieldNo) {
    uint32_t handle = m_nextHandle++;
    if (handle == 0) handle = m_nextHandle++;
    auto& cache = m_caches[handle];
    cache = std::make_unique<TVDBDiskBLOBCache>();
    std::memcpy(record + Offset(fieldNo) + 6, &handle, 4);
    return *cache;
}

void TVDBDiskBlobManager::FreeBlobCache(uint8_t* record, int32_t fieldNo, bool force) {
    uint32_t handle;
    std::memcpy(&handle, record + Offset(fieldNo) + 6, 4);
    const auto found = m_caches.find(handle);
    if (found == m_caches.end()) return;
    if (found->second->Modified && !force) return;
    m_caches.erase(found);
    const uint32_t none = 0;
    std::memcpy(record + Offset(fieldNo) + 6, &none, 4);
}

void TVDBDiskBlobManager::ClearBlobInRecordBuffer(uint8_t* record, int32_t fieldNo, bool force) {
    FreeBlobCache(record, fieldNo, force);
}

bool TVDBDiskBlobManager::IsSmall(int64_t storedSize) const { return storedSize + 24 < m_pages.PageDataSize(); }

void TVDBDiskBlobManager::ReadBlob(int session, uint8_t* record, int32_t fieldNo) {
    if (FindCache(record, fieldNo)) return;
    const TVDBPageItemID id = GetBlobId(record, Offset(fieldNo));
    if (!Stored(id)) return;
    TVDBDiskBLOBCache& cache = CreateBlobCache(record, fieldNo);
    bool read = false;
    try {
        read = InternalReadBlob(session, cache, id);
    } catch (...) {
        FreeBlobCache(record, fieldNo, true);
        throw;
    }
    if (!read) FreeBlobCache(record, fieldNo, true);
}

void TVDBDiskBlobManager::WriteBlob(int session, uint8_t* record, int32_t fieldNo) {
    TVDBDiskBLOBCache* cache = FindCache(record, fieldNo);
    if (!cache || !cache->Modified) return;
    const int32_t offset = Offset(fieldNo);
    TVDBPageItemID id = GetBlobId(record, offset);
    if (Stored(id)) {
        InternalDeleteBlob(session, id);
        SetBlobId(record, offset, id);
    }
    if (cache->UncompressedSize > 0) InternalWriteBlob(session, *cache, id);
    SetBlobId(record, offset, id);
    cache->Modified = false;
    ClearBlobInRecordBuffer(record, fieldNo, false);
}

void TVDBDiskBlobManager::WriteBlobs(int session, uint8_t* record) {
    const TVDBFieldDefs& defs = m_fields.FieldDefs();
    for (int32_t i = 0; i < defs.GetCount(); ++i)
        if (IsBLOBFieldType(defs.GetDef(i).BaseFieldType)) WriteBlob(session, record, i);
}

void TVDBDiskBlobManager::DeleteBlob(int session, uint8_t* record, int32_t fieldNo) {
    if (IsNull(record, fieldNo)) return;
    const int32_t offset = Offset(fieldNo);
    TVDBPageItemID id = GetBlobId(record, offset);
    if (Stored(id)) {
        InternalDeleteBlob(session, id);
        SetBlobId(record, offset, id);
    }
    if (TVDBDiskBLOBCache* cache = FindCache(record, fieldNo)) cache->Modified = false;
}

void TVDBDiskBlobManager::DeleteBlobs(int session, uint8_t* record) {
    const TVDBFieldDefs& defs = m_fields.FieldDefs();
    for (int32_t i = 0; i < defs.GetCount(); ++i)
        if (IsBLOBFieldType(defs.GetDef(i).BaseFieldType)) DeleteBlob(session, record, i);
}

void TVDBDiskBlobManager::Empty(int session) {
    if (!m_fields.BlobFieldsPresent()) return;
    std::vector<uint8_t> scratch(static_cast<size_t>(m_fields.FieldDefs().GetMemoryRecordBufferSize()), 0);
    TVDBNavigationInfo info;
    info.RecordBuffer = scratch.data();
    info.IsBOF = true;
    info.GetRecordMode = grmNext;
    for (m_records.GetRecordBuffer(session, info); info.GetRecordResult == grrOK;
         m_records.GetRecordBuffer(session, info))
        DeleteBlobs(session, scratch.data());
    if (m_pageIndex.RootPageNo() != -1) m_pageIndex.EmptyIndex(session);
}

void TVDBDiskBlobManager::Delete(int session) {
    if (!m_fields.BlobFieldsPresent()) return;
    Empty(session);
    if (m_pageIndex.RootPageNo() != -1) m_pageIndex.DropIndex(session);
}

void TVDBDiskBlobManager::CopyBlobFromRecordBufferToStream(int session, uint8_t* record, int32_t fieldNo,
                                                           TVDBBLOBDescriptor& descriptor, TVDBStream& stream) {
    if (IsNull(record, fieldNo)) {
        descriptor.BlockCount = 0;
        descriptor.UncompressedSize = 0;
        return;
    }
    ReadBlob(session, record, fieldNo);
    TVDBDiskBLOBCache* cache = FindCache(record, fieldNo);
    if (!cache) throw EVDBException(20162, "Cannot read BLOB field value");
    if (!cache->Data.empty()) stream.Write(cache->Data.data(), static_cast<int64_t>(cache->Data.size()));
    descriptor.BlockCount = cache->BlockCount;
    descriptor.UncompressedSize = cache->UncompressedSize;
}

void TVDBDiskBlobManager::CopyBlobFromStreamToRecordBuffer(uint8_t* record, int32_t fieldNo,
                                                           TVDBCompressedBLOBStream& blob, TVDBStream& storedForm) {
    if (!blob.Modified) return;
    FreeBlobCache(record, fieldNo, true);
    TVDBDiskBLOBCache& cache = CreateBlobCache(record, fieldNo);
    cache.BlockCount = static_cast<int32_t>(blob.Descriptor().BlockCount);
    cache.UncompressedSize = blob.Descriptor().UncompressedSize;
    cache.Modified = true;
    const int64_t size = storedForm.Size();
    if (size > 0) {
        cache.Data.resize(static_cast<size_t>(size));
        storedForm.Seek(0, soFromBeginning);
        LoadDataFromStream(cache.Data.data(), size, storedForm, 20162);
    }
    SetNull(record, fieldNo, blob.Size() == 0);
}

const uint8_t* TVDBDiskBlobManager::GetDirectBlobInfoFromRecordBuffer(int session, uint8_t* record, int32_t fieldNo,
                                                                      TVDBBLOBDescriptor& descriptor,
                                                                      int64_t* storedSize) {
    descriptor.BlockCount = descriptor.UncompressedSize = 0;
    if (storedSize) *storedSize = 0;
    if (IsNull(record, fieldNo)) return nullptr;
    ReadBlob(session, record, fieldNo);
    const TVDBDiskBLOBCache* cache = FindCache(record, fieldNo);
    if (!cache) throw EVDBException(20291, "Cannot read BLOB field value");
    descriptor.BlockCount = cache->BlockCount;
    descriptor.UncompressedSize = cache->UncompressedSize;
    if (storedSize) *storedSize = static_cast<int64_t>(cache->Data.size());
    return cache->Data.data();
}

void TVDBDiskBlobManager::SetDirectBlobInfoFromRecordBuffer(int, uint8_t* record, int32_t fieldNo, const uint8_t* data,
                                                            const TVDBBLOBDescriptor& descriptor, int64_t storedSize) {
    FreeBlobCache(record, fieldNo, true);
    TVDBDiskBLOBCache& cache = CreateBlobCache(record, fieldNo);
    cache.BlockCount = static_cast<int32_t>(descriptor.BlockCount);
    cache.UncompressedSize = descriptor.UncompressedSize;
    cache.Modified = true;
    if (storedSize > 0) cache.Data.assign(data, data + storedSize);
    SetNull(record, fieldNo, storedSize == 0);
}

// ---- storing ----

void TVDBDiskBlobManager::InternalWriteBlob(int session, const TVDBDiskBLOBCache& cache, TVDBPageItemID& id) {
    if (IsSmall(static_cast<int64_t>(cache.Data.size())))
        InternalWriteSmallBlob(session, cache, id);
    else
        InternalWriteLargeBlob(session, cache, id);
}

void TVDBDiskBlobManager::InternalWriteSmallBlob(int session, const TVDBDiskBLOBCache& cache, TVDBPageItemID& id) {
    const int32_t needed = static_cast<int32_t>(cache.Data.size()) + kBlobHeaderSize;
    int32_t pageNo = -1;
    const bool found = m_pageIndex.FindPageForNewBlob(session, needed, pageNo);
    HeldPage page(m_pages,
                  found ? m_pages.GetPage(session, pageNo, ptTableBlob, true) : m_pages.AddPage(session, ptTableBlob));
    TVDBSmallBlobPage blobs(*page);
    const int32_t offset = blobs.EndOffset();
    if (offset + needed > page->GetPageDataSize())
        throw EVDBException(20290,
                            "Cannot add blob. Page is full: BlobCount=%d, BlobOffset=%d, BlobSize=%d, PageDataSize=%d, "
                            "SizeInBlobPageIndex=%d",
                            {static_cast<int32_t>(blobs.GetBlobCount()), offset, needed, page->GetPageDataSize(),
                             found ? m_pageIndex.GetBlobPageAllocatedSpace(session, page->PageNo) : 0});
    blobs.AddBlob(cache, id);
    m_pageIndex.AddBlob(session, needed, page->PageNo);
}

void TVDBDiskBlobManager::InternalWriteLargeBlob(int session, const TVDBDiskBLOBCache& cache, TVDBPageItemID& id) {
    const int32_t dataSize = m_pages.PageDataSize();
    const auto& bytes = cache.Data;
    const int64_t total = static_cast<int64_t>(bytes.size());
    std::vector<int32_t> dataPages;
    int64_t written = 0;
    int32_t offsetAfter = 0;
    HeldPage first(m_pages, m_pages.AddPage(session, ptTableBlob));
    TVDBDiskBLOBHeader header;
    header.BlockCount = cache.BlockCount;
    header.StoredSize = total;
    header.UncompressedSize = cache.UncompressedSize;
    PutHeader(first->GetPageData(), header);
    id = {first->PageNo, kLargeBlobItem};
    std::unique_ptr<HeldPage> last;
    auto fill = [&](TVDBPage& page, int32_t at) {
        const int64_t n = std::min<int64_t>(dataSize - at, total - written);
        std::memcpy(page.GetPageData() + at, bytes.data() + written, static_cast<size_t>(n));
        written += n;
        offsetAfter = at + static_cast<int32_t>(n);
        dataPages.push_back(page.PageNo);
    };
    fill(*first, kLargeBlobDataOffset);
    while (written < total) {
        last = std::make_unique<HeldPage>(m_pages, m_pages.AddPage(session, ptTableBlob));
        fill(**last, 0);
    }
    // The page list: right after the stored bytes when an entry still fits there, then in pages of
    // its own, each naming the next in its header.
    TVDBPage* listPage = last ? &**last : &*first;
    std::unique_ptr<HeldPage> listHeld;
    int32_t listOffset = offsetAfter;
    if (dataSize - listOffset < 4) {
        listHeld = std::make_unique<HeldPage>(m_pages, m_pages.AddPage(session, ptTableBlob));
        listPage = &**listHeld;
        listOffset = 0;
    }
    const int32_t listStart = listPage->PageNo;
    const auto listStartOffset = static_cast<uint16_t>(listOffset);
    for (size_t i = 0; i < dataPages.size(); ++i) {
        if (listOffset + 4 > dataSize) {
            auto next = std::make_unique<HeldPage>(m_pages, m_pages.AddPage(session, ptTableBlob));
            TVDBDiskPageHeader::SetNextPage(listPage->GetPageHeader(), (*next)->PageNo);
            listPage->IsDirty = true;
            listHeld = std::move(next);
            listPage = &**listHeld;
            listOffset = 0;
        }
        std::memcpy(listPage->GetPageData() + listOffset, &dataPages[i], 4);
        listOffset += 4;
        listPage->IsDirty = true;
    }
    const auto count = static_cast<int32_t>(dataPages.size());
    uint8_t* link = first->GetPageData() + kBlobHeaderSize;
    std::memcpy(link, &listStart, 4);
    std::memcpy(link + 4, &listStartOffset, 2);
    std::memcpy(link + 6, &count, 4);
    first->IsDirty = true;
}

// ---- reading ----

TVDBDiskBlobManager::LargeBlob TVDBDiskBlobManager::ReadLargeBlobLayout(int session, int32_t firstPage) {
    const int32_t dataSize = m_pages.PageDataSize();
    const int32_t pageCount = m_pages.KnownPageCount();
    LargeBlob blob;
    int32_t listPage;
    uint16_t listOffset;
    int32_t count;
    {
        HeldPage first(m_pages, m_pages.GetPage(session, firstPage, ptTableBlob, true));
        blob.header = GetHeader(first->GetPageData());
        const uint8_t* link = first->GetPageData() + kBlobHeaderSize;
        std::memcpy(&listPage, link, 4);
        std::memcpy(&listOffset, link + 4, 2);
        std::memcpy(&count, link + 6, 4);
    }
    // The stored size must need exactly the pages the list counts.
    const int64_t firstRoom = dataSize - kLargeBlobDataOffset;
    const int64_t size = blob.header.StoredSize;
    if (count < 1 || count > pageCount || size < 0 || size > firstRoom + int64_t{count - 1} * dataSize ||
        (count > 1 && size <= firstRoom + int64_t{count - 2} * dataSize) || listOffset > dataSize)
        RaiseCorrupted(firstPage);
    int32_t at = listOffset;
    while (static_cast<int32_t>(blob.dataPages.size()) < count) {
        if (listPage < 0 || listPage >= pageCount || static_cast<int32_t>(blob.listPages.size()) > count)
            RaiseCorrupted(firstPage);
        HeldPage page(m_pages, m_pages.GetPage(session, listPage, ptTableBlob, true));
        blob.listPages.push_back(listPage);
        for (; at + 4 <= dataSize && static_cast<int32_t>(blob.dataPages.size()) < count; at += 4) {
            int32_t pageNo;
            std::memcpy(&pageNo, page->GetPageData() + at, 4);
            if (pageNo < 0 || pageNo >= pageCount) RaiseCorrupted(firstPage);
            blob.dataPages.push_back(pageNo);
        }
        listPage = TVDBDiskPageHeader::NextPage(page->GetPageHeader());
        at = 0;
    }
    if (blob.dataPages.front() != firstPage) RaiseCorrupted(firstPage);
    return blob;
}

void TVDBDiskBlobManager::ReadLargeBlob(int session, TVDBDiskBLOBCache& cache, const TVDBPageItemID& id) {
    const LargeBlob blob = ReadLargeBlobLayout(session, id.PageNo);
    const int32_t dataSize = m_pages.PageDataSize();
    std::vector<uint8_t> bytes(static_cast<size_t>(blob.header.StoredSize));
    int64_t copied = 0;
    for (size_t i = 0; i < blob.dataPages.size() && copied < blob.header.StoredSize; ++i) {
        const int32_t from = i == 0 ? kLargeBlobDataOffset : 0;
        HeldPage page(m_pages, m_pages.GetPage(session, blob.dataPages[i], ptTableBlob, true));
        const int64_t n = std::min<int64_t>(dataSize - from, blob.header.StoredSize - copied);
        std::memcpy(bytes.data() + copied, page->GetPageData() + from, static_cast<size_t>(n));
        copied += n;
    }
    cache.BlockCount = blob.header.BlockCount;
    cache.UncompressedSize = blob.header.UncompressedSize;
    cache.Modified = false;
    cache.Data = std::move(bytes);
}

bool TVDBDiskBlobManager::ReadSmallBlob(int session, TVDBDiskBLOBCache& cache, const TVDBPageItemID& id) {
    HeldPage page(m_pages, m_pages.GetPage(session, id.PageNo, ptTableBlob, true));
    return TVDBSmallBlobPage(*page).ReadBlob(cache, id);
}

bool TVDBDiskBlobManager::IsProbablyLargeBlob(int session, const TVDBPageItemID& id) {
    try {
        HeldPage page(m_pages, m_pages.GetPage(session, id.PageNo, ptTableBlob, true));
        const TVDBDiskBLOBHeader header = GetHeader(page->GetPageData());
        int32_t count;
        std::memcpy(&count, page->GetPageData() + kBlobHeaderSize + 6, 4);
        const int64_t d = m_pages.PageDataSize();
        return (int64_t{count} - 2) * d < header.StoredSize && header.StoredSize < int64_t{count} * d;
    } catch (const EVDBException&) {
        return false;
    }
}

bool TVDBDiskBlobManager::IsSmallBlobThere(int session, const TVDBPageItemID& id) {
    try {
        HeldPage page(m_pages, m_pages.GetPage(session, id.PageNo, ptTableBlob, true));
        return TVDBSmallBlobPage(*page).HasBlob(id);
    } catch (const EVDBException&) {
        return false;
    }
}

bool TVDBDiskBlobManager::InternalReadBlob(int session, TVDBDiskBLOBCache& cache, const TVDBPageItemID& id) {
    if (id.ItemNo == kLargeBlobItem) {
        ReadLargeBlob(session, cache, id);
        return true;
    }
    if (id.ItemNo != kAmbiguousBlobItem) return ReadSmallBlob(session, cache, id);
    auto asLarge = [&] {
        try {
            ReadLargeBlob(session, cache, id);
            return true;
        } catch (const EVDBException&) {
            return false;
        }
    };
    auto asSmall = [&] {
        try {
            return ReadSmallBlob(session, cache, id);
        } catch (const EVDBException&) {
            return false;
        }
    };
    if (IsProbablyLargeBlob(session, id)) return asLarge() || asSmall();
    return asSmall() || asLarge();
}

// ---- deleting ----

void TVDBDiskBlobManager::DeleteSmallBlob(int session, const TVDBPageItemID& id) {
    int32_t freed;
    bool empty;
    {
        HeldPage page(m_pages, m_pages.GetPage(session, id.PageNo, ptTableBlob, true));
        TVDBSmallBlobPage blobs(*page);
        freed = blobs.DeleteBlob(id);
        empty = blobs.GetBlobCount() == 0;
    }
    if (empty) m_pages.RemovePage(session, id.PageNo);
    m_pageIndex.DeleteBlob(session, freed, id.PageNo);
}

void TVDBDiskBlobManager::DeleteLargeBlob(int session, const TVDBPageItemID& id) {
    const LargeBlob blob = ReadLargeBlobLayout(session, id.PageNo);
    for (int32_t pageNo : blob.dataPages) m_pages.RemovePage(session, pageNo);
    for (size_t i = 0; i < blob.listPages.size(); ++i) {
        // The list may begin inside the last data page, which is gone already.
        if (i == 0 && blob.listPages[0] == blob.dataPages.back()) continue;
        m_pages.RemovePage(session, blob.listPages[i]);
    }
}

void TVDBDiskBlobManager::InternalDeleteBlob(int session, TVDBPageItemID& id) {
    if (id.ItemNo == kLargeBlobItem) {
        DeleteLargeBlob(session, id);
    } else if (id.ItemNo != kAmbiguousBlobItem) {
        DeleteSmallBlob(session, id);
    } else {
        // Written elsewhere: pages are freed only when exactly one kind fits what they hold.
        const bool small = IsSmallBlobThere(session, id);
        const bool large = IsProbablyLargeBlob(session, id);
        if (small == large)
            throw EVDBException(30514, "Cannot tell whether BLOB %d %d is small or large",
                                {id.PageNo, static_cast<int32_t>(id.ItemNo)});
        if (small)
            DeleteSmallBlob(session, id);
        else
            DeleteLargeBlob(session, id);
    }
    id = kNoBlob;
}

}  // namespace vyn
