// Sound files by id, wave images read from tiny files made here, and spoken moves joined from
// word images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "base/spoken_move.h"
#include "base/wave_sound.h"
#include "common/gbk_text.h"
#include "common/test_folder.h"
#include "common/test_paths.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// Byte by byte: a range insert into the empty vector trips a false -Wstringop-overflow in GCC 12.
void PutId(Bytes& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
}
Bytes Chunk(const char* id, const Bytes& body) {
    Bytes out;
    PutId(out, id);
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
// 16-bit mono PCM at 22050 Hz, as the word files are.
Bytes Format(std::uint16_t tag = 1) {
    Bytes body{static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8), 1, 0};
    Put32(body, 22050);
    Put32(body, 44100);
    body.insert(body.end(), {2, 0, 16, 0});
    return Chunk("fmt ", body);
}
Bytes Wave(const std::vector<Bytes>& chunks, int riffSizeExtra = 0) {
    Bytes image;
    for (const Bytes& chunk : chunks) image.insert(image.end(), chunk.begin(), chunk.end());
    Bytes file;
    PutId(file, "RIFF");
    Put32(file, static_cast<std::uint32_t>(image.size() + 4 + riffSizeExtra));
    PutId(file, "WAVE");
    file.insert(file.end(), image.begin(), image.end());
    return file;
}
Bytes Samples(std::uint8_t first, int count) {
    Bytes samples;
    for (int i = 0; i < count; ++i) samples.push_back(static_cast<std::uint8_t>(first + i));
    return samples;
}

TEST(SoundFileNameTest, IdsNameTheirFiles) {
    const std::pair<int, const char*> cases[] = {
        {0, "newgame.wav"}, {7, "jeer.wav"}, {9, "none.wav"}, {101, "rk.wav"},  {106, "rc.wav"},
        {108, "r1.wav"},    {112, "r5.wav"}, {116, "r9.wav"}, {117, "rdf.wav"}, {122, "rdt.wav"},
        {123, "none.wav"},  {201, "bk.wav"}, {207, "bp.wav"}, {222, "bdt.wav"}, {-1, "none.wav"}};
    for (auto [id, file] : cases) EXPECT_EQ(GetSoundFileName("/q/", id), std::string("/q/Sound/") + file) << id;
}

TEST(WaveImageTest, OnlyPcmImagesWithFmtFactAndDataAreRead) {
    struct Case {
        const char* name;
        Bytes file;
        bool read;
    };
    const Bytes data = Chunk("data", Samples(1, 6));
    const Case cases[] = {
        {"plain", Wave({Format(), data}), true},
        {"fact before data", Wave({Format(), Chunk("fact", {4, 0, 0, 0}), data}), true},
        {"LIST before data", Wave({Format(), Chunk("LIST", {1, 2}), data}), false},
        {"not PCM", Wave({Format(3), data}), false},
        {"RIFF size past the file", Wave({Format(), data}, 10), false},
        {"data size past the image", Wave({Format(), Bytes{'d', 'a', 't', 'a', 200, 0, 0, 0, 1, 2}}), false},
        {"no data", Wave({Format()}), false},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, false},
        {"short", Bytes{'R', 'I', 'F', 'F'}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadWaveImage(c.file).has_value(), c.read) << c.name;
    const auto image = ReadWaveImage(Wave({Format(), Chunk("fact", {4, 0, 0, 0}), data}));
    ASSERT_TRUE(image);
    EXPECT_EQ(GetWaveLength(*image), image->size());
    const auto samples = FindWaveData(*image);
    ASSERT_TRUE(samples);
    EXPECT_EQ(Bytes(samples->begin(), samples->end()), Samples(1, 6));
}

TEST(WaveImageTest, AFileIsReadWholeOrNotAtAll) {
    TestFolder folder;
    const Bytes file = Wave({Format(), Chunk("data", Samples(9, 4))});
    folder.write("rc.wav", std::string(file.begin(), file.end()));
    const auto image = LoadWaveFile(folder.file("rc.wav"));
    ASSERT_TRUE(image);
    EXPECT_EQ(WaveFileBytes(*image), file);
    folder.write("cut.wav", std::string(file.begin(), file.end() - 3));
    EXPECT_FALSE(LoadWaveFile(folder.file("cut.wav")));
    EXPECT_FALSE(LoadWaveFile(folder.file("missing.wav")));
}

TEST(WaveImageTest, SpokenMovesJoinTheWordsSamplesUnderTheFirstWordsFormat) {
    // Words as the move announcement joins them: piece, file, direction, number.
    struct Case {
        const char* move;
        std::vector<int> words;  // sample counts of the words, each word's samples distinct
    };
    const Case cases[] = {{"cannon 2 to 5", {6, 4, 8, 2}}, {"rook 1 forward 1", {2, 2, 2, 2}}, {"one word", {10}}};
    for (const Case& c : cases) {
        std::vector<WaveImage> words;
        Bytes expectedSamples;
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            const Bytes samples = Samples(static_cast<std::uint8_t>(40 * i), c.words[i]);
            expectedSamples.insert(expectedSamples.end(), samples.begin(), samples.end());
            // Only the first word carries a "fact" chunk: the joined image keeps the first's chunks.
            const auto image =
                ReadWaveImage(i == 0 ? Wave({Format(), Chunk("fact", {1, 0, 0, 0}), Chunk("data", samples)})
                                     : Wave({Format(), Chunk("data", samples)}));
            ASSERT_TRUE(image);
            words.push_back(*image);
        }
        WaveImage spoken = words[0];
        for (std::size_t i = 1; i < words.size(); ++i) ASSERT_TRUE(AppendWaveData(spoken, words[i]));
        const Bytes expected = Wave({Format(), Chunk("fact", {1, 0, 0, 0}), Chunk("data", expectedSamples)});
        EXPECT_EQ(WaveFileBytes(spoken), expected) << c.move;
    }
}

TEST(WaveImageTest, AppendingToOrFromAnImageWithoutDataChangesNothing) {
    auto good = ReadWaveImage(Wave({Format(), Chunk("data", Samples(1, 4))}));
    ASSERT_TRUE(good);
    const WaveImage before = *good;
    Bytes broken = Format();
    const Bytes list = Chunk("LIST", {1, 2});
    broken.insert(broken.end(), list.begin(), list.end());
    EXPECT_EQ(GetWaveLength(broken), 0u);
    EXPECT_FALSE(AppendWaveData(*good, broken));
    EXPECT_EQ(*good, before);
    WaveImage first = broken;
    EXPECT_FALSE(AppendWaveData(first, before));
    EXPECT_EQ(first, broken);
}

// A chunk the joiner does not know is named on the log, its id read as a little-endian number; an
// image cut short names nothing.
TEST(WaveImageTest, AStrangeChunkIsNamedOnTheLog) {
    Bytes image{'L', 'I', 'S', 'T', 2, 0, 0, 0, 1, 2};
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetWaveLength(image), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "错误标签 5453494C\n");
    image.resize(4);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetWaveLength(image), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A move read out: the mover's word for each of the notation's four characters, joined under the
// first word's format, byte for byte; a character of the other colour's table, or a word whose
// recording is missing, reads out nothing.
TEST(SpokenMoveTest, TheFourWordsOfTheMoversColourAreJoined) {
    // Word i of a colour: 2 + i % 3 samples starting at 10 * i (red) or 10 * i + 5 (black).
    auto words = [](bool red) {
        SpokenWords set;
        for (int i = 0; i < kSpokenWords; ++i)
            set[static_cast<std::size_t>(i)] = ReadWaveImage(
                Wave({Format(), Chunk("data", Samples(static_cast<std::uint8_t>(10 * i + (red ? 0 : 5)), 2 + i % 3))}));
        return set;
    };
    const SpokenWords red = words(true), black = words(false);
    struct Case {
        std::string notation;  // GBK
        bool redMover;
        std::vector<int> words;  // empty: nothing is read out
    };
    const Case cases[] = {
        {Gbk("炮二平五"), true, {5, 8, 21, 11}},
        {Gbk("前车进一"), true, {16, 4, 19, 7}},
        {Gbk("马８进７"), false, {3, 14, 19, 13}},
        {Gbk("卒３平４"), false, {6, 9, 21, 10}},
        {Gbk("将５退１"), false, {0, 11, 20, 7}},
        {Gbk("炮８平五"), true, {}},   // a black digit
        {Gbk("帅五进一"), false, {}},  // 帅五进一 read as black
        {Gbk("炮二"), true, {}},       // too short
    };
    for (const Case& c : cases) {
        const auto spoken = SpokenMoveWave(c.notation, c.redMover, c.redMover ? red : black);
        if (c.words.empty()) {
            EXPECT_FALSE(spoken) << c.notation;
            continue;
        }
        Bytes samples;
        for (int word : c.words) {
            const Bytes s = Samples(static_cast<std::uint8_t>(10 * word + (c.redMover ? 0 : 5)), 2 + word % 3);
            samples.insert(samples.end(), s.begin(), s.end());
        }
        ASSERT_TRUE(spoken) << c.notation;
        EXPECT_EQ(*spoken, Wave({Format(), Chunk("data", samples)})) << c.notation;
    }
    SpokenWords missing = red;
    missing[11].reset();
    EXPECT_FALSE(SpokenMoveWave(cases[0].notation, true, missing)) << "the word for five is missing";
}

}  // namespace

namespace {

// The sounds the program ships: every id's file is there and loads, and all share one format,
// since a spoken move keeps the first word's format chunk for every word after it.
TEST(ShippedSoundsTest, EverySoundLoadsAndAllShareOneFormat) {
    const std::string folder = DataFolder() + "/../../res/";
    std::vector<int> ids{0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int id = 101; id <= 122; ++id) ids.push_back(id);
    for (int id = 201; id <= 222; ++id) ids.push_back(id);
    std::optional<WaveImage> first;
    for (int id : ids) {
        const auto image = LoadWaveFile(GetSoundFileName(folder, id));
        ASSERT_TRUE(image) << id;
        ASSERT_TRUE(FindWaveData(*image)) << id;
        EXPECT_GT(FindWaveData(*image)->size(), 100u) << id;
        if (!first) first = image;
        // The "fmt " chunk: 8 bytes of header and 16 of format.
        EXPECT_TRUE(std::equal(first->begin(), first->begin() + 24, image->begin())) << id;
    }
}

}  // namespace
