// One record page: a slot bitmap (least significant bit first), then fixed-size disk records.
// A deleted row only has its bit cleared; a new row takes the lowest free slot.
#pragma once

#include <cstdint>

namespace vyn {

class TVDBPage;

struct TVDBPageItemID {
    int32_t PageNo = -1;
    uint16_t ItemNo = 0;
    bool operator==(const TVDBPageItemID&) const = default;
};

// -1, 0 or 1 by page number, then slot.
int CompareRecordID(const TVDBPageItemID& a, const TVDBPageItemID& b);

class TVDBSmallRecordPage {
public:
    // Raises 20140 when the bitmap and the slots do not fit in the page data.
    TVDBSmallRecordPage(TVDBPage& page, int32_t diskRecordSize, int32_t recordsPerPage);

    // n = (data size - 1) / (r + 1/8): every slot takes r bytes and one bitmap bit.
    static int32_t RecordsPerPage(int32_t pageDataSize, int32_t diskRecordSize);

    bool FindUnusedRecordSlot(int32_t& slot) const;
    int64_t GetRecordCount() const;
    void AddRecord(const uint8_t* diskRecord, TVDBPageItemID& id);
    bool UpdateRecord(const uint8_t* diskRecord, const TVDBPageItemID& id);
    bool DeleteRecord(const TVDBPageItemID& id);
    bool GetRecordBuffer(const TVDBPageItemID& id, uint8_t* diskRecord) const;
    void GetFirstRecordID(TVDBPageItemID& id) const;
    void GetLastRecordID(TVDBPageItemID& id) const;
    bool GetNextRecordID(TVDBPageItemID& id) const;
    bool GetPriorRecordID(TVDBPageItemID& id) const;
    void GetRecordID(int64_t k, TVDBPageItemID& id) const;
    int64_t GetRecNoOnPage(const TVDBPageItemID& id) const;

private:
    bool IsUsed(int32_t slot) const;
    void SetUsed(int32_t slot, bool used);
    uint8_t* Slot(int32_t slot) const;
    // A slot number from a record id is trusted only inside the page.
    bool InPage(const TVDBPageItemID& id) const { return id.ItemNo < m_recordsPerPage; }

    TVDBPage& m_page;
    int32_t m_recordSize;
    int32_t m_recordsPerPage;
    int32_t m_bitmapSize;
};

}  // namespace vyn
