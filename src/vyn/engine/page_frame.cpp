#include "vyn/engine/page_frame.h"

#include "vyn/engine/exceptions.h"

namespace vyn {
namespace {

constexpr const char* kPageTypeNames[] = {
    "Unknown Page",           "Empty Page",     "EAM Page",        "PFS Page",           "FileSystemDirectory Page",
    "ActiveSessionList Page", "TableList Page", "TableLocks Page", "TableMetaData Page", "TableMostUpdated Page",
    "TableRecord Page",       "TableBlob Page", "TableIndex Page",
};

}  // namespace

TVDBDBHeader TVDBDBHeader::NewDatabase() {
    TVDBDBHeader header;
    std::memcpy(header.Signature.data(), kDatabaseSignature, kSignatureLength);
    header.HeaderSize = kDBHeaderSize;
    header.Version = kFormatVersion;
    header.PageCount = 0;
    header.MaxUsedPageNo = kNoPage;
    header.CommitCount = 0;
    header.State = kStateConsistent;
    return header;
}

TVDBDBHeader TVDBDBHeader::Decode(const std::uint8_t* bytes) {
    TVDBDBHeader h;
    std::memcpy(h.Signature.data(), bytes, kSignatureLength);
    h.HeaderSize = le::Get<std::int16_t>(bytes + 16);
    h.Version = le::Get<double>(bytes + 18);
    h.PageSize = le::Get<std::uint16_t>(bytes + 26);
    h.PagesPerExtent = le::Get<std::uint16_t>(bytes + 28);
    h.PageCount = le::Get<std::int32_t>(bytes + 30);
    h.MaxUsedPageNo = le::Get<std::int32_t>(bytes + 34);
    h.CommitCount = le::Get<std::int32_t>(bytes + 38);
    h.State = bytes[42];
    h.Encrypted = bytes[43];
    return h;
}

void TVDBDBHeader::Encode(std::uint8_t* bytes) const {
    std::memset(bytes, 0, kDBHeaderSize);
    std::memcpy(bytes, Signature.data(), kSignatureLength);
    le::Put(bytes + 16, HeaderSize);
    le::Put(bytes + 18, Version);
    le::Put(bytes + 26, PageSize);
    le::Put(bytes + 28, PagesPerExtent);
    le::Put(bytes + 30, PageCount);
    le::Put(bytes + 34, MaxUsedPageNo);
    le::Put(bytes + 38, CommitCount);
    bytes[42] = State;
    bytes[43] = Encrypted;
}

bool TVDBDBHeader::HasSignature() const {
    return std::memcmp(Signature.data(), kDatabaseSignature, kSignatureLength) == 0;
}

std::string TVDBDBHeader::SignatureText() const {
    std::size_t length = 0;
    while (length < Signature.size() && Signature[length] != '\0') ++length;
    return std::string(Signature.data(), length);
}

TVDBCryptoHeader TVDBCryptoHeader::Decode(const std::uint8_t* bytes) {
    TVDBCryptoHeader h;
    h.Size = le::Get<std::int16_t>(bytes);
    h.Algorithm = bytes[2];
    std::memcpy(h.CheckBlock.data(), bytes + 4, h.CheckBlock.size());
    h.CheckSum = le::Get<std::uint32_t>(bytes + 260);
    return h;
}

void TVDBCryptoHeader::Encode(std::uint8_t* bytes) const {
    std::memset(bytes, 0, kCryptoHeaderSize);
    le::Put(bytes, Size);
    bytes[2] = Algorithm;
    std::memcpy(bytes + 4, CheckBlock.data(), CheckBlock.size());
    le::Put(bytes + 260, CheckSum);
}

void TVDBDiskPageHeader::Init(std::uint8_t* page) {
    std::memset(page, 0, kPageHeaderSize);
    std::memcpy(page + kMarkOffset, "ABSP", 4);
    le::Put<std::int32_t>(page + kNextPageOffset, kNoPage);
    le::Put<std::int32_t>(page + kTableIdOffset, -1);
    le::Put<std::int32_t>(page + kReservedIdOffset, -1);
}

std::int32_t NextPageState(std::int32_t state) {
    std::int64_t next = static_cast<std::int64_t>(state) + 1;
    return next >= 0x7FFFFFFD ? 0 : static_cast<std::int32_t>(next);
}

std::string PageTypeToStr(int pageType) {
    if (pageType < 0 || pageType > ptTableIndex) throw EVDBException(30382, "Unknown Page Type: (%d)", {pageType});
    return kPageTypeNames[pageType];
}

void CheckPageType(int found, int wanted, std::int32_t errorCode) {
    if (found == wanted) return;
    // A corrupt page may carry any type value; name it rather than fail on the name.
    auto name = [](int type) {
        return type >= 0 && type <= ptTableIndex ? std::string(kPageTypeNames[type]) : "(" + std::to_string(type) + ")";
    };
    throw EVDBException(errorCode, "Wrong page type. Found '%s', but wanted: '%s'", {name(found), name(wanted)});
}

}  // namespace vyn
