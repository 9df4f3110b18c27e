#include "book/book_key_filter.h"

namespace {

// Two bit positions from the two halves of a mixed key: keys of another program's making need not
// be random.
std::uint64_t Mixed(BookKey key) {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    key *= 0xC4CEB9FE1A85EC53ull;
    return key ^ (key >> 33);
}

}  // namespace

void BookKeyFilter::Insert(BookKey key) {
    if (m_bits.empty()) m_bits.assign((std::uint64_t{1} << m_bitsLog2) / 64, 0);
    const std::uint64_t mixed = Mixed(key);
    for (const std::uint64_t bit : {mixed & BitMask(), (mixed >> 32) & BitMask()})
        m_bits[bit / 64] |= 1ull << (bit % 64);
}

bool BookKeyFilter::MayContain(BookKey key) const {
    if (m_bits.empty()) return false;
    const std::uint64_t mixed = Mixed(key);
    for (const std::uint64_t bit : {mixed & BitMask(), (mixed >> 32) & BitMask()})
        if (!(m_bits[bit / 64] & (1ull << (bit % 64)))) return false;
    return true;
}

void BookKeyFilter::Prefetch(BookKey key) const {
    if (m_bits.empty()) return;
    const std::uint64_t mixed = Mixed(key);
    for (const std::uint64_t bit : {mixed & BitMask(), (mixed >> 32) & BitMask()})
        __builtin_prefetch(&m_bits[bit / 64]);
}
