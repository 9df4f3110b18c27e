// Writes table metadata bytes straight from the format's tables, without engine code: field
// definitions, index definitions and constraint definitions, each item in its place and width.
// The engine reading these bytes shows that it follows the format; its writer producing the same
// bytes pins the writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vyn::fixture {

// The fewest bytes an item of each list takes: the format's layouts with empty names, no BLOB
// settings and NULL values.
constexpr int64_t kSmallestFieldDefBytes = 1 + 4 + 1 + 1 + 4 + 4 * 8 + 1 + 2;
constexpr int64_t kSmallestIndexDefBytes = 1 + 4 + 1 + 1 + 1 + 4 + 4;
constexpr int64_t kSmallestColumnBytes = 1 + 1 + 1 + 4;
constexpr int64_t kSmallestConstraintBytes = 1 + 1 + 4 + 3 * 4 + 3 * 2;

// Little-endian items appended one after another. Each item is recorded with the codes the
// engine raises when a stream ends inside it, so truncation tests know what to expect.
class MetadataBytes {
public:
    struct Item {
        size_t start;
        size_t size;
        int shortReadCode;
        // For a count or length: how many items of at least this many bytes it promises. The
        // reader refuses a promise the bytes after it cannot keep, with the count's own code.
        int64_t promised = 0;
        int64_t smallestItemBytes = 0;
        // Items read between the count and its check (the index's root page lies between them).
        int itemsBeforeCheck = 0;
    };

    void U8(uint8_t v, int code) { Put(&v, 1, code); }
    void I32(int32_t v, int code) { Put(&v, 4, code); }
    void U32(uint32_t v, int code) { Put(&v, 4, code); }
    void I64(int64_t v, int code) { Put(&v, 8, code); }
    void Text(const std::string& s, int code) { Put(s.data(), s.size(), code); }
    void Count(int32_t v, int code, int64_t smallestItemBytes, int itemsBeforeCheck = 0) {
        Put(&v, 4, code);
        m_items.back().promised = v;
        m_items.back().smallestItemBytes = smallestItemBytes;
        m_items.back().itemsBeforeCheck = itemsBeforeCheck;
    }

    // A definition's base: name length byte, name, object id.
    void Base(const std::string& name, int32_t objectId) {
        U8(static_cast<uint8_t>(name.size()), 10166);
        Text(name, 10167);
        I32(objectId, 10169);
    }

    // A NULL default value of a type: type byte, null flag.
    void NullValue(uint8_t type) {
        U8(type, 10183);
        U8(1, 10184);
    }
    void Value(uint8_t type, const std::vector<uint8_t>& data) {
        U8(type, 10183);
        U8(0, 10184);
        Count(static_cast<int32_t>(data.size()), 10185, 1);
        Put(data.data(), data.size(), 10186);
    }

    struct Field {
        std::string name;
        int32_t objectId;
        uint8_t baseType;
        uint8_t declaredType;
        uint32_t size;
        bool blob = false;
        uint8_t algorithm = 0, mode = 0;
        int32_t blockSize = 102400;
        int64_t increment = 1, initial = 0, minimum = 0, maximum = INT64_MAX;
        uint8_t cycled = 0;
        std::vector<uint8_t> defaultValue{};  // empty: NULL
        // The type a NULL default carries: the field's storage type once a definition was loaded,
        // none (0) for a definition made in memory.
        int nullDefaultType = -1;  // -1: the storage type
    };
    void FieldDef(const Field& f) {
        Base(f.name, f.objectId);
        U8(f.baseType, 10187);
        U8(f.declaredType, 10188);
        U32(f.size, 10189);
        if (f.blob) {
            U8(f.algorithm, 10192);
            U8(f.mode, 10193);
            I32(f.blockSize, 10194);
        }
        I64(f.increment, 30407);
        I64(f.initial, 30408);
        I64(f.minimum, 30409);
        I64(f.maximum, 30410);
        U8(f.cycled, 30411);
        if (f.defaultValue.empty())
            NullValue(f.nullDefaultType < 0 ? f.baseType : static_cast<uint8_t>(f.nullDefaultType));
        else
            Value(f.baseType, f.defaultValue);
    }

    struct Column {
        std::string name;
        uint8_t descending = 0, caseInsensitive = 0;
        int32_t maxIndexedSize = 20;
    };
    void IndexDef(const std::string& name, int32_t objectId, uint8_t unique, uint8_t primary, int32_t rootPage,
                  const std::vector<Column>& columns) {
        Base(name, objectId);
        U8(0, 10349);
        U8(unique, 10350);
        U8(primary, 10351);
        Count(static_cast<int32_t>(columns.size()), 10352, kSmallestColumnBytes, 1);
        I32(rootPage, 10353);
        for (const auto& c : columns) {
            U8(static_cast<uint8_t>(c.name.size()), 10358);
            Text(c.name, 10359);
            U8(c.descending, 10360);
            U8(c.caseInsensitive, 10361);
            I32(c.maxIndexedSize, 20168);
        }
    }

    struct Slot {
        std::string name;
        int32_t id;
    };
    // Type byte, base, three ids, then for each name L (length + 1) and L bytes (length byte and
    // characters).
    void NotNullDef(const std::string& name, int32_t objectId, const Slot& first, const Slot& table,
                    const Slot& target) {
        U8(3, 10220);
        Base(name, objectId);
        I32(first.id, 10249);
        I32(table.id, 10250);
        I32(target.id, 10251);
        const Slot* slots[3] = {&first, &table, &target};
        const int codes[3][2] = {{10252, 10253}, {10254, 10255}, {10256, 10257}};
        for (int i = 0; i < 3; ++i) {
            U8(static_cast<uint8_t>(slots[i]->name.size() + 1), codes[i][0]);
            U8(static_cast<uint8_t>(slots[i]->name.size()), codes[i][1]);
            Text(slots[i]->name, codes[i][1]);
        }
    }
    void UniqueDef(uint8_t type, const std::string& name, int32_t objectId, const Slot& first, const Slot& table,
                   const Slot& target, const std::vector<Slot>& keyColumns) {
        U8(type, 10220);
        Base(name, objectId);
        I32(first.id, 30303);
        I32(table.id, 30304);
        I32(target.id, 30317);
        const Slot* slots[3] = {&first, &table, &target};
        const int codes[3][2] = {{30305, 30306}, {30307, 30308}, {30321, 30322}};
        for (int i = 0; i < 3; ++i) {
            I32(static_cast<int32_t>(slots[i]->name.size() + 1), codes[i][0]);
            U8(static_cast<uint8_t>(slots[i]->name.size()), codes[i][1]);
            Text(slots[i]->name, codes[i][1]);
        }
        Count(static_cast<int32_t>(keyColumns.size()), 30309, 4 + 4 + 1);
        for (const auto& k : keyColumns) {
            I32(k.id, 30310);
            I32(static_cast<int32_t>(k.name.size() + 1), 30311);
            U8(static_cast<uint8_t>(k.name.size()), 30312);
            Text(k.name, 30312);
        }
    }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    const std::vector<Item>& items() const { return m_items; }
    // The code a read raises when the stream is cut to its first `length` bytes: the first item
    // that ends past the cut, or a count whose promise the bytes left cannot keep.
    int CodeWhenCutAt(size_t length) const {
        for (size_t i = 0; i < m_items.size(); ++i) {
            const Item& item = m_items[i];
            if (length < item.start + item.size) return item.shortReadCode;
            if (item.smallestItemBytes == 0) continue;
            const size_t checkedAfter = i + static_cast<size_t>(item.itemsBeforeCheck);
            const size_t end = m_items[checkedAfter].start + m_items[checkedAfter].size;
            if (length < end) return m_items[checkedAfter].shortReadCode;
            if (item.promised > static_cast<int64_t>(length - end) / item.smallestItemBytes) return item.shortReadCode;
        }
        return 0;
    }

private:
    void Put(const void* data, size_t size, int code) {
        m_items.push_back({m_bytes.size(), size, code});
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }

    std::vector<uint8_t> m_bytes;
    std::vector<Item> m_items;
};

// The converter's book table's fields: "pkey" a 16-character string, seven 32-bit integers,
// numbered from firstId.
inline void BookFields(MetadataBytes& m, int32_t firstId, int nullDefaultType = -1) {
    const char* integers[] = {"move", "score", "win", "draw", "lost", "enable", "flag"};
    m.Count(8, 10159, kSmallestFieldDefBytes);
    auto field = [&](const char* name, int32_t id, uint8_t baseType, uint8_t declaredType, uint32_t size) {
        MetadataBytes::Field f;
        f.name = name;
        f.objectId = id;
        f.baseType = baseType;
        f.declaredType = declaredType;
        f.size = size;
        f.nullDefaultType = nullDefaultType;
        m.FieldDef(f);
    };
    field("pkey", firstId, /*bftVarchar*/ 3, /*aftString*/ 2, 16);
    int32_t id = firstId + 1;
    for (const char* name : integers) field(name, id++, /*bftSignedInt32*/ 7, /*aftInteger*/ 7, 0);
}

// The book table with the index "idx_open" on "pkey" and the not-null constraint on "pkey".
inline MetadataBytes BookTableMetadata() {
    MetadataBytes m;
    BookFields(m, 1);
    m.Count(1, 10159, kSmallestIndexDefBytes);
    m.IndexDef("idx_open", 9, 0, 0, 5, {{"pkey"}});
    m.Count(1, 10159, kSmallestConstraintBytes);
    m.NotNullDef("NOT_NULL_book_pkey", 10, {"", -1}, {"book", 0}, {"pkey", 1});
    return m;
}

}  // namespace vyn::fixture
