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
    if (!freed_.empty()) {
        page.PageNo = *freed_.begin();
        freed_.erase(freed_.begin());
    } else {
        page.PageNo = pageCount_++;
    }
    page.AllocPageBuffer();
}

void TVDBTemporaryPageManager::InternalRemovePage(std::int32_t pageNo) {
    stored_.erase(pageNo);
    freed_.insert(pageNo);
}

bool TVDBTemporaryPageManager::InternalReadPage(TVDBPage& page) {
    const auto it = stored_.find(page.PageNo);
    if (it == stored_.end()) return false;
    if (!page.HasBuffer()) page.AllocPageBuffer();
    std::copy(it->second.begin(), it->second.end(), page.GetPageHeader());
    return true;
}

void TVDBTemporaryPageManager::InternalWritePage(TVDBPage& page) {
    stored_[page.PageNo].assign(page.GetPageHeader(), page.GetPageHeader() + PageSize());
}

}  // namespace vyn
