// The bytes of a database file: where a database begins, its 76-byte header, the 280-byte crypto
// header, the 20-byte lock-byte block, the last object number, and the 40-byte frame that opens
// every page. Everything is little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace vyn {

// "RUV0URIRUZIREZOR": the fifth character is the digit zero.
inline constexpr char kDatabaseSignature[] = "RUV0URIRUZIREZOR";
inline constexpr int kSignatureLength = 16;
inline constexpr int kDBHeaderSize = 76;
inline constexpr int kCryptoHeaderSize = 280;
inline constexpr int kLockedBytesSize = 20;
inline constexpr int kPageHeaderSize = 40;
// Header 76 + crypto header 280 + lock-byte block 20 + last object number 4.
inline constexpr int kFirstPageOffset = 380;
inline constexpr double kFormatVersion = 5.16;
inline constexpr double kOldestCurrentVersion = 2.99;
inline constexpr std::uint8_t kStateConsistent = 2;
inline constexpr std::uint8_t kStateCommitting = 1;
inline constexpr std::int32_t kNoPage = -1;
// Page state counter of a removed page.
inline constexpr std::int32_t kRemovedPageState = 0x7FFFFFFF;

// Little-endian access to byte buffers.
namespace le {
template <typename T>
T Get(const std::uint8_t* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);  // the engine runs on little-endian machines only
    return value;
}
template <typename T>
void Put(std::uint8_t* bytes, T value) {
    std::memcpy(bytes, &value, sizeof value);
}
}  // namespace le

// Page types, stored as uint16 at page header offset 8.
enum TVDBPageType : std::uint16_t {
    ptUnknown = 0,
    ptEmpty = 1,
    ptEAM = 2,
    ptPFS = 3,
    ptFileSystemDirectory = 4,
    ptActiveSessionList = 5,
    ptTableList = 6,
    ptTableLocks = 7,
    ptTableMetaData = 8,
    ptTableMostUpdated = 9,
    ptTableRecord = 10,
    ptTableBlob = 11,
    ptTableIndex = 12,
};
// GetPage accepts any page type when asked for this one.
inline constexpr std::uint16_t kAnyPageType = 255;

struct TVDBDBHeader {
    std::array<char, 16> Signature{};
    std::int16_t HeaderSize = 0;
    double Version = 0;
    std::uint16_t PageSize = 0;
    std::uint16_t PagesPerExtent = 0;
    std::int32_t PageCount = 0;
    std::int32_t MaxUsedPageNo = 0;
    std::int32_t CommitCount = 0;
    std::uint8_t State = 0;
    std::uint8_t Encrypted = 0;

    // The values a new database starts with (page size and extent size still to be chosen).
    static TVDBDBHeader NewDatabase();
    static TVDBDBHeader Decode(const std::uint8_t* bytes);  // kDBHeaderSize bytes
    void Encode(std::uint8_t* bytes) const;                 // kDBHeaderSize bytes, reserved zero
    bool HasSignature() const;
    // The signature bytes up to the first zero byte, for messages.
    std::string SignatureText() const;
};

struct TVDBCryptoHeader {
    std::int16_t Size = kCryptoHeaderSize;
    std::uint8_t Algorithm = 0;
    std::array<std::uint8_t, 256> CheckBlock{};
    std::uint32_t CheckSum = 0;

    static TVDBCryptoHeader Decode(const std::uint8_t* bytes);  // kCryptoHeaderSize bytes
    void Encode(std::uint8_t* bytes) const;
};

// The 40-byte frame at the start of every page.
struct TVDBDiskPageHeader {
    static constexpr int kMarkOffset = 0;
    static constexpr int kStateOffset = 4;
    static constexpr int kTypeOffset = 8;
    static constexpr int kNextPageOffset = 10;
    static constexpr int kCheckSumOffset = 14;
    static constexpr int kCipherOffset = 20;
    static constexpr int kTableIdOffset = 22;
    static constexpr int kReservedIdOffset = 26;

    // Writes the frame of a new page buffer: "ABSP", state 0, type 0, no next page, the rest as
    // the format reserves it.
    static void Init(std::uint8_t* page);
    static std::int32_t State(const std::uint8_t* page) { return le::Get<std::int32_t>(page + kStateOffset); }
    static void SetState(std::uint8_t* page, std::int32_t v) { le::Put(page + kStateOffset, v); }
    static std::uint16_t Type(const std::uint8_t* page) { return le::Get<std::uint16_t>(page + kTypeOffset); }
    static void SetType(std::uint8_t* page, std::uint16_t v) { le::Put(page + kTypeOffset, v); }
    static std::int32_t NextPage(const std::uint8_t* page) { return le::Get<std::int32_t>(page + kNextPageOffset); }
    static void SetNextPage(std::uint8_t* page, std::int32_t v) { le::Put(page + kNextPageOffset, v); }
};

// The state counter after one more write: it restarts at 0 before reaching the removed mark.
std::int32_t NextPageState(std::int32_t state);

// The page type's name; raises 30382 for values above 12.
std::string PageTypeToStr(int pageType);
// Raises errorCode "Wrong page type..." unless found equals wanted.
void CheckPageType(int found, int wanted, std::int32_t errorCode);

}  // namespace vyn
