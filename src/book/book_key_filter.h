#pragma once
// The keys a book may hold rows under, as a bit filter: a key never entered is never reported,
// a key not entered is reported now and then (more often as the filter fills). Adding a
// collection to a new book keeps the keys it wrote here: a key the filter has never seen has no
// rows, and is not looked up in the book's key index (most positions of a collection are met by
// one game only). A few megabytes for millions of keys; a key table of them would take tens.
#include <cstdint>
#include <vector>

#include "book/book_move.h"

class BookKeyFilter {
public:
    // 2^25 bits (4 MB): at a million keys about one key in 300 not entered is reported, at four
    // million one in 20.
    static constexpr unsigned kDefaultBitsLog2 = 25;

    // A filter of 2^bitsLog2 bits (2^6 to 2^32), taken when the first key is entered.
    explicit BookKeyFilter(unsigned bitsLog2 = kDefaultBitsLog2) : m_bitsLog2(bitsLog2) {}

    void Insert(BookKey key);
    bool MayContain(BookKey key) const;
    // Asks for the key's bits ahead of MayContain: a filter of megabytes is mostly not in cache.
    void Prefetch(BookKey key) const;
    unsigned BitsLog2() const { return m_bitsLog2; }

private:
    std::uint64_t BitMask() const { return (std::uint64_t{1} << m_bitsLog2) - 1; }

    unsigned m_bitsLog2;
    std::vector<std::uint64_t> m_bits;
};
