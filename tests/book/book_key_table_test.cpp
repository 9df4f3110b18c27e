// The key tables of adding games: every key entered is found with its value after any mix of
// entries and erasures (keys whose home slots collide, neighbouring keys, key 0, the table
// growing), and the filter of written keys never denies a key it was given.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "book/book_key_filter.h"
#include "book/book_key_table.h"

namespace {

// Keys as books hold them (random Zobrist keys) and as made-up lines do (small neighbours, 0,
// the upper half).
std::vector<BookKey> MixedKeys(int count, std::uint32_t seed) {
    std::mt19937_64 random(seed);
    std::vector<BookKey> keys;
    for (int i = 0; i < count; ++i) {
        switch (i % 4) {
            case 0:
                keys.push_back(random());
                break;
            case 1:
                keys.push_back(static_cast<BookKey>(i));
                break;
            case 2:
                keys.push_back(0x8000000000000000ull + static_cast<BookKey>(i));
                break;
            default:
                keys.push_back(static_cast<BookKey>(i) << 40);
        }
    }
    return keys;
}

TEST(BookKeyTable, FindsEveryKeyAfterEntriesAndErasures) {
    struct Case {
        int keys;
        int erasedEvery;  // every n-th key entered is erased again
    };
    for (const Case c : {Case{10, 2}, Case{3000, 3}, Case{50000, 2}, Case{50000, 7}}) {
        SCOPED_TRACE(c.keys);
        BookKeyTable table;
        std::map<BookKey, std::uint32_t> expected;
        const std::vector<BookKey> keys = MixedKeys(c.keys, static_cast<std::uint32_t>(c.keys));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto value = static_cast<std::uint32_t>(i);
            EXPECT_EQ(table.Insert(keys[i], value), expected.emplace(keys[i], value).first->second);
            // Erasures among the entries: the keys probed past the hole must stay reachable.
            if (i % static_cast<std::size_t>(c.erasedEvery) == 0) {
                const BookKey erased = keys[i / 2];
                table.Erase(erased);
                expected.erase(erased);
            }
        }
        ASSERT_EQ(table.Size(), expected.size());
        for (const BookKey key : keys) {
            const auto found = expected.find(key);
            EXPECT_EQ(table.Find(key), found == expected.end() ? BookKeyTable::kNone : found->second) << key;
        }
        const auto last = expected.find(keys.back());
        EXPECT_EQ(table.Set(keys.back(), 77), last == expected.end() ? BookKeyTable::kNone : last->second);
        EXPECT_EQ(table.Find(keys.back()), 77u);
        EXPECT_EQ(table.Set(keys.back(), 78), 77u);
        table.Clear();
        EXPECT_EQ(table.Size(), 0u);
        EXPECT_FALSE(table.Contains(keys.front()));
    }
}

TEST(BookKeyFilter, NeverDeniesAKeyItWasGiven) {
    // A hundred thousand keys in filters of several sizes: keys never given are reported the
    // more often the smaller the filter.
    struct Case {
        unsigned bitsLog2;
        int leastReported, mostReported;
    };
    const std::vector<BookKey> keys = MixedKeys(200000, 5);
    for (const Case c : {Case{BookKeyFilter::kDefaultBitsLog2, 0, 999}, Case{27, 0, 9}, Case{16, 80000, 100000}}) {
        SCOPED_TRACE(c.bitsLog2);
        BookKeyFilter filter(c.bitsLog2);
        EXPECT_FALSE(filter.MayContain(keys.front()));
        for (std::size_t i = 0; i < keys.size(); i += 2) filter.Insert(keys[i]);
        int reported = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i % 2 == 0)
                ASSERT_TRUE(filter.MayContain(keys[i])) << keys[i];
            else
                reported += filter.MayContain(keys[i]);
        }
        EXPECT_GE(reported, c.leastReported);
        EXPECT_LE(reported, c.mostReported);
        filter.Clear();
        EXPECT_FALSE(filter.MayContain(keys.front()));
    }
}

}  // namespace
