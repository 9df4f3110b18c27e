#pragma once
// MD5 digests (RFC 1321), given as 32 upper-case hexadecimal digits.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct MD5_CTX {
    std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::uint32_t count[2] = {0, 0};  // message length in bits, low word first
    unsigned char buffer[64] = {};
};

void MD5Update(MD5_CTX& context, const void* bytes, std::size_t count);

// Writes the digest and leaves the context cleared, ready for a new message.
void MD5Final(unsigned char (&digest)[16], MD5_CTX& context);

// The digest of the bytes (the log-in digests the first n bytes of its text).
std::string GetMD5String(std::string_view bytes);

// The digest of an open file from its current position to its end; the file is closed. An empty
// text when the file is null or a read fails, so a half-read file never passes for a whole one.
std::string GetFileMD5(std::FILE* file);
