#include "core/zobrist.h"

#include <mutex>

uint64_t g_zobristKeys[ZOBRIST_KEY_TYPES][256];

const int g_keyOrder[48] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                            32, 41, 42, 39, 40, 37, 38, 33, 34, 35, 36, 43, 44, 45, 46, 47,
                            16, 25, 26, 23, 24, 21, 22, 17, 18, 19, 20, 27, 28, 29, 30, 31};
// By id: king, rooks, cannons, knights, bishops, advisors, pawns → key types 0, 4, 5, 3, 2, 1, 6.
const int g_pieceKeyType[48] = {0, 0, 0, 0,  0,  0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0, 7, 11, 11, 12, 12, 10, 10, 9,
                                9, 8, 8, 13, 13, 13, 13, 13, 0, 4, 4, 5, 5, 3, 3, 2, 2, 1,  1,  6,  6,  6,  6,  6};

namespace {

// The classic C library linear congruential generator, 15 bits per call.
class KeyGenerator {
public:
    uint64_t NextKey() {
        uint64_t value = 0;
        for (int shift = 0; shift <= 60; shift += 15) value |= static_cast<uint64_t>(Next15()) << shift;
        return value;
    }

private:
    uint32_t Next15() {
        m_state = m_state * 214013u + 2531011u;
        return (m_state >> 16) & 0x7FFF;
    }
    uint32_t m_state = 0;
};

}  // namespace

void InitZobristKeys() {
    static std::once_flag once;
    std::call_once(once, [] {
        KeyGenerator gen;
        for (auto& row : g_zobristKeys)
            for (auto& key : row) key = gen.NextKey();
    });
}
