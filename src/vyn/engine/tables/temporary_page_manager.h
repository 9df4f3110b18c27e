// The pages of a table's temporary indexes: kept in memory only, never in the database file,
// applied and cancelled together with the table's own changes.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/random_source.h"
#include "vyn/engine/page_cache.h"

namespace vyn {

class TVDBTemporaryPageManager : public TVDBPageManager {
public:
    TVDBTemporaryPageManager(int pageSize, std::uint64_t cacheBytes, platform::RandomSource& random);

    void InternalAddPage(TVDBPage& page) override;
    void InternalRemovePage(std::int32_t pageNo) override;
    bool InternalReadPage(TVDBPage& page) override;
    void InternalWritePage(TVDBPage& page) override;

private:
    std::map<std::int32_t, std::vector<std::uint8_t>> m_stored;
    std::set<std::int32_t> m_freed;
};

}  // namespace vyn
