#pragma once
// The pairings of a league: one table of rounds and slots that serves every cycle of an opening
// pass, filled by one of three builders. A slot holds red << 16 | black (participant indices);
// equal red and black is an empty slot, an index equal to the participant count is a bye, a row
// of zeros is a dropped round.
#include <array>
#include <cstdint>
#include <vector>

namespace league {

enum class ScheduleMode { RoundRobin = 0, PointsPairing = 1, OneVsMany = 2 };

constexpr int kMaxRounds = 128;
constexpr int kMaxSlots = 128;
// More slots than this in one pass refuse the league.
constexpr int kMaxSlotsPerPass = 0x7FFF;
// The participant array holds 64 entries; the table's 128 rounds fit 64 players' double cycle.
constexpr int kMaxParticipants = 64;

constexpr std::int32_t PackSlot(int red, int black) { return static_cast<std::int32_t>(red << 16 | black); }
constexpr int SlotRed(std::int32_t slot) { return slot >> 16 & 0xFFFF; }
constexpr int SlotBlack(std::int32_t slot) { return slot & 0xFFFF; }

class Schedule {
public:
    // A double round robin by the circle method; returns the slot total of one pass.
    int MakeRoundRobin(int players, int cycles);
    // Pairs round `round` of the current cycle by points (scores: 2 a win, 1 a draw, indexed by
    // participant); returns the slot total, 0 when the round is beyond the last.
    int MakePointsRound(int round, int players, int cycles, int maxRounds, int cycle, const std::vector<int>& scores);
    // Participant 0 against every other, each pairing with both colours.
    int MakeOneVsMany(int players, int cycles);

    std::int32_t At(int round, int slot) const { return m_table[round][slot]; }
    int RoundsPerCycle() const { return m_roundsPerCycle; }
    int GamesPerRound() const { return m_gamesPerRound; }

private:
    void Clear();
    bool Met(int round, int a, int b) const;
    int ColourIn(int round, int player) const;  // 1 red, 0 black, -1 absent
    std::vector<int> Ranking(int round, int players, const std::vector<int>& scores) const;

    std::array<std::array<std::int32_t, kMaxSlots>, kMaxRounds> m_table{};
    int m_roundsPerCycle = 0;
    int m_gamesPerRound = 0;
};

// The opening order of a pass: entry s names the opening (0-based line of the openings file)
// that slot s starts from. `stored` is what the order file held (empty: no file). An order file
// is used only when each entry names an opening and it holds every entry a league may read
// (the slot total, and at least one entry per opening); otherwise a new order is made and
// `rewrite` is set so the caller replaces the file.
struct OpeningOrder {
    std::vector<std::uint32_t> order;
    bool rewrite = false;
};
// rand: the pseudo-random source (any uniform unsigned values).
template <class Random>
OpeningOrder MakeOpeningOrder(int openings, int slotTotal, const std::vector<long long>& stored, Random&& rand);

// The entries a league may read from the order: its slot total, or one per opening when there
// are more openings than slots.
inline int OrderEntriesNeeded(int openings, int slotTotal) { return slotTotal > openings ? slotTotal : openings; }

template <class Random>
OpeningOrder MakeOpeningOrder(int openings, int slotTotal, const std::vector<long long>& stored, Random&& rand) {
    OpeningOrder result;
    if (openings <= 0 || slotTotal <= 0) return result;
    bool storedUsable = !stored.empty() && static_cast<int>(stored.size()) >= OrderEntriesNeeded(openings, slotTotal);
    for (long long entry : stored) storedUsable = storedUsable && entry >= 0 && entry < openings;
    if (storedUsable) {
        result.order.assign(stored.begin(), stored.end());
        return result;
    }
    std::vector<std::uint32_t> perm(static_cast<std::size_t>(openings));
    for (int i = 0; i < openings; ++i) perm[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i);
    const int span = slotTotal <= openings ? slotTotal : openings;
    for (int i = 0; i < span; ++i) {
        const auto a = static_cast<std::size_t>(rand() % static_cast<unsigned>(span));
        const auto b = static_cast<std::size_t>(rand() % static_cast<unsigned>(span));
        std::swap(perm[a], perm[b]);
    }
    if (slotTotal <= openings) {
        result.order = perm;
    } else {
        for (int i = 0; i < slotTotal; ++i) result.order.push_back(perm[static_cast<std::size_t>(i % openings)]);
    }
    result.rewrite = true;
    return result;
}

}  // namespace league
