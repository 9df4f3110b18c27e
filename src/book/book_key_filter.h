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
    void Insert(BookKey key);
    bool MayContain(BookKey key) const;
    void Clear();

private:
    std::vector<std::uint64_t> m_bits;
};
