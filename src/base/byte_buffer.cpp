#include "base/byte_buffer.h"

#include <algorithm>
#include <cstring>

CByteBuffer::CByteBuffer(std::size_t initialCapacity)
    : m_pData(std::make_unique_for_overwrite<char[]>(initialCapacity)), m_nCapacity(initialCapacity) {}

void CByteBuffer::Append(const void* bytes, std::size_t n) {
    if (n == 0) return;
    if (m_nLength + n > m_nCapacity) {
        auto larger = std::make_unique_for_overwrite<char[]>(m_nLength + n);
        std::memcpy(larger.get(), m_pData.get(), m_nLength);
        m_pData = std::move(larger);
        m_nCapacity = m_nLength + n;
    }
    std::memcpy(m_pData.get() + m_nLength, bytes, n);
    m_nLength += n;
}

std::size_t CByteBuffer::Peek(void* destination, std::size_t n) const {
    const std::size_t count = std::min(n, m_nLength);
    if (count > 0) std::memcpy(destination, m_pData.get(), count);
    return count;
}

std::size_t CByteBuffer::Consume(std::size_t n) {
    const std::size_t count = std::min(n, m_nLength);
    std::memmove(m_pData.get(), m_pData.get() + count, m_nLength - count);
    m_nLength -= count;
    return count;
}
