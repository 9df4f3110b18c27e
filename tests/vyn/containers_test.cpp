#include "vyn/engine/containers.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "engine_error_matchers.h"
#include "vyn/engine/streams.h"

namespace vyn {
namespace {

using testing::ExpectErrors;

std::vector<int32_t> Items(const TVDBIntegerArray& a) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < a.Count(); ++i) v.push_back(a[i]);
    return v;
}

TVDBIntegerArray Make(std::initializer_list<int32_t> values) {
    TVDBIntegerArray a;
    for (int32_t v : values) a.Append(v);
    return a;
}

TEST(EngineIntegerArray, GrowsByDoublingStepsUpToTheLargestStep) {
    TVDBIntegerArray a(0, 10, 100);
    std::vector<int32_t> capacities;
    for (int i = 0; i < 25; ++i) {
        int32_t before = a.Capacity();
        a.Append(i);
        if (a.Capacity() != before) capacities.push_back(a.Capacity());
    }
    EXPECT_EQ(capacities, std::vector<int32_t>({20, 60}));
    TVDBIntegerArray capped(0, 60, 100);
    for (int i = 0; i < 250; ++i) capped.Append(i);
    EXPECT_EQ(capped.Capacity(), 300) << "steps 100, 100, 100 once the largest step is reached";
    capped.SetSize(10);
    EXPECT_EQ(capped.Capacity(), 10) << "a count far below the capacity gives the memory back";
    EXPECT_EQ(Items(capped), std::vector<int32_t>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    capped.SetSize(0);
    EXPECT_EQ(capped.Capacity(), 0);
}

TEST(EngineIntegerArray, InsertDeleteAndMove) {
    struct Case {
        const char* name;
        std::function<void(TVDBIntegerArray&)> change;
        std::vector<int32_t> expected;
    };
    const std::vector<Case> cases = {
        {"insert in the middle", [](auto& a) { a.Insert(1, 9); }, {0, 9, 1, 2, 3, 4}},
        {"insert at the last item", [](auto& a) { a.Insert(4, 9); }, {0, 1, 2, 3, 9, 4}},
        {"insert beyond the end", [](auto& a) { a.Insert(50, 9); }, {0, 1, 2, 3, 4, 9}},
        {"delete", [](auto& a) { a.Delete(1); }, {0, 2, 3, 4}},
        {"move adjacent swaps", [](auto& a) { a.MoveTo(1, 2); }, {0, 2, 1, 3, 4}},
        {"move back", [](auto& a) { a.MoveTo(3, 0); }, {3, 0, 1, 2, 4}},
        {"move forward lands before to", [](auto& a) { a.MoveTo(0, 3); }, {1, 2, 0, 3, 4}},
        {"move to itself", [](auto& a) { a.MoveTo(2, 2); }, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        TVDBIntegerArray a = Make({0, 1, 2, 3, 4});
        c.change(a);
        EXPECT_EQ(Items(a), c.expected) << c.name;
    }
    TVDBIntegerArray single;
    single.Insert(7, 5);
    EXPECT_EQ(Items(single), std::vector<int32_t>({5}));
}

TEST(EngineIntegerArray, SearchCopyAndAssign) {
    TVDBIntegerArray a = Make({4, 8, 15, 16});
    EXPECT_EQ(a.IndexOf(15), 2);
    EXPECT_EQ(a.IndexOf(5), -1);
    EXPECT_TRUE(a.IsValueExists(16));
    int32_t out[2] = {};
    a.CopyTo(out, 2, 1);
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(out[1], 15);
    TVDBIntegerArray b;
    b.Assign(a);
    EXPECT_EQ(Items(b), Items(a));
}

TEST(EngineBlockHeaders, FindPositionAnswersTheBlockHoldingAPosition) {
    TVDBCompressedStreamBlockHeadersArray headers;
    EXPECT_EQ(headers.FindPosition(100), 0);
    for (int64_t i = 0; i < 25; ++i) {
        TVDBCompressedStreamBlockHeader h;
        h.CompressedSize = static_cast<int32_t>(i);
        headers.AppendItem(h, 1000 + i * 100);
    }
    EXPECT_EQ(headers.Count(), 25);
    EXPECT_EQ(headers.Capacity(), 60);
    EXPECT_EQ(headers.Header(7).CompressedSize, 7);
    struct Case {
        int64_t value;
        int64_t index;
    };
    for (auto [value, index] :
         std::vector<Case>{{5, 0}, {1000, 0}, {1099, 0}, {1100, 1}, {1250, 2}, {3400, 24}, {99999, 24}, {3399, 23}})
        EXPECT_EQ(headers.FindPosition(value), index) << value;
}

TVDBBitsArray& WithBits(TVDBBitsArray& a, std::initializer_list<int32_t> bits) {
    for (int32_t b : bits) a.SetBit(b, true);
    return a;
}

TEST(EngineBitsArray, RankSelectAndFind) {
    TVDBBitsArray a(10);
    WithBits(a, {1, 4, 9});
    EXPECT_EQ(a.SetBitCount(), 3);
    EXPECT_EQ(a.GetBitPositionByBitNo(4), 1);
    EXPECT_EQ(a.GetBitPositionByBitNo(0), -1);
    EXPECT_EQ(a.GetBitNoByBitPosition(2), 9);
    EXPECT_EQ(a.GetBitNoByBitPosition(0), 1);
    int32_t bit = -1;
    EXPECT_TRUE(a.Find(false, true, bit, 4));
    EXPECT_EQ(bit, 9);
    EXPECT_TRUE(a.Find(true, false, bit));
    EXPECT_EQ(bit, 9);
    EXPECT_TRUE(a.Find(false, false, bit, 4));
    EXPECT_EQ(bit, 1);
    EXPECT_FALSE(a.Find(false, true, bit, 9));
    EXPECT_TRUE(a.FindBit(false, bit));
    EXPECT_EQ(bit, 0);
    a.SetBit(4, false);
    a.SetBit(4, false);
    EXPECT_EQ(a.SetBitCount(), 2);

    TVDBBitsArray wide(40);
    WithBits(wide, {3, 17, 18, 33});
    EXPECT_EQ(wide.GetBitNoByBitPosition(3), 33);
    EXPECT_EQ(wide.GetBitPositionByBitNo(33), 3);
    EXPECT_EQ(wide.GetBitPositionByBitNo(32), 2);
}

TEST(EngineBitsArray, AllSetShrinkAndGrowKeepTheCountTrue) {
    TVDBBitsArray a(16);
    a.SetAllBits();
    EXPECT_EQ(a.GetBitNoByBitPosition(7), 7);
    a.SetSize(5);
    EXPECT_EQ(a.SetBitCount(), 5);
    a.SetSize(16);
    EXPECT_EQ(a.SetBitCount(), 5);
    EXPECT_EQ(a.GetNonZeroBitCount(), 5) << "bits dropped by shrinking do not come back";
    TVDBBitsArray odd(5);
    odd.SetAllBits();
    odd.SetSize(8);
    EXPECT_EQ(odd.GetNonZeroBitCount(), 5);
    int32_t bit = -1;
    EXPECT_TRUE(odd.FindBit(false, bit));
    EXPECT_EQ(bit, 5);
}

TEST(EngineBitsArray, StreamFormRoundTrips) {
    TVDBBitsArray a(12);
    WithBits(a, {0, 11});
    TVDBMemoryStream s;
    a.SaveToStream(s);
    ASSERT_EQ(s.Size(), 10);
    EXPECT_EQ(std::vector<uint8_t>(s.Memory(), s.Memory() + 10),
              std::vector<uint8_t>({12, 0, 0, 0, 2, 0, 0, 0, 0x01, 0x08}));
    s.SetPosition(0);
    TVDBBitsArray b;
    b.LoadFromStream(s);
    EXPECT_EQ(b.Size(), 12);
    EXPECT_EQ(b.SetBitCount(), 2);
    EXPECT_TRUE(b.GetBit(11));

    // A stored count that lies is replaced by the count of the bits read.
    std::vector<uint8_t> lying = {12, 0, 0, 0, 9, 0, 0, 0, 0x01, 0x08};
    TVDBMemoryStream l;
    l.Write(lying.data(), 10);
    l.SetPosition(0);
    b.LoadFromStream(l);
    EXPECT_EQ(b.SetBitCount(), 2);
}

TVDBMemoryStream& StreamOf(TVDBMemoryStream& s, std::vector<uint8_t> bytes) {
    s.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.SetPosition(0);
    return s;
}

// A destination that takes only so many bytes in all, as a full disk does.
class FullDisk : public TVDBMemoryStream {
public:
    explicit FullDisk(int64_t room) : m_room(room) {}
    int64_t Write(const void* buffer, int64_t count) override {
        int64_t n = std::min(count, m_room - Size());
        return n > 0 ? TVDBMemoryStream::Write(buffer, n) : 0;
    }

private:
    int64_t m_room;
};

TEST(EngineContainers, ErrorsOfTheContainers) {
    TVDBBitsArray a(10);
    a.SetBit(1, true);
    auto load = [](std::vector<uint8_t> bytes) {
        TVDBMemoryStream s;
        TVDBBitsArray b;
        b.LoadFromStream(StreamOf(s, std::move(bytes)));
    };
    ExpectErrors({
        {"get bit", [&] { a.GetBit(10); }, 10394, "Invalid bit no = 10, number of bits = 10 - Native error: 10394"},
        {"get negative bit", [&] { a.GetBit(-1); }, 10394,
         "Invalid bit no = -1, number of bits = 10 - Native error: 10394"},
        {"set bit", [&] { a.SetBit(12, true); }, 10395,
         "Invalid bit no = 12, number of bits = 10 - Native error: 10395"},
        {"select", [&] { a.GetBitNoByBitPosition(1); }, 10428,
         "Invalid bit no = 1, number of bits = 1 - Native error: 10428"},
        {"rank", [&] { a.GetBitPositionByBitNo(10); }, 10429,
         "Invalid bit no = 10, number of bits = 10 - Native error: 10429"},
        {"load size",
         [&] {
             load({12, 0});
         },
         10401,
         "Cannot read from stream. Position = 0, Stream size = 2, Block size = 4, Bytes Read = 2 - Native error: "
         "10401"},
        {"load count",
         [&] {
             load({12, 0, 0, 0, 1});
         },
         10426,
         "Cannot read from stream. Position = 4, Stream size = 5, Block size = 4, Bytes Read = 1 - Native error: "
         "10426"},
        {"load bits",
         [&] {
             load({12, 0, 0, 0, 1, 0, 0, 0, 1});
         },
         10402,
         "Cannot read from stream. Position = 8, Stream size = 9, Block size = 2, Bytes Read = 0 - Native error: "
         "10402"},
        {"load negative size",
         [&] {
             load({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
         },
         10402,
         "Cannot read from stream. Position = 8, Stream size = 8, Block size = 0, Bytes Read = 0 - Native error: "
         "10402"},
        {"save size",
         [&] {
             FullDisk d(0);
             a.SaveToStream(d);
         },
         10398,
         "Cannot write to stream. Position = 0, Stream size = 0, Block size = 4, Bytes Write = 0 - Native error: "
         "10398"},
        {"save count",
         [&] {
             FullDisk d(4);
             a.SaveToStream(d);
         },
         10427,
         "Cannot write to stream. Position = 4, Stream size = 4, Block size = 4, Bytes Write = 0 - Native error: "
         "10427"},
        {"save bits",
         [&] {
             FullDisk d(9);
             a.SaveToStream(d);
         },
         10400,
         "Cannot write to stream. Position = 8, Stream size = 9, Block size = 2, Bytes Write = 1 - Native error: "
         "10400"},
    });
}

TEST(EngineRecordHelpers, NullFlagsTemporaryNamesAndBracketedNames) {
    uint8_t buffer[3] = {0, 0, 0};
    Vdbtypes::SetNullFlag(true, 0, buffer);
    Vdbtypes::SetNullFlag(true, 10, buffer);
    EXPECT_EQ(buffer[0], 0x01);
    EXPECT_EQ(buffer[1], 0x04);
    EXPECT_TRUE(Vdbtypes::CheckNullFlag(10, buffer));
    EXPECT_FALSE(Vdbtypes::CheckNullFlag(9, buffer));
    Vdbtypes::SetNullFlag(false, 10, buffer);
    EXPECT_EQ(buffer[1], 0);

    std::string name = Vdbtypes::GetTemporaryName("TMP");
    EXPECT_TRUE(
        std::regex_match(name, std::regex(R"(TMP\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")))
        << name;
    EXPECT_EQ(name.size(), 3u + 38u);
    EXPECT_NE(Vdbtypes::GetTemporaryName("TMP"), name);

    EXPECT_EQ(Vdbtypes::BracketFieldName("order no"), "[order no]");
    EXPECT_EQ(Vdbtypes::BracketFieldName("Order"), "[Order]");
    EXPECT_EQ(Vdbtypes::BracketFieldName("pkey"), "pkey");
}

}  // namespace
}  // namespace vyn
