// One page of a B+-tree: an 18-byte tree header after the page frame, then fixed-size entries of
// a key and a reference (a child page number on node pages). Header fields read from the file
// are checked against the page and the file before any entry is touched.
#pragma once

#include <cstdint>

#include "vyn/engine/page_cache.h"

namespace vyn {

class TVDBBTreeKeyRef;

class TVDBBTreePage : public TVDBPageController {
public:
    static constexpr int kHeaderSize = 18;
    static constexpr int kSuffixPtrSize = 6;

    // Takes over one use of page; hands it back to its manager when destroyed.
    TVDBBTreePage(TVDBPage* page, TVDBBTreeKeyRef& keyRef);
    ~TVDBBTreePage();
    TVDBBTreePage(const TVDBBTreePage&) = delete;
    TVDBBTreePage& operator=(const TVDBBTreePage&) = delete;

    bool IsRoot() const { return Byte(0) == 1; }
    void SetIsRoot(bool value) { SetByte(0, value); }
    bool IsLeaf() const { return Byte(1) == 1; }
    void SetIsLeaf(bool value) { SetByte(1, value); }
    int32_t LeftPageNo() const { return Int32(2); }
    void SetLeftPageNo(int32_t pageNo) { SetInt32(2, pageNo); }
    int32_t RightPageNo() const { return Int32(6); }
    void SetRightPageNo(int32_t pageNo) { SetInt32(6, pageNo); }
    bool HasSuffixes() const { return Byte(11) == 1; }
    int KeyPrefixSize() const { return UInt16(12); }
    int EntryCount() const { return UInt16(14); }
    void SetEntryCount(int count) { SetUInt16(14, count); }
    int PagePrefixSize() const { return UInt16(16); }
    int EntriesOffset() const { return kHeaderSize + PagePrefixSize(); }
    int ReferenceSize() const;
    int EntrySize() const { return KeyPrefixSize() + ReferenceSize() + (HasSuffixes() ? kSuffixPtrSize : 0); }

    uint8_t* GetPKey(int index) const { return GetPageData() + EntriesOffset() + index * EntrySize(); }
    uint8_t* GetPReference(int index) const { return GetPKey(index) + KeyPrefixSize(); }
    int32_t ChildPageNo(int index) const;
    void UpdateKey(int index, const uint8_t* key);
    void UpdateReference(int index, const uint8_t* ref);

    void Init();
    void InitAsRoot();
    void CopyFrom(const TVDBBTreePage& source, int first, int count);
    void AppendFrom(const TVDBBTreePage& source, int first, int count);
    void InsertFrom(const TVDBBTreePage& source, int first, int count);
    // Grows the buffer by one entry when the page is full: the page holds it until its split.
    void InsertEntry(const uint8_t* key, const uint8_t* ref, int index);
    void DeleteEntry(int index);

    bool CanAddEntry() const;
    bool IsOverflow() const;
    bool CanUnderflow() const;
    bool CanMergeWithPage(const TVDBBTreePage& other) const;

    // Raises 30501 when a header read from the file cannot belong to a page of this tree.
    void Validate(int32_t pageCount) const;
    void MarkDirty() { SetIsDirty(true); }
    TVDBBTreeKeyRef& KeyRef() const { return m_keyRef; }

private:
    uint8_t Byte(int at) const { return GetPageData()[at]; }
    void SetByte(int at, bool value) { GetPageData()[at] = value ? 1 : 0; }
    int32_t Int32(int at) const;
    void SetInt32(int at, int32_t value);
    int UInt16(int at) const;
    void SetUInt16(int at, int value);

    TVDBBTreeKeyRef& m_keyRef;
};

}  // namespace vyn
