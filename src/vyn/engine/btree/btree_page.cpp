#include "vyn/engine/btree/btree_page.h"

#include <cstring>

#include "vyn/engine/exceptions.h"
#include "vyn/engine/keys/key_ref.h"

namespace vyn {
namespace {

[[noreturn]] void RaiseDamaged(int32_t pageNo, const char* what) {
    throw EVDBException(30501, "Index page %d is damaged: %s", {pageNo, what});
}

}  // namespace

TVDBBTreePage::TVDBBTreePage(TVDBPage* page, TVDBBTreeKeyRef& keyRef) : TVDBPageController(page), m_keyRef(keyRef) {}

TVDBBTreePage::~TVDBBTreePage() { PageManager().PutPage(Page()); }

int32_t TVDBBTreePage::Int32(int at) const {
    int32_t value;
    std::memcpy(&value, GetPageData() + at, 4);
    return value;
}

void TVDBBTreePage::SetInt32(int at, int32_t value) { std::memcpy(GetPageData() + at, &value, 4); }

int TVDBBTreePage::UInt16(int at) const { return GetPageData()[at] | GetPageData()[at + 1] << 8; }

void TVDBBTreePage::SetUInt16(int at, int value) {
    GetPageData()[at] = static_cast<uint8_t>(value);
    GetPageData()[at + 1] = static_cast<uint8_t>(value >> 8);
}

int TVDBBTreePage::ReferenceSize() const { return IsLeaf() ? m_keyRef.ReferenceSize : 4; }

int32_t TVDBBTreePage::ChildPageNo(int index) const {
    int32_t pageNo;
    std::memcpy(&pageNo, GetPReference(index), 4);
    return pageNo;
}

void TVDBBTreePage::UpdateKey(int index, const uint8_t* key) {
    std::memcpy(GetPKey(index), key, static_cast<size_t>(KeyPrefixSize()));
}

void TVDBBTreePage::UpdateReference(int index, const uint8_t* ref) {
    std::memcpy(GetPReference(index), ref, static_cast<size_t>(ReferenceSize()));
}

void TVDBBTreePage::Init() {
    std::memset(GetPageData(), 0, kHeaderSize);
    SetLeftPageNo(-1);
    SetRightPageNo(-1);
}

void TVDBBTreePage::InitAsRoot() {
    Init();
    SetByte(0, true);
    SetByte(1, true);
    SetByte(10, true);
    SetUInt16(12, m_keyRef.ShortKeySize);
}

void TVDBBTreePage::CopyFrom(const TVDBBTreePage& source, int first, int count) {
    std::memcpy(GetPageData(), source.GetPageData(), static_cast<size_t>(kHeaderSize + PagePrefixSize()));
    std::memmove(GetPKey(0), source.GetPKey(first), static_cast<size_t>(count * EntrySize()));
    SetEntryCount(count);
}

void TVDBBTreePage::AppendFrom(const TVDBBTreePage& source, int first, int count) {
    std::memmove(GetPKey(EntryCount()), source.GetPKey(first), static_cast<size_t>(count * EntrySize()));
    SetEntryCount(EntryCount() + count);
}

void TVDBBTreePage::InsertFrom(const TVDBBTreePage& source, int first, int count) {
    std::memmove(GetPKey(count), GetPKey(0), static_cast<size_t>(EntryCount() * EntrySize()));
    std::memmove(GetPKey(0), source.GetPKey(first), static_cast<size_t>(count * EntrySize()));
    SetEntryCount(EntryCount() + count);
}

void TVDBBTreePage::InsertEntry(const uint8_t* key, const uint8_t* ref, int index) {
    if (!CanAddEntry()) EnlargePageBuffer(static_cast<size_t>(GetPageSize() + EntrySize()));
    std::memmove(GetPKey(index + 1), GetPKey(index), static_cast<size_t>((EntryCount() - index) * EntrySize()));
    std::memset(GetPKey(index), 0, static_cast<size_t>(KeyPrefixSize()));
    if (key) UpdateKey(index, key);
    UpdateReference(index, ref);
    SetEntryCount(EntryCount() + 1);
}

void TVDBBTreePage::DeleteEntry(int index) {
    if (EntryCount() == 0) throw EVDBException(20025, "Index error: page is empty");
    std::memmove(GetPKey(index), GetPKey(index + 1), static_cast<size_t>((EntryCount() - index - 1) * EntrySize()));
    SetEntryCount(EntryCount() - 1);
}

bool TVDBBTreePage::CanAddEntry() const {
    return (EntryCount() + 1) * EntrySize() + PagePrefixSize() + kHeaderSize <= GetPageDataSize();
}

bool TVDBBTreePage::IsOverflow() const {
    return EntryCount() * EntrySize() + PagePrefixSize() + kHeaderSize > GetPageDataSize();
}

bool TVDBBTreePage::CanUnderflow() const {
    return EntryCount() * EntrySize() < (GetPageDataSize() - PagePrefixSize() - kHeaderSize) / 2;
}

bool TVDBBTreePage::CanMergeWithPage(const TVDBBTreePage& other) const {
    return (EntryCount() + other.EntryCount()) * EntrySize() + EntriesOffset() < other.GetPageDataSize();
}

void TVDBBTreePage::Validate(int32_t pageCount) const {
    const int32_t pageNo = PageNo();
    if (Byte(0) > 1 || Byte(1) > 1 || Byte(11) > 1) RaiseDamaged(pageNo, "unknown flags");
    if (KeyPrefixSize() != m_keyRef.ShortKeySize) RaiseDamaged(pageNo, "wrong key size");
    if (EntriesOffset() + EntryCount() * EntrySize() > GetPageDataSize()) RaiseDamaged(pageNo, "too many entries");
    for (int32_t link : {LeftPageNo(), RightPageNo()})
        if (link < -1 || link >= pageCount || link == pageNo) RaiseDamaged(pageNo, "bad neighbour link");
    if (!IsLeaf() && EntryCount() == 0) RaiseDamaged(pageNo, "node without entries");
}

}  // namespace vyn
