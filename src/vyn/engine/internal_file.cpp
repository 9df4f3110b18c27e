#include "vyn/engine/internal_file.h"

#include <algorithm>
#include <cstring>

#include "vyn/engine/compressors.h"
#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"

namespace vyn {
namespace {

TVDBInternalFileHeader DecodeHeader(const std::uint8_t* data) {
    return {le::Get<std::int32_t>(data + 1), le::Get<std::int32_t>(data + 5), data[9]};
}

void EncodeHeader(std::uint8_t* data, const TVDBInternalFileHeader& header) {
    data[0] = kInternalFileHeaderSize;
    le::Put(data + 1, header.StoredSize);
    le::Put(data + 5, header.DataSize);
    data[9] = header.Algorithm;
}

[[noreturn]] void RaiseBrokenChain(std::int32_t firstPage, std::int64_t index) {
    throw EVDBException(30390, "Internal file chain starting at page %d is broken at its page %d", {firstPage, index});
}

}  // namespace

TVDBInternalDBTransactedAccessFile::TVDBInternalDBTransactedAccessFile(TVDBDiskPageManager& pageManager,
                                                                       std::uint16_t pageType)
    : m_pageManager(pageManager), m_pageType(pageType) {}

void TVDBInternalDBTransactedAccessFile::RequireOpen(const char* operation) const {
    if (m_firstPage == -1)
        throw EVDBException(30389, "Cannot perform this operation (%s) on closed internal file", {operation});
}

std::int32_t TVDBInternalDBTransactedAccessFile::PagesFor(std::int64_t storedSize) const {
    const std::int64_t dataSize = m_pageManager.PageDataSize();
    return static_cast<std::int32_t>(
        std::max<std::int64_t>(1, (storedSize + kInternalFileHeaderSize + dataSize - 1) / dataSize));
}

std::int64_t TVDBInternalDBTransactedAccessFile::LongestChain() {
    return std::max<std::int64_t>(m_pageManager.PagesInFile(), 1);
}

std::int64_t TVDBInternalDBTransactedAccessFile::Capacity() {
    return m_pageManager.PagesInFile() * m_pageManager.PageDataSize();
}

void TVDBInternalDBTransactedAccessFile::RaiseShortChain(std::int64_t expected, std::int64_t read) const {
    throw EVDBException(30388, "Cannot Read internal file. Expected %d bytes, but read %d", {expected, read});
}

void TVDBInternalDBTransactedAccessFile::RequireWithinCapacity(std::int64_t size) {
    if (size < 0 || size > Capacity()) RaiseShortChain(size, 0);
}

void TVDBInternalDBTransactedAccessFile::SetStartPageNo(std::int32_t firstPage) {
    if (firstPage != -1) m_firstPage = firstPage;
}

void TVDBInternalDBTransactedAccessFile::CreateFile(int session) {
    if (m_firstPage != -1)
        throw EVDBException(30383, "Cannot create Internal file. File already exists. StartPageNo=%d", {m_firstPage});
    HeldPage page(m_pageManager, m_pageManager.AddPage(session, m_pageType));
    EncodeHeader(page->GetPageData(), {});
    m_firstPage = page->PageNo;
}

std::int32_t TVDBInternalDBTransactedAccessFile::NextPageOf(int session, std::int32_t pageNo, bool synchronize) {
    HeldPage page(m_pageManager, m_pageManager.GetPage(session, pageNo, m_pageType, synchronize));
    return TVDBDiskPageHeader::NextPage(page->GetPageHeader());
}

void TVDBInternalDBTransactedAccessFile::DeleteFile(int session, std::int32_t firstPage) {
    SetStartPageNo(firstPage);
    std::int64_t index = 0;
    for (std::int32_t pageNo = m_firstPage; pageNo != -1; ++index) {
        if (index >= LongestChain()) RaiseBrokenChain(m_firstPage, index);
        std::int32_t next = NextPageOf(session, pageNo, true);
        m_pageManager.RemovePage(session, pageNo);
        pageNo = next;
    }
    m_firstPage = -1;
}

void TVDBInternalDBTransactedAccessFile::ReleaseTail(int session, std::int32_t lastKept) {
    std::int32_t pageNo;
    {
        HeldPage kept(m_pageManager, m_pageManager.GetPage(session, lastKept, m_pageType, true));
        pageNo = TVDBDiskPageHeader::NextPage(kept->GetPageHeader());
        if (pageNo == -1) return;
        TVDBDiskPageHeader::SetNextPage(kept->GetPageHeader(), -1);
        kept->IsDirty = true;
    }
    for (std::int64_t index = 0; pageNo != -1; ++index) {
        if (index >= LongestChain()) RaiseBrokenChain(m_firstPage, index);
        const std::int32_t next = NextPageOf(session, pageNo, true);
        m_pageManager.RemovePage(session, pageNo);
        pageNo = next;
    }
}

TVDBInternalFileHeader TVDBInternalDBTransactedAccessFile::ReadHeader(int session, bool synchronize) {
    TVDBInternalFileHeader header;
    bool readFromFile = false;
    GetFileSize(session, header.StoredSize, header.DataSize, header.Algorithm, readFromFile, synchronize);
    return header;
}

void TVDBInternalDBTransactedAccessFile::GetFileSize(int session, std::int32_t& storedSize, std::int32_t& dataSize,
                                                     std::uint8_t& algorithm, bool& readFromFile, bool synchronize) {
    RequireOpen("GetSize");
    HeldPage page(m_pageManager, m_pageManager.GetPage(session, m_firstPage, m_pageType, synchronize));
    TVDBInternalFileHeader header = DecodeHeader(page->GetPageData());
    storedSize = header.StoredSize;
    dataSize = header.DataSize;
    algorithm = header.Algorithm;
    readFromFile = page->ReadMark;
}

std::int32_t TVDBInternalDBTransactedAccessFile::GetSize(int session) {
    std::int32_t stored = 0, data = 0;
    std::uint8_t algorithm = 0;
    bool readFromFile = false;
    GetFileSize(session, stored, data, algorithm, readFromFile, true);
    return data;
}

std::int32_t TVDBInternalDBTransactedAccessFile::GoToPage(int session, std::int32_t steps) {
    std::int32_t pageNo = m_firstPage;
    for (std::int32_t i = 0; i < steps; ++i) {
        pageNo = NextPageOf(session, pageNo, true);
        if (pageNo == -1) RaiseBrokenChain(m_firstPage, i + 1);
    }
    return pageNo;
}

void TVDBInternalDBTransactedAccessFile::SetFileSize(int session, std::int32_t storedSize, std::uint8_t algorithm,
                                                     std::int32_t dataSize) {
    RequireOpen("SetSize");
    HeldPage first(m_pageManager, m_pageManager.GetPage(session, m_firstPage, m_pageType, true));
    TVDBInternalFileHeader header = DecodeHeader(first->GetPageData());
    const std::int32_t oldPages = PagesFor(header.StoredSize < 0 ? storedSize : header.StoredSize);
    const std::int32_t newPages = PagesFor(storedSize);
    if (newPages > oldPages) {
        // Pages left behind by an earlier, larger content are linked already: they are used
        // again before any page is added, so none is cut off from the chain.
        std::int32_t last = GoToPage(session, oldPages - 1);
        for (std::int32_t reached = oldPages; reached < newPages; ++reached) {
            if (reached >= LongestChain()) RaiseBrokenChain(m_firstPage, reached);
            HeldPage previous(m_pageManager, m_pageManager.GetPage(session, last, m_pageType, true));
            const std::int32_t next = TVDBDiskPageHeader::NextPage(previous->GetPageHeader());
            if (next != -1) {
                last = next;
                continue;
            }
            HeldPage page(m_pageManager, m_pageManager.AddPage(session, m_pageType));
            TVDBDiskPageHeader::SetNextPage(previous->GetPageHeader(), page->PageNo);
            previous->IsDirty = true;
            last = page->PageNo;
        }
    } else if (newPages < oldPages) {
        ReleaseTail(session, GoToPage(session, newPages - 1));
    }
    EncodeHeader(first->GetPageData(), {storedSize, dataSize, algorithm});
    first->IsDirty = true;
}

std::int64_t TVDBInternalDBTransactedAccessFile::TransferChain(int session, const std::uint8_t* source,
                                                               std::uint8_t* destination, std::int64_t count,
                                                               bool synchronize) {
    std::int64_t done = 0;
    std::int64_t offset = kInternalFileHeaderSize;
    std::int32_t pageNo = m_firstPage;
    for (std::int64_t index = 0; pageNo != -1 && done < count; ++index, offset = 0) {
        if (index >= LongestChain()) RaiseBrokenChain(m_firstPage, index);
        HeldPage page(m_pageManager, m_pageManager.GetPage(session, pageNo, m_pageType, synchronize));
        std::int64_t part = std::min<std::int64_t>(page->GetPageDataSize() - offset, count - done);
        if (source) {
            std::memcpy(page->GetPageData() + offset, source + done, static_cast<std::size_t>(part));
            page->IsDirty = true;
        } else {
            std::memcpy(destination + done, page->GetPageData() + offset, static_cast<std::size_t>(part));
        }
        done += part;
        pageNo = TVDBDiskPageHeader::NextPage(page->GetPageHeader());
    }
    return done;
}

void TVDBInternalDBTransactedAccessFile::ReadStored(int session, std::uint8_t* into, std::int64_t target,
                                                    bool synchronize) {
    RequireWithinCapacity(target);
    std::int64_t got = TransferChain(session, nullptr, into, target, synchronize);
    if (got < target) RaiseShortChain(target, got);
}

std::vector<std::uint8_t> TVDBInternalDBTransactedAccessFile::ReadDecompressed(int session,
                                                                               const TVDBInternalFileHeader& header,
                                                                               bool synchronize) {
    RequireWithinCapacity(header.StoredSize);
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(header.StoredSize));
    ReadStored(session, stored.data(), header.StoredSize, synchronize);
    // The decompressor never produces more than the header promises.
    std::int64_t size = header.DataSize;
    MemoryBlock plain;
    if (!VDBInternalDecompressBuffer(static_cast<TVDBCompressionAlgorithm>(header.Algorithm), stored.data(),
                                     static_cast<std::int64_t>(stored.size()), size, plain.pointer()))
        throw EVDBException(20189, "Table file decompression error. Probably table is corrupted");
    return std::vector<std::uint8_t>(plain.data(), plain.data() + size);
}

void TVDBInternalDBTransactedAccessFile::ReadFile(int session, void* buffer, std::int32_t count, bool synchronize) {
    RequireOpen("ReadFile");
    TVDBInternalFileHeader header = ReadHeader(session, synchronize);
    if (header.DataSize < count)
        throw EVDBException(30387, "Cannot Read internal file. FileSize=%d. ReadSize=%d", {header.DataSize, count});
    if (header.Algorithm == 0) {
        ReadStored(session, static_cast<std::uint8_t*>(buffer), count, synchronize);
        return;
    }
    std::vector<std::uint8_t> plain = ReadDecompressed(session, header, synchronize);
    if (plain.size() < static_cast<std::size_t>(std::max(count, 0)))
        throw EVDBException(20189, "Table file decompression error. Probably table is corrupted");
    std::memcpy(buffer, plain.data(), static_cast<std::size_t>(std::max(count, 0)));
}

std::vector<std::uint8_t> TVDBInternalDBTransactedAccessFile::ReadWhole(int session) {
    TVDBInternalFileHeader header = ReadHeader(session, true);
    if (header.Algorithm != 0) {
        std::vector<std::uint8_t> plain = ReadDecompressed(session, header, true);
        if (plain.size() != static_cast<std::size_t>(header.DataSize))
            throw EVDBException(20189, "Table file decompression error. Probably table is corrupted");
        return plain;
    }
    RequireWithinCapacity(header.DataSize);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(header.DataSize));
    ReadStored(session, bytes.data(), header.DataSize, true);
    return bytes;
}

void TVDBInternalDBTransactedAccessFile::WriteFile(int session, const void* buffer, std::int32_t size,
                                                   std::uint8_t algorithm, int level) {
    RequireOpen("WriteFile");
    const auto* content = static_cast<const std::uint8_t*>(buffer);
    std::int32_t storedSize = size;
    MemoryBlock packed;
    if (algorithm != 0) {
        std::int64_t packedSize = 0;
        if (!VDBInternalCompressBuffer(static_cast<TVDBCompressionAlgorithm>(algorithm), level, buffer, size,
                                       packed.pointer(), packedSize))
            throw EVDBException(20187, "Table file compression error");
        content = packed.data();
        storedSize = static_cast<std::int32_t>(packedSize);
    }
    SetFileSize(session, storedSize, algorithm, size);
    TransferChain(session, content, nullptr, storedSize, true);
}

bool TVDBInternalDBTransactedAccessFile::LockFile() {
    RequireOpen("LockFile");
    return m_pageManager.LockPageByte(m_firstPage, 0);
}

bool TVDBInternalDBTransactedAccessFile::UnlockFile() {
    RequireOpen("UnlockFile");
    return m_pageManager.UnlockPageByte(m_firstPage, 0);
}

}  // namespace vyn
