// BLOB values of a table, stored outside their records: values that fit share small-BLOB pages
// (entries of a 22-byte header and the stored bytes), larger ones take pages of their own with a
// page list naming them. The record keeps the value's six-byte id; in a memory record the id is
// followed by a four-byte handle of the value's cache, which holds the stored bytes while a
// cursor reads or changes the value. The BLOB page index finds shared pages with room.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "vyn/engine/btree/page_index.h"
#include "vyn/engine/compressed_blob_stream.h"
#include "vyn/engine/records/record_page.h"

namespace vyn {

class TVDBBaseFieldManager;
class TVDBDiskRecordManager;
class TVDBPage;
class TVDBPageManager;
class TVDBStream;

constexpr int32_t kBlobHeaderSize = 22;
constexpr int32_t kLargeBlobDataOffset = 32;
constexpr uint16_t kLargeBlobItem = 0xFFFF;
// An item number that older writers gave to both kinds.
constexpr uint16_t kAmbiguousBlobItem = 255;

struct TVDBDiskBLOBHeader {
    int16_t BlobId = 0;
    int32_t BlockCount = 0;
    int64_t StoredSize = 0;
    int64_t UncompressedSize = 0;
};

struct TVDBDiskBLOBCache {
    int32_t BlockCount = 0;
    int64_t UncompressedSize = 0;
    bool Modified = false;
    std::vector<uint8_t> Data;
};

// One shared BLOB page. Every entry is checked against the page data before it is used.
class TVDBSmallBlobPage {
public:
    explicit TVDBSmallBlobPage(TVDBPage& page);

    uint16_t GetBlobCount() const;
    void SetBlobCount(uint16_t count);
    // Raises 20172 when no id is left. Our writer never gives the ambiguous item number.
    int16_t GetNewBlobID() const;
    void AddBlob(const TVDBDiskBLOBCache& cache, TVDBPageItemID& id);
    // False without an entry of that id.
    bool ReadBlob(TVDBDiskBLOBCache& cache, const TVDBPageItemID& id) const;
    bool HasBlob(const TVDBPageItemID& id) const { return FindEntry(id.ItemNo) >= 0; }
    // Raises 20171 without an entry of that id; answers the bytes freed.
    int32_t DeleteBlob(const TVDBPageItemID& id);
    // Where the next entry would start.
    int32_t EndOffset() const;

private:
    // The offset of the entry with that id, -1 when there is none. Raises 30513 when the entries
    // run past the page data.
    int32_t FindEntry(uint16_t blobId) const;
    TVDBDiskBLOBHeader HeaderAt(int32_t offset) const;

    TVDBPage& m_page;
    uint8_t* m_data;
    int32_t m_dataSize;
};

class TVDBDiskBlobManager {
public:
    TVDBDiskBlobManager(TVDBPageManager& pages, const TVDBBaseFieldManager& fields, TVDBDiskRecordManager& records);
    // Frees what is left without raising; Close reports caches still held.
    ~TVDBDiskBlobManager();
    TVDBDiskBlobManager(const TVDBDiskBlobManager&) = delete;
    TVDBDiskBlobManager& operator=(const TVDBDiskBlobManager&) = delete;

    // Raises 20150 while any cache is still registered.
    void Close();
    void SaveMetadata(TVDBStream& stream) const;
    void CreateBlobPageIndex();
    TVDBBTreeBlobPageIndex& PageIndex() { return m_pageIndex; }

    // Deletes the BLOBs of every record, then empties (or drops) the page index.
    void Empty(int session);
    void Delete(int session);

    void ReadBlob(int session, uint8_t* record, int32_t fieldNo);
    // Stores a changed value (deleting the one it replaces) and frees its cache.
    void WriteBlob(int session, uint8_t* record, int32_t fieldNo);
    void WriteBlobs(int session, uint8_t* record);
    void DeleteBlob(int session, uint8_t* record, int32_t fieldNo);
    void DeleteBlobs(int session, uint8_t* record);
    // The stored form of the value into the stream, and its block count and size.
    void CopyBlobFromRecordBufferToStream(int session, uint8_t* record, int32_t fieldNo, TVDBBLOBDescriptor& descriptor,
                                          TVDBStream& stream);
    // A changed value: its whole stored form becomes the field's new cache.
    void CopyBlobFromStreamToRecordBuffer(uint8_t* record, int32_t fieldNo, TVDBCompressedBLOBStream& blob,
                                          TVDBStream& storedForm);
    void ClearBlobInRecordBuffer(uint8_t* record, int32_t fieldNo, bool force);
    // The cache's own bytes, not a copy; none for a NULL field. storedSize, when asked for, gets
    // the number of stored bytes.
    const uint8_t* GetDirectBlobInfoFromRecordBuffer(int session, uint8_t* record, int32_t fieldNo,
                                                     TVDBBLOBDescriptor& descriptor, int64_t* storedSize = nullptr);
    void SetDirectBlobInfoFromRecordBuffer(int session, uint8_t* record, int32_t fieldNo, const uint8_t* data,
                                           const TVDBBLOBDescriptor& descriptor, int64_t storedSize);

    TVDBDiskBLOBCache& CreateBlobCache(uint8_t* record, int32_t fieldNo);
    void FreeBlobCache(uint8_t* record, int32_t fieldNo, bool force);
    int32_t CacheCount() const { return static_cast<int32_t>(m_caches.size()); }
    static TVDBPageItemID GetBlobId(const uint8_t* record, int32_t offset);
    static void SetBlobId(uint8_t* record, int32_t offset, const TVDBPageItemID& id);

private:
    TVDBDiskBLOBCache* FindCache(const uint8_t* record, int32_t fieldNo) const;
    int32_t Offset(int32_t fieldNo) const;
    bool IsNull(const uint8_t* record, int32_t fieldNo) const;
    void SetNull(uint8_t* record, int32_t fieldNo, bool null) const;
    bool IsSmall(int64_t storedSize) const;

    void InternalWriteBlob(int session, const TVDBDiskBLOBCache& cache, TVDBPageItemID& id);
    void InternalWriteSmallBlob(int session, const TVDBDiskBLOBCache& cache, TVDBPageItemID& id);
    void InternalWriteLargeBlob(int session, const TVDBDiskBLOBCache& cache, TVDBPageItemID& id);
    bool InternalReadBlob(int session, TVDBDiskBLOBCache& cache, const TVDBPageItemID& id);
    bool ReadSmallBlob(int session, TVDBDiskBLOBCache& cache, const TVDBPageItemID& id);
    void ReadLargeBlob(int session, TVDBDiskBLOBCache& cache, const TVDBPageItemID& id);
    void InternalDeleteBlob(int session, TVDBPageItemID& id);
    void DeleteSmallBlob(int session, const TVDBPageItemID& id);
    void DeleteLargeBlob(int session, const TVDBPageItemID& id);
    bool IsProbablyLargeBlob(int session, const TVDBPageItemID& id);
    bool IsSmallBlobThere(int session, const TVDBPageItemID& id);

    // A large BLOB's header, its data pages in order, and the pages holding its list.
    struct LargeBlob {
        TVDBDiskBLOBHeader header;
        std::vector<int32_t> dataPages;
        std::vector<int32_t> listPages;
    };
    LargeBlob ReadLargeBlobLayout(int session, int32_t firstPage);

    TVDBPageManager& m_pages;
    const TVDBBaseFieldManager& m_fields;
    TVDBDiskRecordManager& m_records;
    TVDBBTreeBlobPageIndex m_pageIndex;
    std::map<uint32_t, std::unique_ptr<TVDBDiskBLOBCache>> m_caches;
    uint32_t m_nextHandle = 1;
};

}  // namespace vyn
