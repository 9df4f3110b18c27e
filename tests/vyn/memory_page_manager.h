// Shared by the B-tree test groups: pages kept in memory with any page size, a page count like a
// file's, and the pages given back, so freed pages can be counted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/random_source.h"
#include "vyn/engine/page_cache.h"
#include "vyn/engine/page_frame.h"

namespace vyn::testing {

class MemoryPageManager : public TVDBPageManager {
public:
    // cachedPages bounds the shared cache (each cached page stands for 64 KiB of free memory).
    explicit MemoryPageManager(int pageSize, int cachedPages = 1000)
        : TVDBPageManager(static_cast<std::uint64_t>(cachedPages) << 16, m_random) {
        SetPageGeometry(pageSize, kPageHeaderSize);
    }
    void InternalAddPage(TVDBPage& page) override {
        if (!freed.empty()) {
            page.PageNo = *freed.begin();
            freed.erase(freed.begin());
        } else {
            page.PageNo = m_pageCount++;
        }
        page.AllocPageBuffer();
        live.insert(page.PageNo);
    }
    void InternalRemovePage(std::int32_t pageNo) override {
        stored.erase(pageNo);
        live.erase(pageNo);
        freed.insert(pageNo);
    }
    bool InternalReadPage(TVDBPage& page) override {
        auto it = stored.find(page.PageNo);
        if (it == stored.end()) return false;
        if (!page.HasBuffer()) page.AllocPageBuffer();
        std::copy(it->second.begin(), it->second.end(), page.GetPageHeader());
        return true;
    }
    void InternalWritePage(TVDBPage& page) override {
        stored[page.PageNo].assign(page.GetPageHeader(), page.GetPageHeader() + PageSize());
    }

    // The committed pages of another manager, as a second process would find them in the file.
    void LoadFrom(const MemoryPageManager& other) {
        stored = other.stored;
        live = other.live;
        freed = other.freed;
        m_pageCount = other.m_pageCount;
    }

    std::map<std::int32_t, std::vector<std::uint8_t>> stored;
    std::set<std::int32_t> live;
    std::set<std::int32_t> freed;

private:
    static inline platform::RandomSource m_random{7};
};

}  // namespace vyn::testing
