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
    : m_pageManager(pageManager),
      m_dataSize(pageManager.PageDataSize()),
      m_extentSize(pageManager.GetDbHeader().PagesPerExtent),
      m_pagesPerPfs(static_cast<std::int64_t>(m_dataSize) * 8),
      m_extentsPerEam(static_cast<std::int64_t>(m_dataSize) * 4),
      m_pagesPerEam(m_extentsPerEam * m_extentSize),
      m_highestUsedPage(pageManager.GetDbHeader().MaxUsedPageNo),
      m_pageCount(pageManager.GetDbHeader().PageCount) {}

TVDBDatabaseFreeSpaceManager::~TVDBDatabaseFreeSpaceManager() = default;

std::int64_t TVDBDatabaseFreeSpaceManager::EamPageNo(std::int64_t position) const {
    std::int64_t pageNo = position * m_pagesPerEam;
    return pageNo % m_pagesPerPfs == 0 ? pageNo + 1 : pageNo;
}

bool TVDBDatabaseFreeSpaceManager::IsPagePfsOrEam(std::int64_t pageNo) const {
    if (pageNo % m_pagesPerPfs == 0 || pageNo % m_pagesPerEam == 0) return true;
    std::int64_t before = pageNo - 1;
    return before >= 0 && before % m_pagesPerPfs == 0 && before % m_pagesPerEam == 0;
}

void TVDBDatabaseFreeSpaceManager::CheckPageNoForSystemPages(std::int32_t pageNo) const {
    if (IsPagePfsOrEam(pageNo)) throw EVDBException(30434, "Cannot delete PFS or EAM page. PageNo=%d", {pageNo});
}

int TVDBDatabaseFreeSpaceManager::GetAddPagesStep() const {
    if (m_pageCount == 0) return kFirstGrowthStep;
    return static_cast<int>(std::max<std::int64_t>(m_pageCount / 10, m_extentSize));
}

std::int64_t TVDBDatabaseFreeSpaceManager::LastPfsPosition() const {
    return std::max<std::int64_t>(m_pageCount - 1, 0) / m_pagesPerPfs;
}

std::int64_t TVDBDatabaseFreeSpaceManager::LastEamPosition() const {
    return std::max<std::int64_t>(m_pageCount - 1, 0) / m_pagesPerEam;
}

void TVDBDatabaseFreeSpaceManager::ReReadPageCountVariables() {
    m_pageManager.LoadDBHeader();
    const TVDBDBHeader& header = m_pageManager.GetDbHeader();
    // Counts the file cannot hold would make the maps grow the file without bound.
    if (header.PageCount < 0 || header.MaxUsedPageNo < -1 || header.MaxUsedPageNo >= header.PageCount ||
        header.PageCount > m_pageManager.PagesInFile())
        throw EVDBException(20237, "Invalid database format");
    m_highestUsedPage = m_readHighestUsedPage = header.MaxUsedPageNo;
    m_pageCount = m_readPageCount = header.PageCount;
}

void TVDBDatabaseFreeSpaceManager::ReWritePageCountVariables() {
    if (m_highestUsedPage == m_readHighestUsedPage && m_pageCount == m_readPageCount) return;
    TVDBDBHeader& header = m_pageManager.GetDbHeader();
    header.MaxUsedPageNo = m_highestUsedPage;
    header.PageCount = m_pageCount;
    m_pageManager.SaveDBHeader();
    m_readHighestUsedPage = m_highestUsedPage;
    m_readPageCount = m_pageCount;
}

// ---- map pages ----

std::unique_ptr<TVDBPage> TVDBDatabaseFreeSpaceManager::ReadMapPage(std::int64_t pageNo, int pageType,
                                                                    std::int32_t errorCode) {
    auto page = std::make_unique<TVDBPage>(m_pageManager);
    page->PageNo = static_cast<std::int32_t>(pageNo);
    page->Session = kSystemSession;
    if (!m_pageManager.InternalReadPage(*page))
        throw EVDBException(10468, "Cannot read page %d from the database file", {page->PageNo});
    CheckPageType(TVDBDiskPageHeader::Type(page->GetPageHeader()), pageType, errorCode);
    return page;
}

void TVDBDatabaseFreeSpaceManager::WriteMapPage(TVDBPage& page) { m_pageManager.InternalWritePage(page); }

void TVDBDatabaseFreeSpaceManager::WriteNewMapPage(std::int64_t pageNo, int pageType) {
    TVDBPage page(m_pageManager);
    page.PageNo = static_cast<std::int32_t>(pageNo);
    page.AllocPageBuffer();
    TVDBDiskPageHeader::SetType(page.GetPageHeader(), static_cast<std::uint16_t>(pageType));
    // A PFS page marks itself used; an EAM page records its first extent as having room.
    page.GetPageData()[0] = pageType == ptPFS ? 0x01 : kExtentHasFreePage;
    WriteMapPage(page);
}

void TVDBDatabaseFreeSpaceManager::RequireAddressable(std::int64_t pageNo, std::int32_t errorCode) const {
    if (pageNo < 0 || pageNo >= m_pageCount)
        throw EVDBException(errorCode, "Page: %d cannot be addressed. TotalPageCount=%d", {pageNo, m_pageCount});
}

bool TVDBDatabaseFreeSpaceManager::GetPageUsageFromPFS(std::int64_t pageNo) {
    std::int64_t pfsPage = pageNo / m_pagesPerPfs * m_pagesPerPfs;
    if (pfsPage > m_highestUsedPage) return false;
    auto page = ReadMapPage(pfsPage, ptPFS, 30430);
    std::int64_t bit = pageNo % m_pagesPerPfs;
    return (page->GetPageData()[bit / 8] >> (bit % 8)) & 1;
}

void TVDBDatabaseFreeSpaceManager::SetPageUsageToPFS(std::int64_t pageNo, bool used) {
    RequireAddressable(pageNo, 30430);
    auto page = ReadMapPage(pageNo / m_pagesPerPfs * m_pagesPerPfs, ptPFS, 30424);
    std::int64_t bit = pageNo % m_pagesPerPfs;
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
    std::int64_t extent = pageNo / m_extentSize;
    int used = 0;
    int free = 0;
    for (std::int64_t p = extent * m_extentSize; p < (extent + 1) * m_extentSize; ++p) {
        (GetPageUsageFromPFS(p) ? used : free) += 1;
        if (used > 0 && free > 0) break;
    }
    std::uint8_t value = used + free == 0 ? kExtentNeverRecorded : free == 0 ? kExtentFull : kExtentHasFreePage;
    auto page = ReadMapPage(EamPageNo(extent / m_extentsPerEam), ptEAM, 30428);
    std::int64_t slot = extent % m_extentsPerEam;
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
    if (!m_pageManager.TryUsingTimeOut(kLockTries, kLockPause, [this] { return m_pageManager.LockDBHeader(); }))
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
        m_pageManager.UnlockDBHeader();
        throw;
    }
    m_pageManager.UnlockDBHeader();
}

std::int32_t TVDBDatabaseFreeSpaceManager::GetPage() {
    std::int32_t pageNo = kNoPage;
    UnderHeaderLock(20231, [&] {
        pageNo = FindAndReusePage();
        if (pageNo == kNoPage) pageNo = AddNewPageAndExtentFile();
        if (pageNo > m_highestUsedPage) m_highestUsedPage = pageNo;
    });
    return pageNo;
}

std::int32_t TVDBDatabaseFreeSpaceManager::FindAndReusePage() {
    if (m_highestUsedPage == kNoPage) return kNoPage;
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
    while (byteIndex < m_dataSize && map[byteIndex] == 0xFF) ++byteIndex;
    if (byteIndex == m_dataSize) return kNoPage;
    int slot = 0;
    while (slot < 4 && ((map[byteIndex] >> (slot * 2)) & 3) == kExtentFull) ++slot;
    std::int64_t extent = eamPosition * m_extentsPerEam + byteIndex * 4 + slot;

    std::int64_t firstPfs = extent * m_extentSize / m_pagesPerPfs;
    std::int64_t lastPfs = (extent * m_extentSize + m_extentSize - 1) / m_pagesPerPfs;
    while (lastPfs >= firstPfs && PfsPageNo(lastPfs) >= m_pageCount) --lastPfs;
    for (std::int64_t position = firstPfs; position <= lastPfs; ++position) {
        auto pfs = ReadMapPage(PfsPageNo(position), ptPFS, 30423);
        const std::uint8_t* bits = pfs->GetPageData();
        for (int i = 0; i < m_dataSize; ++i) {
            if (bits[i] == 0xFF) continue;
            int bit = 0;
            while ((bits[i] >> bit) & 1) ++bit;
            std::int64_t pageNo = PfsPageNo(position) + i * 8 + bit;
            return pageNo < m_pageCount ? static_cast<std::int32_t>(pageNo) : kNoPage;
        }
    }
    return kNoPage;
}

std::int64_t TVDBDatabaseFreeSpaceManager::SkipMapPages(std::int64_t pageNo) const {
    while (IsPagePfsOrEam(pageNo)) ++pageNo;
    return pageNo;
}

std::int32_t TVDBDatabaseFreeSpaceManager::AddNewPageAndExtentFile() {
    const bool fresh = m_highestUsedPage == kNoPage;
    const std::int64_t lastPfs = fresh ? -1 : LastPfsPosition();
    const std::int64_t lastEam = fresh ? -1 : LastEamPosition();
    std::int64_t candidate = SkipMapPages(static_cast<std::int64_t>(m_highestUsedPage) + 1);

    std::int64_t step = GetAddPagesStep();
    if (candidate >= m_pageCount + step) step = candidate - m_pageCount + 1;
    while (IsPagePfsOrEam(m_pageCount + step - 1)) ++step;
    m_pageManager.ExtendFile(static_cast<int>(step));
    m_pageCount = m_pageManager.GetDbHeader().PageCount;

    std::vector<std::int64_t> newPfs;
    std::vector<std::int64_t> newEam;
    for (std::int64_t p = lastPfs + 1; p <= LastPfsPosition(); ++p) newPfs.push_back(PfsPageNo(p));
    for (std::int64_t p = lastEam + 1; p <= LastEamPosition(); ++p) newEam.push_back(EamPageNo(p));
    for (std::int64_t pageNo : newPfs) WriteNewMapPage(pageNo, ptPFS);
    for (std::int64_t pageNo : newEam) WriteNewMapPage(pageNo, ptEAM);

    candidate = SkipMapPages(candidate);
    m_highestUsedPage = static_cast<std::int32_t>(candidate);
    for (std::int64_t pageNo : newEam) SetPageUsage(pageNo, true);
    for (std::int64_t pageNo : newPfs) SetPageUsageToEAM(pageNo);
    SetPageUsage(candidate, true);
    return static_cast<std::int32_t>(candidate);
}

// ---- release ----

void TVDBDatabaseFreeSpaceManager::FreePage(std::int32_t pageNo) {
    UnderHeaderLock(20232, [&] {
        SetPageUsage(pageNo, false);
        m_highestUsedPage = FindLastUsedPageNo();
        TruncateFile();
    });
}

std::int32_t TVDBDatabaseFreeSpaceManager::FindLastUsedPageNo() {
    if (m_highestUsedPage == kNoPage) return kNoPage;
    for (std::int64_t position = LastPfsPosition(); position >= 0; --position) {
        auto pfs = ReadMapPage(PfsPageNo(position), ptPFS, 30432);
        const std::uint8_t* bits = pfs->GetPageData();
        for (int i = m_dataSize - 1; i >= 0; --i) {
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
    std::int64_t unused = static_cast<std::int64_t>(m_pageCount) - m_highestUsedPage - 1;
    if (unused < step) return;
    m_pageManager.TruncateFile(static_cast<int>(unused / step * step));
    m_pageCount = m_pageManager.GetDbHeader().PageCount;
    // The header on disk now holds the new page count.
    m_readPageCount = m_pageCount;
}

}  // namespace vyn
