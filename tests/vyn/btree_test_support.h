// Shared by the B-tree test groups: a tree over in-memory pages next to a model of what it must
// hold, with the checks that compare the two.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "memory_page_manager.h"
#include "vyn/engine/btree/btree.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/keys/key_ref.h"

namespace vyn::testing {

// Signed 64-bit keys with record identifiers as references, like a record index on one BIGINT column.
class Int64KeyRef : public TVDBBTreeKeyRef {
public:
    Int64KeyRef() {
        ShortKeySize = FullKeySize = 8;
        ReferenceSize = 6;
        ComparePartCount = 1;
    }
    int CompareShortKeys(const uint8_t* key1, const uint8_t* key2, bool, TVDBBaseSession*, const uint8_t*,
                         const uint8_t*) override {
        return CompareFullKeys(key1, key2);
    }
    int CompareFullKeys(const uint8_t* key1, const uint8_t* key2) override {
        int64_t a, b;
        std::memcpy(&a, key1, 8);
        std::memcpy(&b, key2, 8);
        return (a > b) - (a < b);
    }
};

// One entry of the model: the key and the reference's order number. Page-number trees keep a
// 4-byte key and a 2-byte value compared byte by byte; record trees an 8-byte key and a record
// identifier (page, slot).
struct ModelEntry {
    int64_t key;
    uint32_t ref;
    auto operator<=>(const ModelEntry&) const = default;
};

inline constexpr TVDBStepCodes kTestSteps{20069, 20070, 20069, 20071};

class ModelledTree {
public:
    ModelledTree(int pageSize, bool pageKeys, int cachedPages = 1000)
        : pages(pageSize, cachedPages),
          m_keyRef(pageKeys ? std::unique_ptr<TVDBBTreeKeyRef>(new TVDBPageKeyRef)
                            : std::unique_ptr<TVDBBTreeKeyRef>(new Int64KeyRef)),
          m_pageKeys(pageKeys),
          tree(pages, *m_keyRef) {
        tree.CreateRoot(kSession);
    }

    std::vector<uint8_t> Key(int64_t key) const {
        std::vector<uint8_t> bytes(static_cast<size_t>(m_keyRef->ShortKeySize));
        if (m_pageKeys) {
            const int32_t narrow = static_cast<int32_t>(key);
            std::memcpy(bytes.data(), &narrow, 4);
        } else {
            std::memcpy(bytes.data(), &key, 8);
        }
        return bytes;
    }
    std::vector<uint8_t> Ref(uint32_t ref) const {
        if (m_pageKeys) return {static_cast<uint8_t>(ref >> 8), static_cast<uint8_t>(ref)};
        const int32_t page = static_cast<int32_t>(ref >> 16);
        const uint16_t slot = static_cast<uint16_t>(ref);
        std::vector<uint8_t> bytes(6);
        std::memcpy(bytes.data(), &page, 4);
        std::memcpy(bytes.data() + 4, &slot, 2);
        return bytes;
    }
    ModelEntry Decode(const std::vector<uint8_t>& key, const std::vector<uint8_t>& ref) const {
        if (m_pageKeys) {
            int32_t k;
            std::memcpy(&k, key.data(), 4);
            return {k, static_cast<uint32_t>(ref[0] << 8 | ref[1])};
        }
        int64_t k;
        int32_t page;
        uint16_t slot;
        std::memcpy(&k, key.data(), 8);
        std::memcpy(&page, ref.data(), 4);
        std::memcpy(&slot, ref.data() + 4, 2);
        return {k, static_cast<uint32_t>(page) << 16 | slot};
    }

    // Every operation a reader or writer may run on the tree; damaged pages may make any of
    // them raise the engine's error, and nothing else.
    static void ExerciseAll(TVDBBTree& tree, ModelledTree& shape) {
        TVDBKeyPath path;
        const auto key = shape.Key(17), ref = shape.Ref(3);
        auto attempt = [](auto action) {
            try {
                action();
            } catch (const EVDBException&) {
            }
        };
        attempt([&] {
            for (bool more = tree.GetFirstPosition(kSession, path); more;
                 more = tree.GetNextPosition(kSession, path, kTestSteps))
                tree.ReadEntry(kSession, path, nullptr, nullptr);
        });
        attempt([&] {
            for (bool more = tree.GetLastPosition(kSession, path); more;
                 more = tree.GetPriorPosition(kSession, path, kTestSteps))
                tree.ReadEntry(kSession, path, nullptr, nullptr);
        });
        attempt([&] { tree.FindEntry(kSession, key.data(), ref.data(), path); });
        attempt([&] { tree.FindEntry(kSession, nullptr, ref.data(), path); });
        for (auto condition : {scEqual, scLower, scGreater, scLowerEqual, scGreaterEqual})
            for (bool first : {true, false})
                attempt([&] { tree.FindByCondition(kSession, first, key.data(), condition, path); });
        attempt([&] { tree.CheckIntegrity(kSession); });
        attempt([&] {
            for (int i = 0; i < 40; ++i) tree.InsertLeafEntry(kSession, shape.Key(i * 7).data(), shape.Ref(i).data());
        });
        attempt([&] {
            for (int i = 0; i < 40; ++i)
                tree.DeleteLeafEntry(kSession, shape.Key(i * 3).data(), shape.Ref(i + 1).data());
        });
        attempt([&] { tree.FreeAllPages(kSession, true); });
    }

    void Insert(ModelEntry e) {
        tree.InsertLeafEntry(kSession, Key(e.key).data(), Ref(e.ref).data());
        model.insert(e);
    }
    bool Delete(ModelEntry e) {
        model.erase(e);
        return tree.DeleteLeafEntry(kSession, Key(e.key).data(), Ref(e.ref).data());
    }
    ModelEntry Read(const TVDBKeyPath& path) {
        std::vector<uint8_t> key(static_cast<size_t>(m_keyRef->ShortKeySize)), ref(m_keyRef->ReferenceSize);
        tree.ReadEntry(kSession, path, key.data(), ref.data());
        return Decode(key, ref);
    }
    std::vector<ModelEntry> Walk(bool forward) {
        std::vector<ModelEntry> seen;
        TVDBKeyPath path;
        bool more = forward ? tree.GetFirstPosition(kSession, path) : tree.GetLastPosition(kSession, path);
        while (more) {
            seen.push_back(Read(path));
            more = forward ? tree.GetNextPosition(kSession, path, kTestSteps)
                           : tree.GetPriorPosition(kSession, path, kTestSteps);
        }
        if (!forward) std::reverse(seen.begin(), seen.end());
        return seen;
    }
    TVDBBTreeKeyRef& KeyRef() { return *m_keyRef; }
    std::vector<ModelEntry> Expected() const { return {model.begin(), model.end()}; }

    static constexpr int kSession = 1;
    MemoryPageManager pages;
    std::set<ModelEntry> model;

private:
    std::unique_ptr<TVDBBTreeKeyRef> m_keyRef;
    bool m_pageKeys;

public:
    TVDBBTree tree;
};

}  // namespace vyn::testing
