#include "base/md5.h"

#include <cstring>

namespace {

std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

std::uint32_t LoadLittleEndian(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void StoreLittleEndian(std::uint32_t x, unsigned char* p) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(x >> (8 * i));
}

// Per-step shift amounts and the sine-derived constants of RFC 1321.
constexpr int kShift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                            14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                            4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

void MD5Transform(std::uint32_t (&state)[4], const unsigned char* block) {
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i) words[i] = LoadLittleEndian(block + 4 * i);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int step = 0; step < 64; ++step) {
        std::uint32_t f;
        int word;
        switch (step / 16) {
            case 0:
                f = (b & c) | (~b & d);
                word = step;
                break;
            case 1:
                f = (d & b) | (~d & c);
                word = (5 * step + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                word = (3 * step + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                word = (7 * step) % 16;
                break;
        }
        const std::uint32_t rotated = b + RotateLeft(a + f + kSine[step] + words[word], kShift[step]);
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

std::string HexDigest(const unsigned char (&digest)[16]) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace

void MD5Update(MD5_CTX& context, const void* bytes, std::size_t count) {
    if (count == 0) return;
    const auto* input = static_cast<const unsigned char*>(bytes);
    std::size_t index = (context.count[0] >> 3) & 0x3F;
    const std::uint64_t bits = (static_cast<std::uint64_t>(context.count[1]) << 32 | context.count[0]) +
                               (static_cast<std::uint64_t>(count) << 3);
    context.count[0] = static_cast<std::uint32_t>(bits);
    context.count[1] = static_cast<std::uint32_t>(bits >> 32);

    std::size_t used = 0;
    const std::size_t room = 64 - index;
    if (count >= room) {
        std::memcpy(context.buffer + index, input, room);
        MD5Transform(context.state, context.buffer);
        for (used = room; used + 63 < count; used += 64) MD5Transform(context.state, input + used);
        index = 0;
    }
    std::memcpy(context.buffer + index, input + used, count - used);
}

void MD5Final(unsigned char (&digest)[16], MD5_CTX& context) {
    unsigned char length[8];
    StoreLittleEndian(context.count[0], length);
    StoreLittleEndian(context.count[1], length + 4);
    // Pad with 0x80 and zeros to 56 bytes modulo 64, then append the bit length.
    static const unsigned char kPadding[64] = {0x80};
    const std::size_t index = (context.count[0] >> 3) & 0x3F;
    MD5Update(context, kPadding, index < 56 ? 56 - index : 120 - index);
    MD5Update(context, length, sizeof length);
    for (int i = 0; i < 4; ++i) StoreLittleEndian(context.state[i], digest + 4 * i);
    context = MD5_CTX{};
}

std::string GetMD5String(std::string_view bytes) {
    MD5_CTX context;
    MD5Update(context, bytes.data(), bytes.size());
    unsigned char digest[16];
    MD5Final(digest, context);
    return HexDigest(digest);
}

std::string GetFileMD5(std::FILE* file) {
    if (!file) return {};
    MD5_CTX context;
    unsigned char block[1024];
    std::size_t count;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) MD5Update(context, block, count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return {};
    unsigned char digest[16];
    MD5Final(digest, context);
    return HexDigest(digest);
}
