#include "vyn/engine/free_space_map.h"

#include <algorithm>

#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/exceptions.h"

namespace vyn {
namespace {

constexpr std::uint8_t kExtentNeverRecorded = 0;
constexpr std::uint8_t kExtentHasFreePage = 1;
constexpr std::uint8_t kExtentFull = 3;
constexpr int kFirstGrowthStep = 6;

}  // namespace

TVDBDatabaseFreeSpaceManager::TVDBDatabaseFreeSpaceManager(TVDBDiskPageManager& pageManager)
    : pageManager_(pageManager),
      dataSize_(pageManager.PageDataSize()),
      extentSize_(pageManager.GetDbHeader().PagesPerExtent),
      pagesPerPfs_(static_cast<std::int64_t>(dataSize_) * 8),
      extentsPerEam_(static_cast<std::int64_t>(dataSize_) * 4),
      pagesPerEam_(extentsPerEam_ * extentSize_),
      highestUsedPage_(pageManager.GetDbHeader().MaxUsedPageNo),
      pageCount_(pageManager.GetDbHeader().PageCount) {}

TVDBDatabaseFreeSpaceManager::~TVDBDatabaseFreeSpaceManager() = default;

std::int64_t TVDBDatabaseFreeSpaceManager::EamPageNo(std::int64_t position) const {
    std::int64_t pageNo = position * pagesPerEam_;
    return pageNo % pagesPerPfs_ == 0 ? pageNo + 1 : pageNo;
}

bool TVDBDatabaseFreeSpaceManager::IsPagePfsOrEam(std::int64_t pageNo) const {
    if (pageNo % pagesPerPfs_ == 0 || pageNo % pagesPerEam_ == 0) return true;
    std::int64_t before = pageNo - 1;
    return before >= 0 && before % pagesPerPfs_ == 0 && before % pagesPerEam_ == 0;
}

void TVDBDatabaseFreeSpaceManager::CheckPageNoForSystemPages(std::int32_t pageNo) const {
    if (IsPagePfsOrEam(pageNo)) throw EVDBException(30434, "Cannot delete PFS or EAM page. PageNo=%d", {pageNo});
}

int TVDBDatabaseFreeSpaceManager::GetAddPagesStep() const {
    if (pageCount_ == 0) return kFirstGrowthStep;
    return static_cast<int>(std::max<std::int64_t>(pageCount_ / 10, extentSize_));
}

std::int64_t TVDBDatabaseFreeSpaceManager::LastPfsPosition() const {
    return std::max<std::int64_t>(pageCount_ - 1, 0) / pagesPerPfs_;
}

std::int64_t TVDBDatabaseFreeSpaceManager::LastEamPosition() const {
    return std::max<std::int64_t>(pageCount_ - 1, 0) / pagesPerEam_;
}

void TVDBDatabaseFreeSpaceManager::ReReadPageCountVariables() {
    pageManager_.LoadDBHeader();
    const TVDBDBHeader& header = pageManager_.GetDbHeader();
    // Counts the file cannot hold would make the maps grow the file without bound.
    if (header.PageCount < 0 || header.MaxUsedPageNo < -1 || header.MaxUsedPageNo >= header.PageCount ||
        header.PageCount > pageManager_.PagesInFile())
        throw EVDBException(20237, "Invalid database format");
    highestUsedPage_ = readHighestUsedPage_ = header.MaxUsedPageNo;
    pageCount_ = readPageCount_ = header.PageCount;
}

void TVDBDatabaseFreeSpaceManager::ReWritePageCountVariables() {
    if (highestUsedPage_ == readHighestUsedPage_ && pageCount_ == readPageCount_) return;
    TVDBDBHeader& header = pageManager_.GetDbHeader();
    header.MaxUsedPageNo = highestUsedPage_;
    header.PageCount = pageCount_;
    pageManager_.SaveDBHeader();
    readHighestUsedPage_ = highestUsedPage_;
    readPageCount_ = pageCount_;
}

// ---- map pages ----

std::unique_ptr<TVDBPage> TVDBDatabaseFreeSpaceManager::ReadMapPage(std::int64_t pageNo, int pageType,
                                                                    std::int32_t errorCode) {
    auto page = std::make_unique<TVDBPage>(pageManager_);
    page->PageNo = static_cast<std::int32_t>(pageNo);
    page->Session = kSystemSession;
    if (!pageManager_.InternalReadPage(*page))
        throw EVDBException(10468, "Cannot read page %d from the database file", {page->PageNo});
    CheckPageType(TVDBDiskPageHeader::Type(page->GetPageHeader()), pageType, errorCode);
    return page;
}

void TVDBDatabaseFreeSpaceManager::WriteMapPage(TVDBPage& page) { pageManager_.InternalWritePage(page); }

void TVDBDatabaseFreeSpaceManager::WriteNewMapPage(std::int64_t pageNo, int pageType) {
    TVDBPage page(pageManager_);
    page.PageNo = static_cast<std::int32_t>(pageNo);
    page.AllocPageBuffer();
    TVDBDiskPageHeader::SetType(page.GetPageHeader(), static_cast<std::uint16_t>(pageType));
    // A PFS page marks itself used; an EAM page records its first extent as having room.
    page.GetPageData()[0] = pageType == ptPFS ? 0x01 : kExtentHasFreePage;
    WriteMapPage(page);
}

void TVDBDatabaseFreeSpaceManager::RequireAddressable(std::int64_t pageNo, std::int32_t errorCode) const {
    if (pageNo < 0 || pageNo >= pageCount_)
        throw EVDBException(errorCode, "Page: %d cannot be addressed. TotalPageCount=%d", {pageNo, pageCount_});
}

bool TVDBDatabaseFreeSpaceManager::GetPageUsageFromPFS(std::int64_t pageNo) {
    std::int64_t pfsPage = pageNo / pagesPerPfs_ * pagesPerPfs_;
    if (pfsPage > highestUsedPage_) return false;
    auto page = ReadMapPage(pfsPage, ptPFS, 30430);
    std::int64_t bit = pageNo % pagesPerPfs_;
    return (page->GetPageData()[bit / 8] >> (bit % 8)) & 1;
}

void TVDBDatabaseFreeSpaceManager::SetPageUsageToPFS(std::int64_t pageNo, bool used) {
    RequireAddressable(pageNo, 30430);
    auto page = ReadMapPage(pageNo / pagesPerPfs_ * pagesPerPfs_, ptPFS, 30424);
    std::int64_t bit = pageNo % pagesPerPfs_;
    std::uint8_t& byte = page->GetPageData()[bit / 8];
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << (bit % 8));
    bool wasUsed = (byte & mask) != 0;
    if (used && wasUsed) throw EVDBException(30425, "Page: %d already used", {pageNo});
    if (!used && !wasUsed) throw EVDBException(30427, "Page: %d already free", {pageNo});
    byte = used ? (byte | mask) : (byte & ~mask);
    WriteMapPage(*page);
}

void TVDBDatabaseFreeSpaceManager::SetPageUsageToEAM(std::int64_t pageNo) {
    RequireAddressable(pageNo, 30431);
    std::int64_t extent = pageNo / extentSize_;
    int used = 0;
    int free = 0;
    for (std::int64_t p = extent * extentSize_; p < (extent + 1) * extentSize_; ++p) {
        (GetPageUsageFromPFS(p) ? used : free) += 1;
        if (used > 0 && free > 0) break;
    }
    std::uint8_t value = used + free == 0 ? kExtentNeverRecorded : free == 0 ? kExtentFull : kExtentHasFreePage;
    auto page = ReadMapPage(EamPageNo(extent / extentsPerEam_), ptEAM, 30428);
    std::int64_t slot = extent % extentsPerEam_;
    std::uint8_t& byte = page->GetPageData()[slot / 4];
    int shift = static_cast<int>(slot % 4) * 2;
    std::uint8_t updated = static_cast<std::uint8_t>((byte & ~(3u << shift)) | (value << shift));
    if (updated == byte) return;
    byte = updated;
    WriteMapPage(*page);
}

void TVDBDatabaseFreeSpaceManager::SetPageUsage(std::int64_t pageNo, bool used) {
    SetPageUsageToPFS(pageNo, used);
    SetPageUsageToEAM(pageNo);
}

// ---- allocation ----

void TVDBDatabaseFreeSpaceManager::UnderHeaderLock(std::int32_t code, const std::function<void()>& step) {
    if (!pageManager_.TryUsingTimeOut(kLockTries, kLockPause, [this] { return pageManager_.LockDBHeader(); }))
        throw EVDBException(code, "Database is locked");
    // The counts are written back and the lock released also when the step fails.
    try {
        ReReadPageCountVariables();
        step();
        ReWritePageCountVariables();
    } catch (...) {
        try {
            ReWritePageCountVariables();
        } catch (const EVDBException&) {
            // The step's own error is the one to report.
        }
        pageManager_.UnlockDBHeader();
        throw;
    }
    pageManager_.UnlockDBHeader();
}

std::int32_t TVDBDatabaseFreeSpaceManager::GetPage() {
    std::int32_t pageNo = kNoPage;
    UnderHeaderLock(20231, [&] {
        pageNo = FindAndReusePage();
        if (pageNo == kNoPage) pageNo = AddNewPageAndExtentFile();
        if (pageNo > highestUsedPage_) highestUsedPage_ = pageNo;
    });
    return pageNo;
}

std::int32_t TVDBDatabaseFreeSpaceManager::FindAndReusePage() {
    if (highestUsedPage_ == kNoPage) return kNoPage;
    std::int64_t last = LastEamPosition();
    std::int32_t found = SearchEam(last);
    for (std::int64_t position = 0; found == kNoPage && position < last; ++position) found = SearchEam(position);
    if (found != kNoPage) SetPageUsage(found, true);
    return found;
}

// Tries the first extent of this EAM page that is not full, and the first free page of the PFS
// pages that cover that extent.
std::int32_t TVDBDatabaseFreeSpaceManager::SearchEam(std::int64_t eamPosition) {
    auto eam = ReadMapPage(EamPageNo(eamPosition), ptEAM, 30423);
    const std::uint8_t* map = eam->GetPageData();
    int byteIndex = 0;
    while (byteIndex < dataSize_ && map[byteIndex] == 0xFF) ++byteIndex;
    if (byteIndex == dataSize_) return kNoPage;
    int slot = 0;
    while (slot < 4 && ((map[byteIndex] >> (slot * 2)) & 3) == kExtentFull) ++slot;
    std::int64_t extent = eamPosition * extentsPerEam_ + byteIndex * 4 + slot;

    std::int64_t firstPfs = extent * extentSize_ / pagesPerPfs_;
    std::int64_t lastPfs = (extent * extentSize_ + extentSize_ - 1) / pagesPerPfs_;
    while (lastPfs >= firstPfs && PfsPageNo(lastPfs) >= pageCount_) --lastPfs;
    for (std::int64_t position = firstPfs; position <= lastPfs; ++position) {
        auto pfs = ReadMapPage(PfsPageNo(position), ptPFS, 30423);
        const std::uint8_t* bits = pfs->GetPageData();
        for (int i = 0; i < dataSize_; ++i) {
            if (bits[i] == 0xFF) continue;
            int bit = 0;
            while ((bits[i] >> bit) & 1) ++bit;
            std::int64_t pageNo = PfsPageNo(position) + i * 8 + bit;
            return pageNo < pageCount_ ? static_cast<std::int32_t>(pageNo) : kNoPage;
        }
    }
    return kNoPage;
}

std::int64_t TVDBDatabaseFreeSpaceManager::SkipMapPages(std::int64_t pageNo) const {
    while (IsPagePfsOrEam(pageNo)) ++pageNo;
    return pageNo;
}

std::int32_t TVDBDatabaseFreeSpaceManager::AddNewPageAndExtentFile() {
    const bool fresh = highestUsedPage_ == kNoPage;
    const std::int64_t lastPfs = fresh ? -1 : LastPfsPosition();
    const std::int64_t lastEam = fresh ? -1 : LastEamPosition();
    std::int64_t candidate = SkipMapPages(static_cast<std::int64_t>(highestUsedPage_) + 1);

    std::int64_t step = GetAddPagesStep();
    if (candidate >= pageCount_ + step) step = candidate - pageCount_ + 1;
    while (IsPagePfsOrEam(pageCount_ + step - 1)) ++step;
    pageManager_.ExtendFile(static_cast<int>(step));
    pageCount_ = pageManager_.GetDbHeader().PageCount;

    std::vector<std::int64_t> newPfs;
    std::vector<std::int64_t> newEam;
    for (std::int64_t p = lastPfs + 1; p <= LastPfsPosition(); ++p) newPfs.push_back(PfsPageNo(p));
    for (std::int64_t p = lastEam + 1; p <= LastEamPosition(); ++p) newEam.push_back(EamPageNo(p));
    for (std::int64_t pageNo : newPfs) WriteNewMapPage(pageNo, ptPFS);
    for (std::int64_t pageNo : newEam) WriteNewMapPage(pageNo, ptEAM);

    candidate = SkipMapPages(candidate);
    highestUsedPage_ = static_cast<std::int32_t>(candidate);
    for (std::int64_t pageNo : newEam) SetPageUsage(pageNo, true);
    for (std::int64_t pageNo : newPfs) SetPageUsageToEAM(pageNo);
    SetPageUsage(candidate, true);
    return static_cast<std::int32_t>(candidate);
}

// ---- release ----

void TVDBDatabaseFreeSpaceManager::FreePage(std::int32_t pageNo) {
    UnderHeaderLock(20232, [&] {
        SetPageUsage(pageNo, false);
        highestUsedPage_ = FindLastUsedPageNo();
        TruncateFile();
    });
}

std::int32_t TVDBDatabaseFreeSpaceManager::FindLastUsedPageNo() {
    if (highestUsedPage_ == kNoPage) return kNoPage;
    for (std::int64_t position = LastPfsPosition(); position >= 0; --position) {
        auto pfs = ReadMapPage(PfsPageNo(position), ptPFS, 30432);
        const std::uint8_t* bits = pfs->GetPageData();
        for (int i = dataSize_ - 1; i >= 0; --i) {
            if (bits[i] == 0) continue;
            for (int bit = 7; bit >= 0; --bit) {
                std::int64_t pageNo = PfsPageNo(position) + i * 8 + bit;
                if (((bits[i] >> bit) & 1) && !IsPagePfsOrEam(pageNo)) return static_cast<std::int32_t>(pageNo);
            }
        }
    }
    return kNoPage;
}

void TVDBDatabaseFreeSpaceManager::TruncateFile() {
    std::int64_t step = GetDelPagesStep();
    std::int64_t unused = static_cast<std::int64_t>(pageCount_) - highestUsedPage_ - 1;
    if (unused < step) return;
    pageManager_.TruncateFile(static_cast<int>(unused / step * step));
    pageCount_ = pageManager_.GetDbHeader().PageCount;
    // The header on disk now holds the new page count.
    readPageCount_ = pageCount_;
}

}  // namespace vyn
