#include "gamedb/djk_game_stretches.h"

#include <atomic>

#include "platform/sqlite_db.h"

namespace {

// A stretch runs to its end once begun: the split read stops its readers by not handing out more.
const std::atomic<bool> kNeverStop{false};

}  // namespace

DjkGameStretches::DjkGameStretches(SqliteDb& db, std::string namePattern, size_t count)
    : m_namePattern(std::move(namePattern)) {
    try {
        m_stretches = DjkRowidStretches(db, "djkii", static_cast<std::int64_t>(count));
    } catch (const SqliteError&) {
        m_stretches.clear();
    }
    m_games.resize(m_stretches.size());
}

std::vector<DjkSideRead> DjkGameStretches::Reads() {
    std::vector<DjkSideRead> reads;
    for (size_t i = 0; i < m_stretches.size(); ++i)
        reads.push_back([this, i](SqliteDb& db) {
            std::vector<DjkGameResult> games;
            const auto [first, last] = m_stretches[i];
            try {
                if (AddDjkGamesBetween(db, m_namePattern, first, last, kNeverStop, games))
                    m_games[i] = std::move(games);
            } catch (const SqliteError&) {
                // Left unread: the caller reads the games itself.
            }
        });
    return reads;
}

std::optional<std::vector<DjkGameResult>> DjkGameStretches::Games() const {
    if (m_games.empty()) return std::nullopt;
    size_t count = 0;
    for (const auto& games : m_games) {
        if (!games) return std::nullopt;
        count += games->size();
    }
    std::vector<DjkGameResult> joined;
    joined.reserve(count);
    for (const auto& games : m_games) joined.insert(joined.end(), games->begin(), games->end());
    OrderDjkGames(joined);
    return joined;
}
