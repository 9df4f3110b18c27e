// Which page number a new page gets, and where removed pages go back. Two kinds of map pages
// live in the file: PFS pages (one bit per page, 1 = used) and EAM pages (two bits per extent of
// consecutive pages: 1 = has a free page, 3 = full, 0 = never recorded), so that a free page is
// found without scanning every bit. Map pages are read and written straight in the file, outside
// the page cache and any transaction, under the header lock; the file grows and shrinks in steps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace vyn {

class TVDBDiskPageManager;
class TVDBPage;

class TVDBDatabaseFreeSpaceManager {
public:
    explicit TVDBDatabaseFreeSpaceManager(TVDBDiskPageManager& pageManager);
    ~TVDBDatabaseFreeSpaceManager();

    std::int32_t GetPage();
    void FreePage(std::int32_t pageNo);
    bool IsPagePfsOrEam(std::int64_t pageNo) const;
    void CheckPageNoForSystemPages(std::int32_t pageNo) const;
    bool GetPageUsageFromPFS(std::int64_t pageNo);
    void SetPageUsage(std::int64_t pageNo, bool used);
    int GetAddPagesStep() const;
    int GetDelPagesStep() const { return GetAddPagesStep(); }
    void ReReadPageCountVariables();
    void ReWritePageCountVariables();

    std::int64_t PagesPerPfs() const { return m_pagesPerPfs; }
    std::int64_t ExtentsPerEam() const { return m_extentsPerEam; }
    std::int64_t PagesPerEam() const { return m_pagesPerEam; }
    std::int64_t PfsPageNo(std::int64_t position) const { return position * m_pagesPerPfs; }
    std::int64_t EamPageNo(std::int64_t position) const;

private:
    // Runs an allocation or release step under the header lock with fresh counts.
    void UnderHeaderLock(std::int32_t code, const std::function<void()>& step);
    std::int32_t FindAndReusePage();
    std::int32_t SearchEam(std::int64_t eamPosition);
    std::int32_t AddNewPageAndExtentFile();
    std::int32_t FindLastUsedPageNo();
    void TruncateFile();
    void SetPageUsageToPFS(std::int64_t pageNo, bool used);
    void SetPageUsageToEAM(std::int64_t pageNo);
    std::int64_t LastPfsPosition() const;
    std::int64_t LastEamPosition() const;
    // A map page read straight from the file, its type checked (errorCode on a mismatch).
    std::unique_ptr<TVDBPage> ReadMapPage(std::int64_t pageNo, int pageType, std::int32_t errorCode);
    void WriteMapPage(TVDBPage& page);
    void WriteNewMapPage(std::int64_t pageNo, int pageType);
    std::int64_t SkipMapPages(std::int64_t pageNo) const;
    void RequireAddressable(std::int64_t pageNo, std::int32_t errorCode) const;

    TVDBDiskPageManager& m_pageManager;
    int m_dataSize;
    std::int64_t m_extentSize;
    std::int64_t m_pagesPerPfs;
    std::int64_t m_extentsPerEam;
    std::int64_t m_pagesPerEam;
    std::int32_t m_highestUsedPage = -1;
    std::int32_t m_pageCount = 0;
    std::int32_t m_readHighestUsedPage = -1;
    std::int32_t m_readPageCount = 0;
};

}  // namespace vyn
