// Loads mutated table metadata (the book table's and one with every definition kind): every
// damage ends in the engine's own error or a clean load, never in a crash, a read outside a
// buffer or a large allocation; what loads also saves, keys and compares its defaults.
#include <gtest/gtest.h>

#include <random>

#include "../engine_error_matchers.h"
#include "../metadata_fixture.h"
#include "../table_definitions.h"
#include "vyn/engine/keys/key_ref.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/records/base_session.h"
#include "vyn/engine/records/field_manager.h"
#include "vyn/engine/streams.h"
#include "vyn/engine/values/value_compare.h"

namespace vyn {
namespace {

std::vector<uint8_t> RichMetadata() {
    fixture::MetadataBytes m;
    m.Count(3, 10159, fixture::kSmallestFieldDefBytes);
    m.FieldDef({"memo", 1, 19, 33, 0, true, 1, 6, 4096});
    m.FieldDef({"n", 2, 7, 12, 0, false, 0, 0, 102400, 2, 100, 5, 1000, 1, {0x2A, 0, 0, 0}});
    m.FieldDef({"s", 3, 3, 2, 40, false, 0, 0, 102400, 1, 0, 0, INT64_MAX, 0, {'a', 'b', 0}});
    m.Count(1, 10159, fixture::kSmallestIndexDefBytes);
    m.IndexDef("by_s_n", 4, 0, 0, 7, {{"s", 0, 0xFF, 8}, {"n", 0xFF}});
    m.Count(2, 10159, fixture::kSmallestConstraintBytes);
    m.NotNullDef("nn", 5, {"", -1}, {"t", 0}, {"n", 2});
    m.UniqueDef(2, "uq", 8, {"", -1}, {"t", 0}, {"by_s_n", 4}, {{"s", 3}, {"n", 2}});
    return m.bytes();
}

// Uses what loaded: offsets, a key reference on every index, the defaults in a record.
void Exercise(TVDBTableDefinitions& defs) {
    TVDBBaseFieldManager manager;
    manager.FieldDefs().Assign(defs.Fields);
    manager.FieldDefs().RecalcFieldOffsets();
    manager.InitLastAutoIncValues();
    const int32_t size = manager.FieldDefs().GetMemoryRecordBufferSize();
    if (size > (1 << 20)) return;
    std::vector<uint8_t> record(static_cast<size_t>(size), 0);
    TVDBBaseSession session;
    manager.ApplyDefaultValuesToRecordBuffer(session, record.data());
    for (int32_t i = 0; i < defs.Indexes.GetCount(); ++i) {
        TVDBRecordKeyRef keys;
        keys.Assign(defs.Indexes.GetIndexDef(i), &manager);
        if (keys.ShortKeySize > (1 << 20)) continue;
        std::vector<uint8_t> key(static_cast<size_t>(keys.ShortKeySize), 0);
        keys.MakeShortKeyFromRecordBuffer(record.data(), key.data());
        std::vector<uint8_t> other = key;
        keys.CompareShortKeys(key.data(), other.data(), true, nullptr, nullptr, nullptr);
    }
    TVDBMemoryStream out;
    defs.SaveToStream(out);
}

TEST(MetadataFuzz, OversizedCountsReserveNothing) {
    // A field count, a column count and a default value size of nearly 2^31.
    const std::vector<std::vector<uint8_t>> streams = {
        {0xFF, 0xFF, 0xFF, 0x7F},
        {0, 0, 0, 0, 1, 0, 0, 0, 1, 'i', 1, 0, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    std::vector<uint8_t> hugeDefault = fixture::BookTableMetadata().bytes();
    hugeDefault.resize(4 + 1 + 4 + 4 + 1 + 1 + 4 + 33);  // the first field up to its default value
    for (uint8_t b : {3, 0, 0xF0, 0xFF, 0xFF, 0x7F}) hugeDefault.push_back(b);
    for (auto bytes : {streams[0], streams[1], hugeDefault}) {
        TVDBMemoryStream stream;
        stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream.SetPosition(0);
        MemoryManager.ResetPeakAllocatedSize();
        const uint64_t before = MemoryManager.PeakAllocatedSize();
        TVDBTableDefinitions defs;
        EXPECT_THROW(defs.LoadFromStream(stream), EVDBException);
        EXPECT_LT(MemoryManager.PeakAllocatedSize() - before, 4096u);
    }
}

TEST(MetadataFuzz, MutatedMetadataEndsInEngineErrors) {
    std::mt19937 random(1226);
    for (const auto& original : {fixture::BookTableMetadata().bytes(), RichMetadata()}) {
        for (int round = 0; round < 3000; ++round) {
            std::vector<uint8_t> bytes = original;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int c = 0; c < changes; ++c) {
                const size_t at = random() % bytes.size();
                switch (random() % 4) {
                    case 0:
                        bytes[at] = static_cast<uint8_t>(random());
                        break;
                    case 1:
                        bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                        break;
                    case 2:
                        bytes[at] = 0xFF;
                        break;
                    default:
                        bytes.resize(at);
                }
                if (bytes.empty()) break;
            }
            TVDBMemoryStream stream;
            if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
            stream.SetPosition(0);
            MemoryManager.ResetPeakAllocatedSize();
            const uint64_t before = MemoryManager.PeakAllocatedSize();
            TVDBTableDefinitions defs;
            try {
                defs.LoadFromStream(stream);
                Exercise(defs);
            } catch (const EVDBException&) {
            }
            ASSERT_LT(MemoryManager.PeakAllocatedSize() - before, (2u << 20)) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace vyn
