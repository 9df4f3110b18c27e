#pragma once
// Bytes that arrive in pieces (a pipe, a socket), collected until the reader takes whole lines or
// messages from the front. The block grows by exactly what an append needs and never shrinks.

#include <cstddef>
#include <memory>

class CByteBuffer {
public:
    explicit CByteBuffer(std::size_t initialCapacity);

    // Adds n bytes at the end. Throws std::bad_alloc, leaving the buffer as it was, when a
    // larger block cannot be had.
    void Append(const void* bytes, std::size_t n);

    // Copies up to n bytes from the front without removing them; returns how many.
    std::size_t Peek(void* destination, std::size_t n) const;

    // Removes up to n bytes from the front; returns how many.
    std::size_t Consume(std::size_t n);

    std::size_t Length() const { return m_nLength; }
    std::size_t Capacity() const { return m_nCapacity; }

private:
    std::unique_ptr<char[]> m_pData;
    std::size_t m_nLength = 0;
    std::size_t m_nCapacity;
};
