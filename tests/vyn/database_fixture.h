// Writes one whole minimal database file holding the book table straight from the format's
// tables, without engine code: the database header, crypto header and lock-byte block, the
// free-space maps, the system directory, the active sessions file, the table list, the table's
// locks, metadata and most-updated files, the root-only record page index, the root-only index
// on "pkey" and one record page, nothing compressed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "metadata_fixture.h"

namespace vyn::fixture {

struct BookFileRow {
    std::string key;  // at most 16 characters
    int32_t score;
};

// Page numbers and sizes of the minimal book database. The pages come in the order a writer
// creating the database, the table and its rows obtains them.
struct MinimalBookLayout {
    static constexpr int kPageSize = 1024;
    static constexpr int kPagesPerExtent = 8;
    static constexpr int kDataSize = kPageSize - 40;
    static constexpr int64_t kFirstPageOffset = 380;
    static constexpr int32_t kPfs = 0, kEam = 1, kDirectory = 2, kSessions = 3, kTableList = 4, kLocks = 5,
                             kMetadata = 6, kMostUpdated = 7, kRecordPageIndex = 8, kKeyIndex = 9, kRecords = 10;
    static constexpr int32_t kPageCount = 11;
    static constexpr int32_t kTableId = 1;       // the first object number
    static constexpr int32_t kFirstFieldId = 2;  // then the fields and the index
    static constexpr int32_t kIndexId = 10;
    static constexpr int32_t kMaxConnections = 1;
    static constexpr int kDiskRecordSize = 46;  // null bitmap 1, "pkey" 17, seven integers
    static constexpr int kRecordsPerPage = static_cast<int>((kDataSize - 1) / (kDiskRecordSize + 0.125));
    static constexpr int kSlotBitmapSize = (kRecordsPerPage + 7) / 8;
    static constexpr int kShortKeySize = 1 + 17;  // null flag, the whole 17-byte value
    static constexpr size_t PageStart(int32_t page) { return static_cast<size_t>(kFirstPageOffset) + page * kPageSize; }
};

class FileBytes {
public:
    explicit FileBytes(size_t size) : bytes(size, 0) {}
    template <typename T>
    void Put(size_t at, T value) {
        std::memcpy(&bytes[at], &value, sizeof value);
    }
    void Text(size_t at, const std::string& text) { std::memcpy(&bytes[at], text.data(), text.size()); }
    std::vector<uint8_t> bytes;
};

// The metadata content: fields, the index on "pkey", no constraints, the two page index roots.
// The fields' NULL defaults carry nullDefaultType (-1: each field's storage type).
inline std::vector<uint8_t> MinimalBookMetadata(int nullDefaultType = -1) {
    using L = MinimalBookLayout;
    MetadataBytes m;
    BookFields(m, L::kFirstFieldId, nullDefaultType);
    m.Count(1, 10159, kSmallestIndexDefBytes);
    m.IndexDef("idx_pkey", L::kIndexId, 0, 0, L::kKeyIndex, {{"pkey"}});
    m.Count(0, 10159, kSmallestConstraintBytes);
    m.I32(L::kRecordPageIndex, 0);
    m.I32(-1, 0);  // no BLOB field, no BLOB page index
    return m.bytes();
}

// The most-updated content: the autoincrement count and values, state counter, record count.
inline std::vector<uint8_t> MinimalBookMostUpdated(int32_t rows) {
    FileBytes f(4 + 8 * 8 + 4 + 4);
    f.Put<int32_t>(0, 8);
    f.Put<int32_t>(4 + 64, rows);  // one state change per added row
    f.Put<int32_t>(4 + 64 + 4, rows);
    return f.bytes;
}

inline std::vector<uint8_t> MinimalBookDatabase(const std::vector<BookFileRow>& rows) {
    using L = MinimalBookLayout;
    FileBytes f(L::PageStart(L::kPageCount));
    // Database header.
    f.Text(0, "RUV0URIRUZIREZOR");
    f.Put<int16_t>(16, 76);
    f.Put<double>(18, 5.16);
    f.Put<uint16_t>(26, L::kPageSize);
    f.Put<uint16_t>(28, L::kPagesPerExtent);
    f.Put<int32_t>(30, L::kPageCount);
    f.Put<int32_t>(34, L::kPageCount - 1);
    f.Put<int32_t>(38, 0);
    f.Put<uint8_t>(42, 2);
    f.Put<uint8_t>(43, 0);
    f.Put<int16_t>(76, 280);           // crypto header
    f.Put<int16_t>(356, 20);           // lock-byte block
    f.Put<int32_t>(376, L::kIndexId);  // last object number

    auto frame = [&](int32_t page, uint16_t type, int32_t owner) {
        const size_t at = L::PageStart(page);
        f.Text(at, "ABSP");
        f.Put<int32_t>(at + 4, 1);
        f.Put<uint16_t>(at + 8, type);
        f.Put<int32_t>(at + 10, -1);
        f.Put<int32_t>(at + 22, owner);
        f.Put<int32_t>(at + 26, -1);
        return at + 40;
    };
    auto transacted = [&](int32_t page, uint16_t type, const std::vector<uint8_t>& content) {
        const size_t data = frame(page, type, -1);
        f.Put<uint8_t>(data, 10);
        f.Put<int32_t>(data + 1, static_cast<int32_t>(content.size()));
        f.Put<int32_t>(data + 5, static_cast<int32_t>(content.size()));
        f.Put<uint8_t>(data + 9, 0);
        std::copy(content.begin(), content.end(), f.bytes.begin() + static_cast<std::ptrdiff_t>(data + 10));
    };
    auto direct = [&](int32_t page, uint16_t type, int32_t size) {
        const size_t data = frame(page, type, -1);
        f.Put<uint8_t>(data, 10);
        f.Put<int32_t>(data + 1, size);
    };

    // Free-space maps: every page in use; extent 0 full, extent 1 with free pages.
    const size_t pfs = frame(L::kPfs, 3, -1);
    for (int32_t page = 0; page < L::kPageCount; ++page) f.bytes[pfs + page / 8] |= static_cast<uint8_t>(1 << page % 8);
    const size_t eam = frame(L::kEam, 2, -1);
    f.Put<uint8_t>(eam, 3 | 1 << 2);

    transacted(L::kDirectory, 4, {2, L::kSessions, 0, 0, 0, 1, L::kTableList, 0, 0, 0});
    direct(L::kSessions, 5, L::kMaxConnections);
    std::vector<uint8_t> entry(272, 0);
    entry[0] = 4;
    std::memcpy(&entry[1], "book", 4);
    for (auto [at, value] : {std::pair{256, L::kTableId}, std::pair{260, L::kMetadata}, std::pair{264, L::kMostUpdated},
                             std::pair{268, L::kLocks}})
        std::memcpy(&entry[static_cast<size_t>(at)], &value, 4);
    transacted(L::kTableList, 6, entry);
    direct(L::kLocks, 7, 12 * L::kMaxConnections);
    transacted(L::kMetadata, 8, MinimalBookMetadata());
    transacted(L::kMostUpdated, 9, MinimalBookMostUpdated(static_cast<int32_t>(rows.size())));

    // The record page: slot bitmap, then the disk records in slot order.
    const size_t records = frame(L::kRecords, 10, L::kTableId);
    for (size_t slot = 0; slot < rows.size(); ++slot) {
        f.bytes[records + slot / 8] |= static_cast<uint8_t>(1 << slot % 8);
        const size_t record = records + L::kSlotBitmapSize + slot * L::kDiskRecordSize;
        f.Text(record + 1, rows[slot].key);
        f.Put<int32_t>(record + 22, rows[slot].score);
    }

    auto leafRoot = [&](int32_t page, uint16_t keySize, uint16_t entries) {
        const size_t data = frame(page, 12, -1);
        f.Put<uint8_t>(data, 1);
        f.Put<uint8_t>(data + 1, 1);
        f.Put<int32_t>(data + 2, -1);
        f.Put<int32_t>(data + 6, -1);
        f.Put<uint8_t>(data + 10, 1);
        f.Put<uint16_t>(data + 12, keySize);
        f.Put<uint16_t>(data + 14, entries);
        return data + 18;
    };
    // The record page index: the record page and its row count.
    const size_t pageEntry = leafRoot(L::kRecordPageIndex, 4, 1);
    f.Put<int32_t>(pageEntry, L::kRecords);
    f.Put<uint16_t>(pageEntry + 4, static_cast<uint16_t>(rows.size()));
    // The index on "pkey": short keys in key order (equal keys by slot), each with its record id.
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows[a].key < rows[b].key; });
    size_t keyEntry = leafRoot(L::kKeyIndex, L::kShortKeySize, static_cast<uint16_t>(rows.size()));
    for (size_t slot : order) {
        f.Text(keyEntry + 1, rows[slot].key);
        f.Put<int32_t>(keyEntry + L::kShortKeySize, L::kRecords);
        f.Put<uint16_t>(keyEntry + L::kShortKeySize + 4, static_cast<uint16_t>(slot));
        keyEntry += L::kShortKeySize + 6;
    }
    return f.bytes;
}

}  // namespace vyn::fixture
