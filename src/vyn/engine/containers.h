// Small shared containers of the table engine: a growable integer array, the block-header list
// of a compressed stream, a bit array with rank and select, and the record-buffer helpers
// (null flags, temporary names, bracketed field names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyn {

class TVDBStream;

// A growable int32 array whose growth step doubles up to a largest step and whose capacity is
// given back once it exceeds the count by more than a threshold (which doubles in turn).
class TVDBIntegerArray {
public:
    TVDBIntegerArray(int32_t size = 0, int32_t allocBy = 10, int32_t maxAllocBy = 100000);

    void SetSize(int32_t newSize);
    void Append(int32_t value);
    void Insert(int32_t index, int32_t value);
    void Delete(int32_t index);
    void MoveTo(int32_t from, int32_t to);
    void CopyTo(int32_t* destination, int32_t count, int32_t start) const;
    void Assign(const TVDBIntegerArray& source);
    bool IsValueExists(int32_t value) const { return IndexOf(value) >= 0; }
    int32_t IndexOf(int32_t value) const;

    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    int32_t& operator[](int32_t index) { return m_items[static_cast<size_t>(index)]; }
    int32_t operator[](int32_t index) const { return m_items[static_cast<size_t>(index)]; }

private:
    std::vector<int32_t> m_items;  // sized to the capacity
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_allocBy;
    int32_t m_deAllocBy;
    int32_t m_maxAllocBy;
};

// The 20-byte header in front of every block of a compressed stream.
struct TVDBCompressedStreamBlockHeader {
    int32_t CompressedSize = 0;
    int32_t UncompressedSize = 0;
    uint32_t Crc32 = 0;
    int64_t NextHeaderOffset = 0;  // from this header to the next one: compressed size + 20
};

// The header of every block of a compressed stream with the position of that header in the
// underlying stream, kept in two parallel arrays with the integer array's growth policy.
class TVDBCompressedStreamBlockHeadersArray {
public:
    TVDBCompressedStreamBlockHeadersArray() = default;

    void SetSize(int64_t newSize);
    void AppendItem(const TVDBCompressedStreamBlockHeader& header, int64_t position);
    // The index of the block with the greatest header position not above value.
    int64_t FindPosition(int64_t value) const;

    int64_t Count() const { return m_count; }
    int64_t Capacity() const { return m_capacity; }
    TVDBCompressedStreamBlockHeader& Header(int64_t i) { return m_headers[static_cast<size_t>(i)]; }
    const TVDBCompressedStreamBlockHeader& Header(int64_t i) const { return m_headers[static_cast<size_t>(i)]; }
    int64_t& Position(int64_t i) { return m_positions[static_cast<size_t>(i)]; }
    int64_t Position(int64_t i) const { return m_positions[static_cast<size_t>(i)]; }

private:
    std::vector<TVDBCompressedStreamBlockHeader> m_headers;
    std::vector<int64_t> m_positions;
    int64_t m_count = 0;
    int64_t m_capacity = 0;
    int64_t m_allocBy = 10;
    int64_t m_deAllocBy = 10;
    int64_t m_maxAllocBy = 10000;
};

// Bits on a buffer of the engine's memory manager, bit n being bit n mod 8 of byte n div 8,
// with the number of set bits kept up to date so that rank and select work byte by byte.
class TVDBBitsArray {
public:
    explicit TVDBBitsArray(int32_t size = 0);
    ~TVDBBitsArray();
    TVDBBitsArray(const TVDBBitsArray&) = delete;
    TVDBBitsArray& operator=(const TVDBBitsArray&) = delete;

    void SetSize(int32_t newSize);
    bool GetBit(int32_t bitNo) const;
    void SetBit(int32_t bitNo, bool value);
    void SetAllBits();
    int32_t GetNonZeroBitCount() const;
    // Select: the number of the bit that is the k-th set bit (from 0).
    int32_t GetBitNoByBitPosition(int32_t k) const;
    // Rank: the number of set bits among bits 0 to bitNo, minus 1.
    int32_t GetBitPositionByBitNo(int32_t bitNo) const;
    bool FindBit(bool value, int32_t& bitNo) const;
    bool Find(bool fromEdge, bool forward, int32_t& bitNo, int32_t start = 0) const;
    void LoadFromStream(TVDBStream& stream);
    void SaveToStream(TVDBStream& stream) const;

    int32_t Size() const { return m_size; }
    int32_t SetBitCount() const { return m_setBitCount; }

private:
    int32_t ByteCount() const { return (m_size + 7) / 8; }
    void ClearBitsBeyondSize();

    uint8_t* m_bits = nullptr;
    int32_t m_size = 0;
    int32_t m_setBitCount = 0;
};

namespace Vdbtypes {

// The null bitmap of a record buffer: a set bit means null.
bool CheckNullFlag(int32_t bitNo, const void* buffer);
void SetNullFlag(bool value, int32_t bitNo, void* buffer);
// The prefix followed by a new unique identifier in braces, e.g. "{0F8FAD5B-D9CB-469F-A165-70867728950E}".
std::string GetTemporaryName(const std::string& prefix);
// The name in square brackets when it holds a blank or is an SQL reserved word.
std::string BracketFieldName(const std::string& name);

}  // namespace Vdbtypes
}  // namespace vyn
