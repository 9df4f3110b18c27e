#include "book/book_choice.h"

#include <ctime>
#include <mutex>
#include <utility>

namespace {

std::mutex g_randomLock;
BookRandomSource g_random;

// Below any real book score: the running best of the best-score choice starts here.
constexpr int kLowestBestScore = -29999;

bool PassesScoreTest(const BookMove& row, const BookUseSettings& s) {
    return s.bEqual ? row.nScore == s.MoveScore : row.nScore >= s.MoveScore;
}

bool PassesWinRatio(const BookMove& row, const BookUseSettings& s) {
    if (!s.ScoreOrWinrate || row.nTotal <= 0) return false;
    float ratio =
        (static_cast<float>(row.nWin) + 0.5f * static_cast<float>(DrawsOf(row))) / static_cast<float>(row.nTotal);
    return ratio >= s.fMinRatio;
}

bool Passes(const BookMove& row, const BookUseSettings& s) {
    return row.sValid != 0 && row.nTotal >= s.OccurCount && (PassesScoreTest(row, s) || PassesWinRatio(row, s));
}

}  // namespace

int FirstRandAfterSeed(std::uint32_t seed) {
    // One step of that library's linear congruence, bits 16..30 of the new state.
    std::uint32_t state = seed * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

int TimeSeededBookRandom() { return FirstRandAfterSeed(static_cast<std::uint32_t>(std::time(nullptr))); }

void SetBookRandomSource(BookRandomSource source) {
    std::lock_guard lock(g_randomLock);
    g_random = std::move(source);
}

std::vector<int> BookCandidates(std::span<const BookMove> rows, const BookUseSettings& s, int ply) {
    std::vector<int> taken;
    if (ply > s.BookPly || s.bOnlyShow) return taken;
    int best = kLowestBestScore;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (!Passes(rows[i], s)) continue;
        if (!s.BestValue) {
            taken.push_back(i);
        } else if (rows[i].nScore >= best) {
            taken.push_back(i);
            best = rows[i].nScore;
        }
    }
    if (s.BestValue) std::erase_if(taken, [&](int i) { return rows[i].nScore != best; });
    return taken;
}

int ChooseBookMove(std::span<const BookMove> rows, const BookUseSettings& s, int ply) {
    std::vector<int> candidates = BookCandidates(rows, s, ply);
    if (candidates.empty()) return 0;
    int value;
    {
        std::lock_guard lock(g_randomLock);
        value = g_random ? g_random() : TimeSeededBookRandom();
    }
    return rows[candidates[static_cast<std::size_t>(value) % candidates.size()]].wMove;
}
