// Byte files kept inside the database file in a chain of pages of one page type, linked by the
// next-page field of the page frame. The content starts behind a 10-byte header on the first
// page's data area: header size (10), stored size, data size (before compression) and the
// compression algorithm. A transacted file is read and written whole through the page cache
// under a session, so its changes are seen once that session commits.
#pragma once

#include <cstdint>
#include <vector>

namespace vyn {

class TVDBDiskPageManager;

inline constexpr int kInternalFileHeaderSize = 10;

struct TVDBInternalFileHeader {
    std::int32_t StoredSize = 0;
    std::int32_t DataSize = 0;
    std::uint8_t Algorithm = 0;
};

class TVDBInternalDBTransactedAccessFile {
public:
    TVDBInternalDBTransactedAccessFile(TVDBDiskPageManager& pageManager, std::uint16_t pageType);

    void CreateFile(int session);
    void OpenFile(std::int32_t firstPage) { SetStartPageNo(firstPage); }
    void SetStartPageNo(std::int32_t firstPage);
    // Forgets the file; its pages stay as they are.
    void CloseFile() { m_firstPage = -1; }
    void DeleteFile(int session, std::int32_t firstPage);
    void GetFileSize(int session, std::int32_t& storedSize, std::int32_t& dataSize, std::uint8_t& algorithm,
                     bool& readFromFile, bool synchronize);
    std::int32_t GetSize(int session);
    void SetFileSize(int session, std::int32_t storedSize, std::uint8_t algorithm, std::int32_t dataSize);
    void ReadFile(int session, void* buffer, std::int32_t count, bool synchronize);
    // The whole content; a size the file's pages cannot hold is refused before anything is
    // allocated for it.
    std::vector<std::uint8_t> ReadWhole(int session);
    void WriteFile(int session, const void* buffer, std::int32_t size, std::uint8_t algorithm, int level);
    std::int32_t GoToPage(int session, std::int32_t steps);
    bool LockFile();
    bool UnlockFile();

    std::int32_t FirstPage() const { return m_firstPage; }
    bool IsOpen() const { return m_firstPage != -1; }

private:
    void RequireOpen(const char* operation) const;
    // Pages a content of storedSize bytes needs: ceil((storedSize + 10) / D), at least one.
    std::int32_t PagesFor(std::int64_t storedSize) const;
    std::int32_t NextPageOf(int session, std::int32_t pageNo, bool synchronize);
    // Cuts the chain after lastKept and frees the pages behind it.
    void ReleaseTail(int session, std::int32_t lastKept);
    // Copies the content into the chain (from source) or out of it (to destination): from data
    // offset 10 on the first page, from 0 on the others; answers the bytes moved.
    std::int64_t TransferChain(int session, const std::uint8_t* source, std::uint8_t* destination, std::int64_t count,
                               bool synchronize);
    // A chain longer than the file has pages is a loop.
    std::int64_t LongestChain();
    // Bytes the data areas of all the file's pages can hold.
    std::int64_t Capacity();
    [[noreturn]] void RaiseShortChain(std::int64_t expected, std::int64_t read) const;
    // Refuses a size the file's pages cannot hold (a damaged header) before any buffer is set
    // aside for it.
    void RequireWithinCapacity(std::int64_t size);
    TVDBInternalFileHeader ReadHeader(int session, bool synchronize);
    // Reads target stored bytes from the chain into into.
    void ReadStored(int session, std::uint8_t* into, std::int64_t target, bool synchronize);
    std::vector<std::uint8_t> ReadDecompressed(int session, const TVDBInternalFileHeader& header, bool synchronize);

    TVDBDiskPageManager& m_pageManager;
    std::uint16_t m_pageType;
    std::int32_t m_firstPage = -1;
};

}  // namespace vyn
