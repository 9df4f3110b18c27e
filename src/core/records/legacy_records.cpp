// Reading the move-only records of other programs: CHE (decimal text), CHN (32-byte binary
// records) and CCM (7-byte binary records). All start from the standard position.
#include <cstdint>

#include "core/records/record.h"
#include "core/records/record_play.h"
#include "core/records/record_words.h"

namespace {

RecordReadResult BadMove(CChessGame& game, platform::Icon icon) {
    game.m_nLastPly = game.m_nPly;
    return {false, records::words::kBadMoveStop, icon};
}

RecordReadResult Done() { return {true, "", platform::Icon::None}; }

// How the file's coordinate pairs map onto squares.
enum class Rows { FROM_BLACK, FROM_RED };
struct Convention {
    Rows rows;
    bool mirrored;
};

MOVE MoveOf(int fromX, int fromY, int toX, int toY, Convention convention) {
    auto square = [&](int x, int y) {
        if (x < 0 || x > 8 || y < 0 || y > 9) return -1;
        const int column = convention.mirrored ? 11 - x : x + 3;
        const int row = convention.rows == Rows::FROM_BLACK ? y + 3 : 12 - y;
        return MakeSquare(row, column);
    };
    const int from = square(fromX, fromY), to = square(toX, toY);
    return (from < 0 || to < 0) ? 0 : MakeMoveCode(from, to);
}

// Decimal numbers of a CHE file, each ended by one byte that is not a digit.
class CheNumbers {
public:
    explicit CheNumbers(std::string_view bytes) : m_bytes(bytes) {}
    // Past the end of the file every number reads as 0.
    int64_t Next() {
        int64_t value = 0;
        while (m_pos < m_bytes.size() && m_bytes[m_pos] >= '0' && m_bytes[m_pos] <= '9') {
            if (value < 1000000000) value = value * 10 + (m_bytes[m_pos] - '0');
            ++m_pos;
        }
        ++m_pos;  // the ending byte
        return value;
    }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

int Word16(std::string_view bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
}

int32_t Word32(std::string_view bytes, size_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(Word16(bytes, at)) | static_cast<uint32_t>(Word16(bytes, at + 2))
                                                                               << 16);
}

// Plays the first move under the first convention that makes it legal and returns that
// convention; false when none does.
bool ChooseConvention(CChessGame& game, const int (&xy)[4], std::initializer_list<Convention> candidates,
                      Convention& chosen) {
    for (Convention convention : candidates) {
        const MOVE m = MoveOf(xy[0], xy[1], xy[2], xy[3], convention);
        if (m != 0 && records::PlayRecordMove(game, m)) {
            chosen = convention;
            return true;
        }
    }
    return false;
}

}  // namespace

RecordReadResult CChessRecord::ReadCheRecord(CChessGame& game, std::string_view bytes) {
    CheNumbers numbers(bytes);
    numbers.Next();
    const int64_t count = numbers.Next();
    records::SetStandardStart(game);
    for (int64_t k = 0; k < count && records::HasRoomForMove(game); ++k) {
        int64_t n[10];
        for (int64_t& value : n) value = numbers.Next();
        if (k == 0) records::StartFromBoard(game, n[2] != 0 ? SIDE_RED : SIDE_BLACK);
        const MOVE m = MoveOf(static_cast<int>(n[4]), static_cast<int>(n[3]), static_cast<int>(n[6]),
                              static_cast<int>(n[5]), {Rows::FROM_RED, false});
        if (m == 0 || !records::PlayRecordMove(game, m)) return BadMove(game, platform::Icon::Question);
    }
    return Done();
}

RecordReadResult CChessRecord::ReadChnRecord(CChessGame& game, std::string_view bytes) {
    constexpr size_t kCountAt = 184, kFirstRecord = 188, kRecordSize = 32;
    records::SetStandardStart(game);
    if (bytes.size() < kFirstRecord) return BadMove(game, platform::Icon::Question);
    const int64_t count = Word32(bytes, kCountAt);
    Convention convention{Rows::FROM_BLACK, false};
    for (int64_t k = 0; k < count && records::HasRoomForMove(game); ++k) {
        const size_t at = kFirstRecord + static_cast<size_t>(k) * kRecordSize;
        if (at + kRecordSize > bytes.size()) return BadMove(game, platform::Icon::Error);
        const int xy[4] = {Word16(bytes, at + 4), Word16(bytes, at + 6), Word16(bytes, at + 8), Word16(bytes, at + 10)};
        if (k == 0) {
            if (!ChooseConvention(
                    game, xy, {{Rows::FROM_BLACK, false}, {Rows::FROM_RED, false}, {Rows::FROM_RED, true}}, convention))
                return BadMove(game, platform::Icon::Question);
            continue;
        }
        const MOVE m = MoveOf(xy[0], xy[1], xy[2], xy[3], convention);
        if (m == 0 || !records::PlayRecordMove(game, m)) return BadMove(game, platform::Icon::Error);
    }
    return Done();
}

RecordReadResult CChessRecord::ReadCcmRecord(CChessGame& game, std::string_view bytes) {
    constexpr size_t kRecordSize = 7;
    records::SetStandardStart(game);
    const size_t count = bytes.size() / kRecordSize;
    Convention convention{Rows::FROM_BLACK, false};
    for (size_t k = 0; k < count && records::HasRoomForMove(game); ++k) {
        const auto* record = reinterpret_cast<const uint8_t*>(bytes.data() + k * kRecordSize);
        const int xy[4] = {record[3], record[5], record[4], record[6]};
        if (k == 0) {
            if (!ChooseConvention(game, xy, {{Rows::FROM_BLACK, false}, {Rows::FROM_RED, false}}, convention))
                return BadMove(game, platform::Icon::Question);
            continue;
        }
        const MOVE m = MoveOf(xy[0], xy[1], xy[2], xy[3], convention);
        if (m == 0 || !records::PlayRecordMove(game, m)) return BadMove(game, platform::Icon::Error);
    }
    return Done();
}
