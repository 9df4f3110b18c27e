#include "vyn/engine/tables/temporary_page_manager.h"

#include <algorithm>

#include "vyn/engine/page_frame.h"

namespace vyn {

TVDBTemporaryPageManager::TVDBTemporaryPageManager(int pageSize, std::uint64_t cacheBytes,
                                                   platform::RandomSource& random)
    : TVDBPageManager(cacheBytes, random) {
    SetPageGeometry(pageSize, kPageHeaderSize);
}

void TVDBTemporaryPageManager::InternalAddPage(TVDBPage& page) {
    if (!m_freed.empty()) {
        page.PageNo = *m_freed.begin();
        m_freed.erase(m_freed.begin());
    } else {
        page.PageNo = m_pageCount++;
    }
    page.AllocPageBuffer();
}

void TVDBTemporaryPageManager::InternalRemovePage(std::int32_t pageNo) {
    m_stored.erase(pageNo);
    m_freed.insert(pageNo);
}

bool TVDBTemporaryPageManager::InternalReadPage(TVDBPage& page) {
    const auto it = m_stored.find(page.PageNo);
    if (it == m_stored.end()) return false;
    if (!page.HasBuffer()) page.AllocPageBuffer();
    std::copy(it->second.begin(), it->second.end(), page.GetPageHeader());
    return true;
}

void TVDBTemporaryPageManager::InternalWritePage(TVDBPage& page) {
    m_stored[page.PageNo].assign(page.GetPageHeader(), page.GetPageHeader() + PageSize());
}

}  // namespace vyn
