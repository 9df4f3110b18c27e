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
    : pageManager_(pageManager), pageType_(pageType) {}

void TVDBInternalDBDirectAccessFile::RequireOpen(const char* operation) const {
    if (firstPage_ == -1)
        throw EVDBException(20156, "Cannot perform this operation (%s) on closed internal file", {operation});
}

void TVDBInternalDBDirectAccessFile::CreateFile(std::int32_t size) {
    if (firstPage_ != -1)
        throw EVDBException(20157, "Cannot create Internal file. File already exists. StartPageNo=%d", {firstPage_});
    const std::int64_t dataSize = pageManager_.PageDataSize();
    const std::int64_t pages =
        std::max<std::int64_t>(1, (std::max(size, 0) + kInternalFileHeaderSize + dataSize - 1) / dataSize);
    std::vector<TVDBPage*> added;
    for (std::int64_t i = 0; i < pages; ++i) added.push_back(pageManager_.AddPage(kSystemSession, pageType_));
    pageList_.clear();
    for (std::size_t i = 0; i < added.size(); ++i) {
        TVDBPage* page = added[i];
        TVDBDiskPageHeader::SetNextPage(page->GetPageHeader(), i + 1 < added.size() ? added[i + 1]->PageNo : kNoPage);
        page->Encryptable = false;
        pageList_.push_back(page->PageNo);
    }
    std::uint8_t* header = added.front()->GetPageData();
    header[0] = kInternalFileHeaderSize;
    le::Put<std::int32_t>(header + 1, size);
    for (TVDBPage* page : added) pageManager_.PutPage(page);
    firstPage_ = pageList_.front();
    addressableSize_ = size;
}

std::int32_t TVDBInternalDBDirectAccessFile::ContentSizeInFile(std::int32_t firstPage) {
    std::uint8_t header[kInternalFileHeaderSize];
    pageManager_.ReadPageRegion(header, firstPage, kPageHeaderSize, kInternalFileHeaderSize);
    return le::Get<std::int32_t>(header + 1);
}

std::int32_t TVDBInternalDBDirectAccessFile::NextPageOf(std::int32_t pageNo) {
    std::uint8_t header[kPageHeaderSize] = {};
    pageManager_.ReadPageRegion(header + 1, pageNo, 1, kPageHeaderSize - 1);
    std::uint16_t type = TVDBDiskPageHeader::Type(header);
    if (type != pageType_) throw EVDBException(20155, "Invalid PageType found: %d but wanted: %d", {type, pageType_});
    return TVDBDiskPageHeader::NextPage(header);
}

void TVDBInternalDBDirectAccessFile::OpenFile(std::int32_t firstPage) {
    if (firstPage != -1) firstPage_ = firstPage;
    const std::int64_t dataSize = pageManager_.PageDataSize();
    addressableSize_ = ContentSizeInFile(firstPage_);
    pageList_.clear();
    // Pages for the content positions 0 to size - 1; never more than the file holds.
    const std::int64_t needed = std::max<std::int64_t>(
        1, (static_cast<std::int64_t>(std::max(addressableSize_, 1)) - 1 + kInternalFileHeaderSize) / dataSize + 1);
    std::int32_t pageNo = firstPage_;
    std::int32_t firstNext = kNoPage;
    for (std::int64_t index = 0; index < needed; ++index) {
        if (pageNo == kNoPage || index >= std::max<std::int64_t>(pageManager_.PagesInFile(), 1))
            RaiseBrokenChain(firstPage_, index);
        pageList_.push_back(pageNo);
        pageNo = NextPageOf(pageNo);
        if (index == 0) firstNext = pageNo;
    }
    if (firstNext == kNoPage) {
        addressableSize_ = static_cast<std::int32_t>(dataSize - kInternalFileHeaderSize);
        pageList_.resize(1);
    }
}

void TVDBInternalDBDirectAccessFile::DeleteFile(std::int32_t firstPage) {
    if (firstPage != -1) firstPage_ = firstPage;
    std::int64_t index = 0;
    for (std::int32_t pageNo = firstPage_; pageNo != kNoPage; ++index) {
        if (index >= std::max<std::int64_t>(pageManager_.PagesInFile(), 1)) RaiseBrokenChain(firstPage_, index);
        std::int32_t next = NextPageOf(pageNo);
        pageManager_.RemovePage(kSystemSession, pageNo);
        pageNo = next;
    }
    firstPage_ = -1;
    pageList_.clear();
    addressableSize_ = 0;
}

std::int32_t TVDBInternalDBDirectAccessFile::GetSize() {
    RequireOpen("GetSize");
    return ContentSizeInFile(firstPage_);
}

TVDBInternalDBDirectAccessFile::Place TVDBInternalDBDirectAccessFile::Seek(std::int32_t position) const {
    const std::int64_t dataSize = pageManager_.PageDataSize();
    const std::int64_t at = static_cast<std::int64_t>(position) + kInternalFileHeaderSize;
    const std::int64_t index = at / dataSize;
    if (position < 0 || position > addressableSize_ || index >= static_cast<std::int64_t>(pageList_.size()))
        throw EVDBException(20159, "Seek position bigger then file size. FileSize=%d. Position=%d",
                            {addressableSize_, position});
    return {pageList_[static_cast<std::size_t>(index)], static_cast<int>(at % dataSize) + kPageHeaderSize};
}

std::int32_t TVDBInternalDBDirectAccessFile::Transfer(const std::uint8_t* source, std::uint8_t* destination,
                                                      std::int32_t count, std::int32_t position) {
    Place place = Seek(position);
    std::int32_t done = 0;
    std::int64_t pagesSeen = 0;
    while (done < count) {
        if (++pagesSeen > std::max<std::int64_t>(pageManager_.PagesInFile(), 1))
            RaiseBrokenChain(firstPage_, pagesSeen);
        int part = std::min(pageManager_.PageSize() - place.offset, count - done);
        if (source)
            pageManager_.WritePageRegion(source + done, place.pageNo, place.offset, part);
        else
            pageManager_.ReadPageRegion(destination + done, place.pageNo, place.offset, part);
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
    std::int32_t size = ContentSizeInFile(firstPage_);
    if (static_cast<std::int64_t>(position) + count > size)
        throw EVDBException(20158, "Cannot write after end of file. FileSize=%d. Position=%d, Count=%d",
                            {size, position, count});
    return Transfer(static_cast<const std::uint8_t*>(buffer), nullptr, count, position);
}

bool TVDBInternalDBDirectAccessFile::LockFile() {
    RequireOpen("LockFile");
    return pageManager_.LockPageByte(firstPage_, 0);
}

bool TVDBInternalDBDirectAccessFile::UnlockFile() {
    RequireOpen("UnlockFile");
    return pageManager_.UnlockPageByte(firstPage_, 0);
}

bool TVDBInternalDBDirectAccessFile::LockByte(std::int32_t position) {
    RequireOpen("LockByte");
    Place place = Seek(position);
    return pageManager_.LockPageByte(place.pageNo, place.offset);
}

bool TVDBInternalDBDirectAccessFile::UnlockByte(std::int32_t position) {
    RequireOpen("UnlockByte");
    Place place = Seek(position);
    return pageManager_.UnlockPageByte(place.pageNo, place.offset);
}

bool TVDBInternalDBDirectAccessFile::IsByteLocked(std::int32_t position) {
    RequireOpen("IsByteLocked");
    Place place = Seek(position);
    return pageManager_.IsPageByteLocked(place.pageNo, place.offset);
}

bool TVDBInternalDBDirectAccessFile::IsRegionLocked(std::int32_t position, std::int32_t count) {
    RequireOpen("IsRegionLocked");
    if (count <= 0) return false;
    Place first = Seek(position);
    Place last = Seek(position + count - 1);
    if (first.pageNo == last.pageNo)
        return pageManager_.IsPageRegionLocked(first.pageNo, first.offset, last.offset - first.offset + 1);
    // Page by page: from the offset to the page's end, then on the last page up to its last byte.
    std::int64_t pagesSeen = 0;
    for (Place place = first; place.pageNo != last.pageNo;) {
        if (++pagesSeen > std::max<std::int64_t>(pageManager_.PagesInFile(), 1))
            RaiseBrokenChain(firstPage_, pagesSeen);
        if (pageManager_.IsPageRegionLocked(place.pageNo, place.offset, pageManager_.PageSize() - place.offset))
            return true;
        std::int32_t next = NextPageOf(place.pageNo);
        if (next == kNoPage) return false;
        place = {next, kPageHeaderSize};
    }
    return pageManager_.IsPageRegionLocked(last.pageNo, kPageHeaderSize, last.offset - kPageHeaderSize + 1);
}

}  // namespace vyn
