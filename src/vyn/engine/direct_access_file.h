// An internal file read and written byte-wise straight in the database file, past the page cache
// and the cipher, because its bytes carry the byte-range locks through which processes sharing
// the database coordinate (the active sessions file, the table locks files). Its chain and
// 10-byte header are those of every internal file; only the content size is kept in the header.
#pragma once

#include <cstdint>
#include <vector>

namespace vyn {

class TVDBDiskPageManager;

class TVDBInternalDBDirectAccessFile {
public:
    TVDBInternalDBDirectAccessFile(TVDBDiskPageManager& pageManager, std::uint16_t pageType);

    // Adds the pages for size content bytes under the engine's own session (written when it
    // commits), linked and with enciphering off.
    void CreateFile(std::int32_t size);
    void OpenFile(std::int32_t firstPage);
    void DeleteFile(std::int32_t firstPage);
    std::int32_t GetSize();
    std::int32_t ReadBuffer(void* buffer, std::int32_t count, std::int32_t position);
    std::int32_t WriteBuffer(const void* buffer, std::int32_t count, std::int32_t position);
    bool LockFile();
    bool UnlockFile();
    bool LockByte(std::int32_t position);
    bool UnlockByte(std::int32_t position);
    bool IsByteLocked(std::int32_t position);
    bool IsRegionLocked(std::int32_t position, std::int32_t count);

    std::int32_t FirstPage() const { return m_firstPage; }
    std::int32_t AddressableSize() const { return m_addressableSize; }
    const std::vector<std::int32_t>& PageList() const { return m_pageList; }

private:
    struct Place {
        std::int32_t pageNo;
        int offset;  // from the page's start
    };

    void RequireOpen(const char* operation) const;
    Place Seek(std::int32_t position) const;
    // The next page of a chain page, from its header read straight from the file (without byte 0,
    // which another process may hold locked); the page's type is checked.
    std::int32_t NextPageOf(std::int32_t pageNo);
    std::int32_t ContentSizeInFile(std::int32_t firstPage);
    std::int32_t Transfer(const std::uint8_t* source, std::uint8_t* destination, std::int32_t count,
                          std::int32_t position);

    TVDBDiskPageManager& m_pageManager;
    std::uint16_t m_pageType;
    std::int32_t m_firstPage = -1;
    std::int32_t m_addressableSize = 0;
    std::vector<std::int32_t> m_pageList;
};

}  // namespace vyn
