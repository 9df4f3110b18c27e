#include "league/league_schedule.h"

#include <algorithm>

namespace league {

void Schedule::Clear() {
    for (auto& row : m_table) row.fill(0);
}

int Schedule::MakeRoundRobin(int players, int cycles) {
    Clear();
    const int n = (players + 1) / 2;
    const int rounds = 2 * n - 1;
    const int fixed = 2 * n - 1;  // stands for "no opponent" when players is odd
    // The circle turns on the unswapped rounds; colours are settled afterwards.
    std::vector<std::vector<std::int32_t>> raw(static_cast<std::size_t>(rounds), std::vector<std::int32_t>(n));
    for (int i = 0; i < n; ++i) raw[0][i] = PackSlot(i, fixed - i);
    for (int r = 1; r < rounds; ++r) {
        const auto& prev = raw[r - 1];
        auto& cur = raw[r];
        std::vector<int> red(n), black(n);
        black[0] = fixed;
        for (int k = 0; k <= n - 2; ++k) {
            red[k] = SlotBlack(prev[n - 1 - k]);
            black[k + 1] = SlotRed(prev[n - 1 - k]);
        }
        red[n - 1] = SlotRed(prev[0]);
        for (int k = 0; k < n; ++k) cur[k] = PackSlot(red[k], black[k]);
    }
    const bool odd = players % 2 != 0;
    for (int r = 0; r < rounds; ++r) {
        auto& row = m_table[r];
        std::copy(raw[r].begin(), raw[r].end(), row.begin());
        if (!odd) {
            // The fixed player alternates colours.
            if (r % 2 == 1) row[0] = PackSlot(SlotBlack(row[0]), SlotRed(row[0]));
        } else {
            // Slot 0 is the game against nobody: the others move up with colours swapped.
            for (int k = 1; k < n; ++k) row[k - 1] = PackSlot(SlotBlack(row[k]), SlotRed(row[k]));
        }
    }
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < n; ++k) m_table[rounds + r][k] = PackSlot(SlotBlack(m_table[r][k]), SlotRed(m_table[r][k]));
    m_gamesPerRound = odd ? n - 1 : n;
    m_roundsPerCycle = 2 * rounds;
    return players * (players - 1) * cycles;
}

int Schedule::MakeOneVsMany(int players, int cycles) {
    Clear();
    const int others = players - 1;
    m_gamesPerRound = 1;
    for (int r = 0; r < others; ++r) {
        m_table[r][0] = PackSlot(0, others - r);
        m_table[others + r][0] = PackSlot(others - r, 0);
    }
    m_roundsPerCycle = 2 * others;
    return 2 * others * cycles;
}

bool Schedule::Met(int round, int a, int b) const {
    for (int r = 0; r < round; ++r)
        for (int k = 0; k < kMaxSlots; ++k) {
            const int red = SlotRed(m_table[r][k]), black = SlotBlack(m_table[r][k]);
            if (red == black) continue;
            if ((red == a && black == b) || (red == b && black == a)) return true;
        }
    return false;
}

int Schedule::ColourIn(int round, int player) const {
    for (int k = 0; k < m_gamesPerRound; ++k) {
        const std::int32_t slot = m_table[round][k];
        if (SlotRed(slot) == SlotBlack(slot)) continue;
        if (SlotRed(slot) == player) return 1;
        if (SlotBlack(slot) == player) return 0;
    }
    return -1;
}

std::vector<int> Schedule::Ranking(int round, int players, const std::vector<int>& scores) const {
    std::vector<int> ranking(static_cast<std::size_t>(players));
    for (int i = 0; i < players; ++i) ranking[i] = i;
    const bool lowerFirst = round % 2 == 0;
    auto score = [&](int i) { return i < static_cast<int>(scores.size()) ? scores[i] : 0; };
    std::sort(ranking.begin(), ranking.end(), [&](int a, int b) {
        if (score(a) != score(b)) return score(a) > score(b);
        return lowerFirst ? a < b : a > b;
    });
    return ranking;
}

int Schedule::MakePointsRound(int round, int players, int cycles, int maxRounds, int cycle,
                              const std::vector<int>& scores) {
    const int n = (players + 1) / 2;
    const int rounds = std::min(maxRounds, players - 1);
    if (round >= rounds) return 0;
    if (round == 0) Clear();
    m_gamesPerRound = n;
    m_roundsPerCycle = rounds;
    const int total = cycles * rounds * n;
    auto& row = m_table[round];

    if (round == 0 && cycle == 0) {
        for (int i = 0; i < n; ++i) row[i] = PackSlot(i, players - 1 - i);
        if (players % 2 != 0) row[n - 1] = PackSlot(n - 1, players);
        return total;
    }

    const std::vector<int> ranking = Ranking(round, players, scores);
    std::vector<bool> placed(static_cast<std::size_t>(players), false);
    int games = 0;
    auto refused = [&](int red, int black) {
        return round >= 1 && (ColourIn(round - 1, red) == 1 || ColourIn(round - 1, black) == 0);
    };
    bool stop = false;
    for (int pos = 0; pos + 1 < players && !stop; ++pos) {
        const int p = ranking[pos];
        if (placed[p]) continue;
        int candidate = -1;
        bool anyUnpaired = false;
        for (int q = pos + 1; q < players; ++q) {
            const int other = ranking[q];
            if (placed[other]) continue;
            anyUnpaired = true;
            if (!Met(round, p, other)) {
                candidate = q;
                break;
            }
        }
        if (anyUnpaired && candidate < 0) {
            stop = true;
            break;
        }
        if (candidate < 0) continue;
        for (int q = candidate; q < players; ++q) {
            const int other = ranking[q];
            if (placed[other] || Met(round, p, other)) continue;
            const int low = std::min(p, other), high = std::max(p, other);
            const int red = round % 2 == 0 ? low : high;
            const int black = red == low ? high : low;
            if (refused(red, black)) continue;
            row[games++] = PackSlot(red, black);
            placed[p] = placed[other] = true;
            break;
        }
    }

    if (players % 2 != 0 && games == n - 1) {
        for (int p : ranking) {
            if (placed[p]) continue;
            const int before = round >= 1 ? ColourIn(round - 1, p) : -1;
            row[n - 1] = before == 1 ? PackSlot(players, p) : PackSlot(p, players);
            break;
        }
    } else if ((players % 2 == 0 && games < n) || (players % 2 != 0 && games != n - 1)) {
        for (int k = 0; k < n; ++k) row[k] = 0;
    }
    return total;
}

}  // namespace league
