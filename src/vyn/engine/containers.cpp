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
    : m_allocBy(allocBy), m_deAllocBy(allocBy), m_maxAllocBy(maxAllocBy) {
    SetSize(size);
}

void TVDBIntegerArray::SetSize(int32_t newSize) {
    newSize = std::max(newSize, 0);
    m_capacity = GrowthPolicy<int32_t>{m_allocBy, m_deAllocBy, m_maxAllocBy}.NewCapacity(newSize, m_count, m_capacity);
    m_items.resize(static_cast<size_t>(m_capacity));
    if (m_capacity == 0) m_items.shrink_to_fit();
    m_count = newSize;
}

void TVDBIntegerArray::Append(int32_t value) {
    SetSize(m_count + 1);
    m_items[static_cast<size_t>(m_count - 1)] = value;
}

void TVDBIntegerArray::Insert(int32_t index, int32_t value) {
    SetSize(m_count + 1);
    index = std::max(index, 0);
    if (index >= m_count - 1) {
        m_items[static_cast<size_t>(m_count - 1)] = value;
        return;
    }
    std::move_backward(m_items.begin() + index, m_items.begin() + m_count - 1, m_items.begin() + m_count);
    m_items[static_cast<size_t>(index)] = value;
}

void TVDBIntegerArray::Delete(int32_t index) {
    if (index < 0 || index >= m_count) return;
    std::move(m_items.begin() + index + 1, m_items.begin() + m_count, m_items.begin() + index);
    SetSize(m_count - 1);
}

void TVDBIntegerArray::MoveTo(int32_t from, int32_t to) {
    if (from == to || from < 0 || to < 0 || from >= m_count || to > m_count) return;
    auto at = [&](int32_t i) { return m_items.begin() + i; };
    if (to == from + 1 || to == from - 1) {
        if (to < m_count) std::swap(m_items[static_cast<size_t>(from)], m_items[static_cast<size_t>(to)]);
    } else if (to < from) {
        std::rotate(at(to), at(from), at(from + 1));  // lands at `to`, those between move up
    } else {
        std::rotate(at(from), at(from + 1), at(to));  // lands at `to` - 1, those after move down
    }
}

void TVDBIntegerArray::CopyTo(int32_t* destination, int32_t count, int32_t start) const {
    if (m_count == 0 || start < 0 || count <= 0) return;
    count = std::min(count, m_count - start);
    if (count > 0) std::copy_n(m_items.begin() + start, count, destination);
}

void TVDBIntegerArray::Assign(const TVDBIntegerArray& source) {
    SetSize(source.m_count);
    std::copy_n(source.m_items.begin(), source.m_count, m_items.begin());
}

int32_t TVDBIntegerArray::IndexOf(int32_t value) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_items[static_cast<size_t>(i)] == value) return i;
    return -1;
}

// ---- block headers of a compressed stream ----

void TVDBCompressedStreamBlockHeadersArray::SetSize(int64_t newSize) {
    newSize = std::max<int64_t>(newSize, 0);
    m_capacity = GrowthPolicy<int64_t>{m_allocBy, m_deAllocBy, m_maxAllocBy}.NewCapacity(newSize, m_count, m_capacity);
    m_headers.resize(static_cast<size_t>(m_capacity));
    m_positions.resize(static_cast<size_t>(m_capacity));
    m_count = newSize;
}

void TVDBCompressedStreamBlockHeadersArray::AppendItem(const TVDBCompressedStreamBlockHeader& header,
                                                       int64_t position) {
    SetSize(m_count + 1);
    m_headers[static_cast<size_t>(m_count - 1)] = header;
    m_positions[static_cast<size_t>(m_count - 1)] = position;
}

int64_t TVDBCompressedStreamBlockHeadersArray::FindPosition(int64_t value) const {
    if (m_count == 0 || value < m_positions[0]) return 0;
    if (value >= m_positions[static_cast<size_t>(m_count - 1)]) return m_count - 1;
    int64_t low = 0, high = m_count - 1;  // m_positions[low] <= value < m_positions[high]
    while (high - low > 1) {
        int64_t middle = low + (high - low) / 2;
        if (m_positions[static_cast<size_t>(middle)] <= value)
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
    owned.pointer() = m_bits;
}

// Bits past the size in the last byte stay clear, so that growing the array never brings back
// bits that the set-bit count no longer counts.
void TVDBBitsArray::ClearBitsBeyondSize() {
    if (m_size % 8 != 0) m_bits[m_size / 8] &= static_cast<uint8_t>((1u << (m_size % 8)) - 1);
}

void TVDBBitsArray::SetSize(int32_t newSize) {
    if (newSize <= 0) {
        if (m_bits) {
            void* p = m_bits;
            MemoryManager.FreeAndNillMem(p);
            m_bits = nullptr;
        }
        m_size = m_setBitCount = 0;
        return;
    }
    uint64_t bytes = (static_cast<uint64_t>(newSize) + 7) / 8;
    if (!m_bits) {
        m_bits = static_cast<uint8_t*>(MemoryManager.AllocMem(bytes));
    } else {
        void* p = m_bits;
        MemoryManager.ReallocMemAndClearTail(p, bytes);
        m_bits = static_cast<uint8_t*>(p);
    }
    bool shrinking = newSize < m_size;
    m_size = newSize;
    if (shrinking) {
        ClearBitsBeyondSize();
        m_setBitCount = GetNonZeroBitCount();
    }
}

bool TVDBBitsArray::GetBit(int32_t bitNo) const {
    if (bitNo < 0 || bitNo >= m_size) throw EVDBException(10394, kInvalidBit, {bitNo, m_size});
    return (m_bits[bitNo / 8] >> (bitNo % 8)) & 1;
}

void TVDBBitsArray::SetBit(int32_t bitNo, bool value) {
    if (bitNo < 0 || bitNo >= m_size) throw EVDBException(10395, kInvalidBit, {bitNo, m_size});
    uint8_t mask = static_cast<uint8_t>(1u << (bitNo % 8));
    bool old = m_bits[bitNo / 8] & mask;
    if (old == value) return;
    if (value) {
        m_bits[bitNo / 8] |= mask;
        ++m_setBitCount;
    } else {
        m_bits[bitNo / 8] &= static_cast<uint8_t>(~mask);
        --m_setBitCount;
    }
}

void TVDBBitsArray::SetAllBits() {
    if (m_size == 0) return;
    std::memset(m_bits, 0xFF, static_cast<size_t>(ByteCount()));
    ClearBitsBeyondSize();
    m_setBitCount = m_size;
}

int32_t TVDBBitsArray::GetNonZeroBitCount() const {
    int32_t count = 0;
    int32_t whole = m_size / 8;
    for (int32_t i = 0; i < whole; ++i) count += kBitCounts[m_bits[i]];
    for (int32_t n = whole * 8; n < m_size; ++n) count += (m_bits[n / 8] >> (n % 8)) & 1;
    return count;
}

int32_t TVDBBitsArray::GetBitNoByBitPosition(int32_t k) const {
    if (k < 0 || k >= m_setBitCount) throw EVDBException(10428, kInvalidBit, {k, m_setBitCount});
    if (m_setBitCount == m_size) return k;
    int32_t byte = 0;
    int32_t remaining = k;
    while (byte < ByteCount() && kBitCounts[m_bits[byte]] <= remaining) remaining -= kBitCounts[m_bits[byte++]];
    for (int32_t n = byte * 8; n < m_size; ++n) {
        if ((m_bits[n / 8] >> (n % 8)) & 1) {
            if (remaining == 0) return n;
            --remaining;
        }
    }
    // Only reachable when the set-bit count disagrees with the bits.
    throw EVDBException(10428, kInvalidBit, {k, m_setBitCount});
}

int32_t TVDBBitsArray::GetBitPositionByBitNo(int32_t bitNo) const {
    if (bitNo < 0 || bitNo >= m_size) throw EVDBException(10429, kInvalidBit, {bitNo, m_size});
    if (m_setBitCount == m_size) return bitNo;
    int32_t count = 0;
    for (int32_t i = 0; i < bitNo / 8; ++i) count += kBitCounts[m_bits[i]];
    for (int32_t n = bitNo / 8 * 8; n <= bitNo; ++n) count += (m_bits[n / 8] >> (n % 8)) & 1;
    return count - 1;
}

bool TVDBBitsArray::FindBit(bool value, int32_t& bitNo) const {
    for (int32_t n = 0; n < m_size; ++n) {
        if (static_cast<bool>((m_bits[n / 8] >> (n % 8)) & 1) == value) {
            bitNo = n;
            return true;
        }
    }
    return false;
}

bool TVDBBitsArray::Find(bool fromEdge, bool forward, int32_t& bitNo, int32_t start) const {
    int32_t step = forward ? 1 : -1;
    for (int32_t n = fromEdge ? (forward ? 0 : m_size - 1) : start + step; n >= 0 && n < m_size; n += step) {
        if ((m_bits[n / 8] >> (n % 8)) & 1) {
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
    if (m_size > 0) LoadDataFromStream(m_bits, bytes, stream, 10402);
    if (m_size > 0) ClearBitsBeyondSize();
    // The stored count is not trusted: rank and select rely on it matching the bits.
    m_setBitCount = m_size > 0 ? GetNonZeroBitCount() : 0;
}

void TVDBBitsArray::SaveToStream(TVDBStream& stream) const {
    SaveDataToStream(&m_size, 4, stream, 10398);
    SaveDataToStream(&m_setBitCount, 4, stream, 10427);
    if (m_size >= 1) SaveDataToStream(m_bits, ByteCount(), stream, 10400);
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
