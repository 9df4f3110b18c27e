#include "vyn/engine/containers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/streams.h"

namespace vyn {
namespace {

constexpr std::array<uint8_t, 256> MakeBitCounts() {
    std::array<uint8_t, 256> counts{};
    for (int i = 0; i < 256; ++i)
        for (int b = 0; b < 8; ++b) counts[i] += (i >> b) & 1;
    return counts;
}
constexpr std::array<uint8_t, 256> kBitCounts = MakeBitCounts();

constexpr const char* kInvalidBit = "Invalid bit no = %d, number of bits = %d";

// The growth and shrink policy shared by the integer array and the block-header list.
template <typename Int>
struct GrowthPolicy {
    Int& allocBy;
    Int& deAllocBy;
    Int maxAllocBy;

    // Answers the new capacity for a size change from count to newSize.
    Int NewCapacity(Int newSize, Int count, Int capacity) {
        if (newSize == 0) return 0;
        if (newSize > capacity) {
            allocBy = std::min<Int>(allocBy * 2, maxAllocBy);
            return std::max<Int>(capacity + allocBy, newSize);
        }
        if (newSize < count && capacity - newSize > deAllocBy) {
            deAllocBy = std::min<Int>(deAllocBy * 2, maxAllocBy);
            return newSize;
        }
        return capacity;
    }
};

}  // namespace

// ---- integer array ----

TVDBIntegerArray::TVDBIntegerArray(int32_t size, int32_t allocBy, int32_t maxAllocBy)
    : allocBy_(allocBy), deAllocBy_(allocBy), maxAllocBy_(maxAllocBy) {
    SetSize(size);
}

void TVDBIntegerArray::SetSize(int32_t newSize) {
    newSize = std::max(newSize, 0);
    capacity_ = GrowthPolicy<int32_t>{allocBy_, deAllocBy_, maxAllocBy_}.NewCapacity(newSize, count_, capacity_);
    items_.resize(static_cast<size_t>(capacity_));
    if (capacity_ == 0) items_.shrink_to_fit();
    count_ = newSize;
}

void TVDBIntegerArray::Append(int32_t value) {
    SetSize(count_ + 1);
    items_[static_cast<size_t>(count_ - 1)] = value;
}

void TVDBIntegerArray::Insert(int32_t index, int32_t value) {
    SetSize(count_ + 1);
    index = std::max(index, 0);
    if (index >= count_ - 1) {
        items_[static_cast<size_t>(count_ - 1)] = value;
        return;
    }
    std::move_backward(items_.begin() + index, items_.begin() + count_ - 1, items_.begin() + count_);
    items_[static_cast<size_t>(index)] = value;
}

void TVDBIntegerArray::Delete(int32_t index) {
    if (index < 0 || index >= count_) return;
    std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
    SetSize(count_ - 1);
}

void TVDBIntegerArray::MoveTo(int32_t from, int32_t to) {
    if (from == to || from < 0 || to < 0 || from >= count_ || to > count_) return;
    auto at = [&](int32_t i) { return items_.begin() + i; };
    if (to == from + 1 || to == from - 1) {
        if (to < count_) std::swap(items_[static_cast<size_t>(from)], items_[static_cast<size_t>(to)]);
    } else if (to < from) {
        std::rotate(at(to), at(from), at(from + 1));  // lands at `to`, those between move up
    } else {
        std::rotate(at(from), at(from + 1), at(to));  // lands at `to` - 1, those after move down
    }
}

void TVDBIntegerArray::CopyTo(int32_t* destination, int32_t count, int32_t start) const {
    if (count_ == 0 || start < 0 || count <= 0) return;
    count = std::min(count, count_ - start);
    if (count > 0) std::copy_n(items_.begin() + start, count, destination);
}

void TVDBIntegerArray::Assign(const TVDBIntegerArray& source) {
    SetSize(source.count_);
    std::copy_n(source.items_.begin(), source.count_, items_.begin());
}

int32_t TVDBIntegerArray::IndexOf(int32_t value) const {
    for (int32_t i = 0; i < count_; ++i)
        if (items_[static_cast<size_t>(i)] == value) return i;
    return -1;
}

// ---- block headers of a compressed stream ----

void TVDBCompressedStreamBlockHeadersArray::SetSize(int64_t newSize) {
    newSize = std::max<int64_t>(newSize, 0);
    capacity_ = GrowthPolicy<int64_t>{allocBy_, deAllocBy_, maxAllocBy_}.NewCapacity(newSize, count_, capacity_);
    headers_.resize(static_cast<size_t>(capacity_));
    positions_.resize(static_cast<size_t>(capacity_));
    count_ = newSize;
}

void TVDBCompressedStreamBlockHeadersArray::AppendItem(const TVDBCompressedStreamBlockHeader& header,
                                                       int64_t position) {
    SetSize(count_ + 1);
    headers_[static_cast<size_t>(count_ - 1)] = header;
    positions_[static_cast<size_t>(count_ - 1)] = position;
}

int64_t TVDBCompressedStreamBlockHeadersArray::FindPosition(int64_t value) const {
    if (count_ == 0 || value < positions_[0]) return 0;
    if (value >= positions_[static_cast<size_t>(count_ - 1)]) return count_ - 1;
    int64_t low = 0, high = count_ - 1;  // positions_[low] <= value < positions_[high]
    while (high - low > 1) {
        int64_t middle = low + (high - low) / 2;
        if (positions_[static_cast<size_t>(middle)] <= value)
            low = middle;
        else
            high = middle;
    }
    return low;
}

// ---- bit array ----

TVDBBitsArray::TVDBBitsArray(int32_t size) { SetSize(size); }

TVDBBitsArray::~TVDBBitsArray() {
    MemoryBlock owned;
    owned.pointer() = bits_;
}

// Bits past the size in the last byte stay clear, so that growing the array never brings back
// bits that the set-bit count no longer counts.
void TVDBBitsArray::ClearBitsBeyondSize() {
    if (size_ % 8 != 0) bits_[size_ / 8] &= static_cast<uint8_t>((1u << (size_ % 8)) - 1);
}

void TVDBBitsArray::SetSize(int32_t newSize) {
    if (newSize <= 0) {
        if (bits_) {
            void* p = bits_;
            MemoryManager.FreeAndNillMem(p);
            bits_ = nullptr;
        }
        size_ = setBitCount_ = 0;
        return;
    }
    uint64_t bytes = (static_cast<uint64_t>(newSize) + 7) / 8;
    if (!bits_) {
        bits_ = static_cast<uint8_t*>(MemoryManager.AllocMem(bytes));
    } else {
        void* p = bits_;
        MemoryManager.ReallocMemAndClearTail(p, bytes);
        bits_ = static_cast<uint8_t*>(p);
    }
    bool shrinking = newSize < size_;
    size_ = newSize;
    if (shrinking) {
        ClearBitsBeyondSize();
        setBitCount_ = GetNonZeroBitCount();
    }
}

bool TVDBBitsArray::GetBit(int32_t bitNo) const {
    if (bitNo < 0 || bitNo >= size_) throw EVDBException(10394, kInvalidBit, {bitNo, size_});
    return (bits_[bitNo / 8] >> (bitNo % 8)) & 1;
}

void TVDBBitsArray::SetBit(int32_t bitNo, bool value) {
    if (bitNo < 0 || bitNo >= size_) throw EVDBException(10395, kInvalidBit, {bitNo, size_});
    uint8_t mask = static_cast<uint8_t>(1u << (bitNo % 8));
    bool old = bits_[bitNo / 8] & mask;
    if (old == value) return;
    if (value) {
        bits_[bitNo / 8] |= mask;
        ++setBitCount_;
    } else {
        bits_[bitNo / 8] &= static_cast<uint8_t>(~mask);
        --setBitCount_;
    }
}

void TVDBBitsArray::SetAllBits() {
    if (size_ == 0) return;
    std::memset(bits_, 0xFF, static_cast<size_t>(ByteCount()));
    ClearBitsBeyondSize();
    setBitCount_ = size_;
}

int32_t TVDBBitsArray::GetNonZeroBitCount() const {
    int32_t count = 0;
    int32_t whole = size_ / 8;
    for (int32_t i = 0; i < whole; ++i) count += kBitCounts[bits_[i]];
    for (int32_t n = whole * 8; n < size_; ++n) count += (bits_[n / 8] >> (n % 8)) & 1;
    return count;
}

int32_t TVDBBitsArray::GetBitNoByBitPosition(int32_t k) const {
    if (k < 0 || k >= setBitCount_) throw EVDBException(10428, kInvalidBit, {k, setBitCount_});
    if (setBitCount_ == size_) return k;
    int32_t byte = 0;
    int32_t remaining = k;
    while (byte < ByteCount() && kBitCounts[bits_[byte]] <= remaining) remaining -= kBitCounts[bits_[byte++]];
    for (int32_t n = byte * 8; n < size_; ++n) {
        if ((bits_[n / 8] >> (n % 8)) & 1) {
            if (remaining == 0) return n;
            --remaining;
        }
    }
    // Only reachable when the set-bit count disagrees with the bits.
    throw EVDBException(10428, kInvalidBit, {k, setBitCount_});
}

int32_t TVDBBitsArray::GetBitPositionByBitNo(int32_t bitNo) const {
    if (bitNo < 0 || bitNo >= size_) throw EVDBException(10429, kInvalidBit, {bitNo, size_});
    if (setBitCount_ == size_) return bitNo;
    int32_t count = 0;
    for (int32_t i = 0; i < bitNo / 8; ++i) count += kBitCounts[bits_[i]];
    for (int32_t n = bitNo / 8 * 8; n <= bitNo; ++n) count += (bits_[n / 8] >> (n % 8)) & 1;
    return count - 1;
}

bool TVDBBitsArray::FindBit(bool value, int32_t& bitNo) const {
    for (int32_t n = 0; n < size_; ++n) {
        if (static_cast<bool>((bits_[n / 8] >> (n % 8)) & 1) == value) {
            bitNo = n;
            return true;
        }
    }
    return false;
}

bool TVDBBitsArray::Find(bool fromEdge, bool forward, int32_t& bitNo, int32_t start) const {
    int32_t step = forward ? 1 : -1;
    for (int32_t n = fromEdge ? (forward ? 0 : size_ - 1) : start + step; n >= 0 && n < size_; n += step) {
        if ((bits_[n / 8] >> (n % 8)) & 1) {
            bitNo = n;
            return true;
        }
    }
    return false;
}

void TVDBBitsArray::LoadFromStream(TVDBStream& stream) {
    int32_t size = 0, count = 0;
    LoadDataFromStream(&size, 4, stream, 10401);
    LoadDataFromStream(&count, 4, stream, 10426);
    // A stored size that is negative or larger than what the stream still holds is corrupt; it is
    // refused before anything is allocated for it.
    int64_t bytes = size > 0 ? (static_cast<int64_t>(size) + 7) / 8 : 0;
    int64_t left = stream.Size() - stream.Position();
    if (size < 0 || bytes > left) {
        throw EVDBException(
            10402, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d",
            {stream.Position(), stream.Size(), bytes, 0});
    }
    SetSize(0);
    SetSize(size);
    if (size_ > 0) LoadDataFromStream(bits_, bytes, stream, 10402);
    if (size_ > 0) ClearBitsBeyondSize();
    // The stored count is not trusted: rank and select rely on it matching the bits.
    setBitCount_ = size_ > 0 ? GetNonZeroBitCount() : 0;
}

void TVDBBitsArray::SaveToStream(TVDBStream& stream) const {
    SaveDataToStream(&size_, 4, stream, 10398);
    SaveDataToStream(&setBitCount_, 4, stream, 10427);
    if (size_ >= 1) SaveDataToStream(bits_, ByteCount(), stream, 10400);
}

// ---- record-buffer helpers ----

namespace Vdbtypes {

bool CheckNullFlag(int32_t bitNo, const void* buffer) {
    return (static_cast<const uint8_t*>(buffer)[bitNo / 8] >> (bitNo % 8)) & 1;
}

void SetNullFlag(bool value, int32_t bitNo, void* buffer) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint8_t mask = static_cast<uint8_t>(1u << (bitNo % 8));
    if (value)
        bytes[bitNo / 8] |= mask;
    else
        bytes[bitNo / 8] &= static_cast<uint8_t>(~mask);
}

std::string GetTemporaryName(const std::string& prefix) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    uint64_t high = generator(), low = generator();
    // A version 4 identifier: random bits with the version and variant fields set.
    high = (high & ~0xF000ull) | 0x4000ull;
    low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return prefix + text;
}

namespace {
// The reserved words of the engine's SQL dialect that cannot stand as bare field names.
constexpr std::string_view kReservedWords[] = {"ABSOLUTE",
                                               "ACTION",
                                               "ADD",
                                               "ALL",
                                               "ALLOCATE",
                                               "ALTER",
                                               "AND",
                                               "ANY",
                                               "ARE",
                                               "AS",
                                               "ASC",
                                               "ASSERTION",
                                               "AT",
                                               "AUTHORIZATION",
                                               "AUTOINC",
                                               "AVG",
                                               "BEGIN",
                                               "BETWEEN",
                                               "BIGINT",
                                               "BINARY",
                                               "BIT",
                                               "BLOB",
                                               "BOOLEAN",
                                               "BOTH",
                                               "BY",
                                               "BYTES",
                                               "CASCADE",
                                               "CASCADED",
                                               "CASE",
                                               "CAST",
                                               "CATALOG",
                                               "CHAR",
                                               "CHARACTER",
                                               "CHAR_LENGTH",
                                               "CHECK",
                                               "CLOB",
                                               "CLOSE",
                                               "COALESCE",
                                               "COLLATE",
                                               "COLLATION",
                                               "COLUMN",
                                               "COMMIT",
                                               "COMPRESSION",
                                               "CONNECT",
                                               "CONNECTION",
                                               "CONSTRAINT",
                                               "CONSTRAINTS",
                                               "CONTINUE",
                                               "CONVERT",
                                               "CORRESPONDING",
                                               "COUNT",
                                               "CREATE",
                                               "CROSS",
                                               "CURRENT",
                                               "CURRENT_DATE",
                                               "CURRENT_TIME",
                                               "CURRENT_TIMESTAMP",
                                               "CURRENT_USER",
                                               "CURSOR",
                                               "DATABASE",
                                               "DATE",
                                               "DATETIME",
                                               "DAY",
                                               "DEALLOCATE",
                                               "DEC",
                                               "DECIMAL",
                                               "DECLARE",
                                               "DEFAULT",
                                               "DEFERRABLE",
                                               "DEFERRED",
                                               "DELETE",
                                               "DESC",
                                               "DESCRIBE",
                                               "DESCRIPTOR",
                                               "DIAGNOSTICS",
                                               "DISCONNECT",
                                               "DISTINCT",
                                               "DOMAIN",
                                               "DOUBLE",
                                               "DROP",
                                               "ELSE",
                                               "END",
                                               "ESCAPE",
                                               "EXCEPT",
                                               "EXCEPTION",
                                               "EXEC",
                                               "EXECUTE",
                                               "EXISTS",
                                               "EXTERNAL",
                                               "EXTRACT",
                                               "FALSE",
                                               "FETCH",
                                               "FIRST",
                                               "FLOAT",
                                               "FOR",
                                               "FOREIGN",
                                               "FOUND",
                                               "FROM",
                                               "FULL",
                                               "GET",
                                               "GLOBAL",
                                               "GO",
                                               "GOTO",
                                               "GRANT",
                                               "GROUP",
                                               "GUID",
                                               "HAVING",
                                               "HOUR",
                                               "IDENTITY",
                                               "IF",
                                               "IMMEDIATE",
                                               "IN",
                                               "INDEX",
                                               "INDICATOR",
                                               "INITIALLY",
                                               "INNER",
                                               "INPUT",
                                               "INSENSITIVE",
                                               "INSERT",
                                               "INT",
                                               "INTEGER",
                                               "INTERSECT",
                                               "INTERVAL",
                                               "INTO",
                                               "IS",
                                               "ISOLATION",
                                               "JOIN",
                                               "KEY",
                                               "LANGUAGE",
                                               "LAST",
                                               "LEADING",
                                               "LEFT",
                                               "LEVEL",
                                               "LIKE",
                                               "LOCAL",
                                               "LOWER",
                                               "MATCH",
                                               "MAX",
                                               "MEMO",
                                               "MIN",
                                               "MINUTE",
                                               "MODULE",
                                               "MONTH",
                                               "NAMES",
                                               "NATIONAL",
                                               "NATURAL",
                                               "NCHAR",
                                               "NEXT",
                                               "NO",
                                               "NOT",
                                               "NULL",
                                               "NULLIF",
                                               "NUMERIC",
                                               "OCTET_LENGTH",
                                               "OF",
                                               "ON",
                                               "ONLY",
                                               "OPEN",
                                               "OPTION",
                                               "OR",
                                               "ORDER",
                                               "OUTER",
                                               "OUTPUT",
                                               "OVERLAPS",
                                               "PAD",
                                               "PARTIAL",
                                               "POSITION",
                                               "PRECISION",
                                               "PREPARE",
                                               "PRESERVE",
                                               "PRIMARY",
                                               "PRIOR",
                                               "PRIVILEGES",
                                               "PROCEDURE",
                                               "PUBLIC",
                                               "READ",
                                               "REAL",
                                               "REFERENCES",
                                               "RELATIVE",
                                               "RENAME",
                                               "RESTRICT",
                                               "REVOKE",
                                               "RIGHT",
                                               "ROLLBACK",
                                               "ROWS",
                                               "SCHEMA",
                                               "SCROLL",
                                               "SECOND",
                                               "SECTION",
                                               "SELECT",
                                               "SESSION",
                                               "SESSION_USER",
                                               "SET",
                                               "SIZE",
                                               "SMALLINT",
                                               "SOME",
                                               "SPACE",
                                               "SQL",
                                               "SQLCODE",
                                               "SQLERROR",
                                               "SQLSTATE",
                                               "SUBSTRING",
                                               "SUM",
                                               "SYSTEM_USER",
                                               "TABLE",
                                               "TEMPORARY",
                                               "THEN",
                                               "TIME",
                                               "TIMESTAMP",
                                               "TIMEZONE_HOUR",
                                               "TIMEZONE_MINUTE",
                                               "TO",
                                               "TOP",
                                               "TRAILING",
                                               "TRANSACTION",
                                               "TRANSLATE",
                                               "TRANSLATION",
                                               "TRIM",
                                               "TRUE",
                                               "UNION",
                                               "UNIQUE",
                                               "UNKNOWN",
                                               "UPDATE",
                                               "UPPER",
                                               "USAGE",
                                               "USER",
                                               "USING",
                                               "VALUE",
                                               "VALUES",
                                               "VARBINARY",
                                               "VARCHAR",
                                               "VARYING",
                                               "VIEW",
                                               "WHEN",
                                               "WHENEVER",
                                               "WHERE",
                                               "WITH",
                                               "WORK",
                                               "WRITE",
                                               "YEAR",
                                               "ZONE"};
}  // namespace

std::string BracketFieldName(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool reserved = std::find(std::begin(kReservedWords), std::end(kReservedWords), upper) != std::end(kReservedWords);
    if (reserved || name.find(' ') != std::string::npos) return "[" + name + "]";
    return name;
}

}  // namespace Vdbtypes
}  // namespace vyn
