#include "vyn/engine/direct_access_file.h"

#include <algorithm>

#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/internal_file.h"

namespace vyn {
namespace {

[[noreturn]] void RaiseBrokenChain(std::int32_t firstPage, std::int64_t index) {
    throw EVDBException(30390, "Internal file chain starting at page %d is broken at its page %d", {firstPage, index});
}

}  // namespace

TVDBInternalDBDirectAccessFile::TVDBInternalDBDirectAccessFile(TVDBDiskPageManager& pageManager, std::uint16_t pageType)
    : m_pageManager(pageManager), m_pageType(pageType) {}

void TVDBInternalDBDirectAccessFile::RequireOpen(const char* operation) const {
    if (m_firstPage == -1)
        throw EVDBException(20156, "Cannot perform this operation (%s) on closed internal file", {operation});
}

void TVDBInternalDBDirectAccessFile::CreateFile(std::int32_t size) {
    if (m_firstPage != -1)
        throw EVDBException(20157, "Cannot create Internal file. File already exists. StartPageNo=%d", {m_firstPage});
    const std::int64_t dataSize = m_pageManager.PageDataSize();
    const std::int64_t pages =
        std::max<std::int64_t>(1, (std::max(size, 0) + kInternalFileHeaderSize + dataSize - 1) / dataSize);
    std::vector<TVDBPage*> added;
    for (std::int64_t i = 0; i < pages; ++i) added.push_back(m_pageManager.AddPage(kSystemSession, m_pageType));
    m_pageList.clear();
    for (std::size_t i = 0; i < added.size(); ++i) {
        TVDBPage* page = added[i];
        TVDBDiskPageHeader::SetNextPage(page->GetPageHeader(), i + 1 < added.size() ? added[i + 1]->PageNo : kNoPage);
        page->Encryptable = false;
        m_pageList.push_back(page->PageNo);
    }
    std::uint8_t* header = added.front()->GetPageData();
    header[0] = kInternalFileHeaderSize;
    le::Put<std::int32_t>(header + 1, size);
    for (TVDBPage* page : added) m_pageManager.PutPage(page);
    m_firstPage = m_pageList.front();
    m_addressableSize = size;
}

std::int32_t TVDBInternalDBDirectAccessFile::ContentSizeInFile(std::int32_t firstPage) {
    std::uint8_t header[kInternalFileHeaderSize];
    m_pageManager.ReadPageRegion(header, firstPage, kPageHeaderSize, kInternalFileHeaderSize);
    return le::Get<std::int32_t>(header + 1);
}

std::int32_t TVDBInternalDBDirectAccessFile::NextPageOf(std::int32_t pageNo) {
    std::uint8_t header[kPageHeaderSize] = {};
    m_pageManager.ReadPageRegion(header + 1, pageNo, 1, kPageHeaderSize - 1);
    std::uint16_t type = TVDBDiskPageHeader::Type(header);
    if (type != m_pageType) throw EVDBException(20155, "Invalid PageType found: %d but wanted: %d", {type, m_pageType});
    return TVDBDiskPageHeader::NextPage(header);
}

void TVDBInternalDBDirectAccessFile::OpenFile(std::int32_t firstPage) {
    if (firstPage != -1) m_firstPage = firstPage;
    const std::int64_t dataSize = m_pageManager.PageDataSize();
    m_addressableSize = ContentSizeInFile(m_firstPage);
    m_pageList.clear();
    // Pages for the content positions 0 to size - 1; never more than the file holds.
    const std::int64_t needed = std::max<std::int64_t>(
        1, (static_cast<std::int64_t>(std::max(m_addressableSize, 1)) - 1 + kInternalFileHeaderSize) / dataSize + 1);
    std::int32_t pageNo = m_firstPage;
    std::int32_t firstNext = kNoPage;
    for (std::int64_t index = 0; index < needed; ++index) {
        if (pageNo == kNoPage || index >= std::max<std::int64_t>(m_pageManager.PagesInFile(), 1))
            RaiseBrokenChain(m_firstPage, index);
        m_pageList.push_back(pageNo);
        pageNo = NextPageOf(pageNo);
        if (index == 0) firstNext = pageNo;
    }
    if (firstNext == kNoPage) {
        m_addressableSize = static_cast<std::int32_t>(dataSize - kInternalFileHeaderSize);
        m_pageList.resize(1);
    }
}

void TVDBInternalDBDirectAccessFile::DeleteFile(std::int32_t firstPage) {
    if (firstPage != -1) m_firstPage = firstPage;
    std::int64_t index = 0;
    for (std::int32_t pageNo = m_firstPage; pageNo != kNoPage; ++index) {
        if (index >= std::max<std::int64_t>(m_pageManager.PagesInFile(), 1)) RaiseBrokenChain(m_firstPage, index);
        std::int32_t next = NextPageOf(pageNo);
        m_pageManager.RemovePage(kSystemSession, pageNo);
        pageNo = next;
    }
    m_firstPage = -1;
    m_pageList.clear();
    m_addressableSize = 0;
}

std::int32_t TVDBInternalDBDirectAccessFile::GetSize() {
    RequireOpen("GetSize");
    return ContentSizeInFile(m_firstPage);
}

TVDBInternalDBDirectAccessFile::Place TVDBInternalDBDirectAccessFile::Seek(std::int32_t position) const {
    const std::int64_t dataSize = m_pageManager.PageDataSize();
    const std::int64_t at = static_cast<std::int64_t>(position) + kInternalFileHeaderSize;
    const std::int64_t index = at / dataSize;
    if (position < 0 || position > m_addressableSize || index >= static_cast<std::int64_t>(m_pageList.size()))
        throw EVDBException(20159, "Seek position bigger then file size. FileSize=%d. Position=%d",
                            {m_addressableSize, position});
    return {m_pageList[static_cast<std::size_t>(index)], static_cast<int>(at % dataSize) + kPageHeaderSize};
}

std::int32_t TVDBInternalDBDirectAccessFile::Transfer(const std::uint8_t* source, std::uint8_t* destination,
                                                      std::int32_t count, std::int32_t position) {
    Place place = Seek(position);
    std::int32_t done = 0;
    std::int64_t pagesSeen = 0;
    while (done < count) {
        if (++pagesSeen > std::max<std::int64_t>(m_pageManager.PagesInFile(), 1))
            RaiseBrokenChain(m_firstPage, pagesSeen);
        int part = std::min(m_pageManager.PageSize() - place.offset, count - done);
        if (source)
            m_pageManager.WritePageRegion(source + done, place.pageNo, place.offset, part);
        else
            m_pageManager.ReadPageRegion(destination + done, place.pageNo, place.offset, part);
        done += part;
        if (done == count) break;
        std::int32_t next = NextPageOf(place.pageNo);
        if (next == kNoPage) break;  // the chain ends: a read simply stops there
        place = {next, kPageHeaderSize};
    }
    return done;
}

std::int32_t TVDBInternalDBDirectAccessFile::ReadBuffer(void* buffer, std::int32_t count, std::int32_t position) {
    RequireOpen("DirectReadBuffer");
    return Transfer(nullptr, static_cast<std::uint8_t*>(buffer), count, position);
}

std::int32_t TVDBInternalDBDirectAccessFile::WriteBuffer(const void* buffer, std::int32_t count,
                                                         std::int32_t position) {
    RequireOpen("DirectWriteBuffer");
    std::int32_t size = ContentSizeInFile(m_firstPage);
    if (static_cast<std::int64_t>(position) + count > size)
        throw EVDBException(20158, "Cannot write after end of file. FileSize=%d. Position=%d, Count=%d",
                            {size, position, count});
    return Transfer(static_cast<const std::uint8_t*>(buffer), nullptr, count, position);
}

bool TVDBInternalDBDirectAccessFile::LockFile() {
    RequireOpen("LockFile");
    return m_pageManager.LockPageByte(m_firstPage, 0);
}

bool TVDBInternalDBDirectAccessFile::UnlockFile() {
    RequireOpen("UnlockFile");
    return m_pageManager.UnlockPageByte(m_firstPage, 0);
}

bool TVDBInternalDBDirectAccessFile::LockByte(std::int32_t position) {
    RequireOpen("LockByte");
    Place place = Seek(position);
    return m_pageManager.LockPageByte(place.pageNo, place.offset);
}

bool TVDBInternalDBDirectAccessFile::UnlockByte(std::int32_t position) {
    RequireOpen("UnlockByte");
    Place place = Seek(position);
    return m_pageManager.UnlockPageByte(place.pageNo, place.offset);
}

bool TVDBInternalDBDirectAccessFile::IsByteLocked(std::int32_t position) {
    RequireOpen("IsByteLocked");
    Place place = Seek(position);
    return m_pageManager.IsPageByteLocked(place.pageNo, place.offset);
}

bool TVDBInternalDBDirectAccessFile::IsRegionLocked(std::int32_t position, std::int32_t count) {
    RequireOpen("IsRegionLocked");
    if (count <= 0) return false;
    Place first = Seek(position);
    Place last = Seek(position + count - 1);
    if (first.pageNo == last.pageNo)
        return m_pageManager.IsPageRegionLocked(first.pageNo, first.offset, last.offset - first.offset + 1);
    // Page by page: from the offset to the page's end, then on the last page up to its last byte.
    std::int64_t pagesSeen = 0;
    for (Place place = first; place.pageNo != last.pageNo;) {
        if (++pagesSeen > std::max<std::int64_t>(m_pageManager.PagesInFile(), 1))
            RaiseBrokenChain(m_firstPage, pagesSeen);
        if (m_pageManager.IsPageRegionLocked(place.pageNo, place.offset, m_pageManager.PageSize() - place.offset))
            return true;
        std::int32_t next = NextPageOf(place.pageNo);
        if (next == kNoPage) return false;
        place = {next, kPageHeaderSize};
    }
    return m_pageManager.IsPageRegionLocked(last.pageNo, kPageHeaderSize, last.offset - kPageHeaderSize + 1);
}

}  // namespace vyn
