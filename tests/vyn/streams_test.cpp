#include "vyn/engine/streams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <system_error>
#include <vector>

#include "engine_error_matchers.h"
#include "vyn/engine/memory_manager.h"

namespace vyn {
namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace streams_cases {

namespace fs = std::filesystem;
using testing::ErrorCase;
using testing::ExpectErrors;

std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
    return v;
}

std::vector<uint8_t> Content(TVDBStream& s) {
    std::vector<uint8_t> out(static_cast<size_t>(s.Size()));
    s.SetPosition(0);
    EXPECT_EQ(s.Read(out.data(), static_cast<int64_t>(out.size())), static_cast<int64_t>(out.size()));
    return out;
}

class StreamFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("vyn_streams_" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    fs::path m_folder;
};

// A destination that takes only part of what it is given, as a full disk does.
class ShortWriteStream : public TVDBMemoryStream {
public:
    int64_t Write(const void* buffer, int64_t count) override {
        return TVDBMemoryStream::Write(buffer, count > 2 ? count - 2 : count);
    }
};

TEST(EngineCrc32, MatchesTheGoldenValuesWithoutInversion) {
    EXPECT_EQ(CRC32(0, "abc", 3), 0xCA6598D0u);
    EXPECT_EQ(CRC32(0, "", 0), 0u);
    EXPECT_EQ(CRC32(0x1234, nullptr, 5), 0x1234u);
    EXPECT_EQ(CRC32(0x1234, "abc", -1), 0x1234u);
    // Continued from a previous value it equals one pass over all bytes.
    EXPECT_EQ(CRC32(CRC32(0, "ab", 2), "c", 1), 0xCA6598D0u);
    // With the usual inversions added it is the published CRC-32 (same table).
    EXPECT_EQ(~CRC32(0xFFFFFFFFu, "123456789", 9), 0xCBF43926u);
}

TEST(EngineMemoryStream, ReadsWritesSeeksAndGrows) {
    TVDBMemoryStream s;
    auto data = Bytes(10);
    EXPECT_EQ(s.Write(data.data(), 10), 10);
    EXPECT_EQ(s.Size(), 10);
    EXPECT_EQ(s.Capacity(), 10);
    uint8_t b[4];
    EXPECT_EQ(s.Read(b, 4), 0) << "reading at the end answers 0";
    EXPECT_EQ(s.Seek(-3, soFromEnd), 7);
    EXPECT_EQ(s.Read(b, 4), 3);
    EXPECT_EQ(b[0], data[7]);
    EXPECT_EQ(s.Seek(-1, soFromCurrent), 9);
    EXPECT_EQ(s.Write(data.data(), 2), 2);
    EXPECT_EQ(s.Size(), 11);
    EXPECT_EQ(s.Capacity(), 22) << "growing past the capacity doubles the new size";
    s.SetPosition(-4);
    EXPECT_EQ(s.Read(b, 1), 0) << "a position before the start reads nothing";
    EXPECT_EQ(s.Write(b, 1), 0);
    s.SetPosition(11);
    s.SetSize(4);
    EXPECT_EQ(s.Position(), 4) << "a position beyond the new size moves to it";
    s.SetSize(0);
    EXPECT_EQ(s.Memory(), nullptr);
    EXPECT_EQ(s.Capacity(), 0);
}

TEST(EngineMemoryStream, BytesThatJoinTheContentAreZero) {
    TVDBMemoryStream s;
    auto data = Bytes(8);
    s.Write(data.data(), 8);
    s.SetSize(2);
    s.SetSize(8);  // within the capacity: the old bytes 2..7 must not come back
    EXPECT_EQ(std::vector<uint8_t>(s.Memory() + 2, s.Memory() + 8), std::vector<uint8_t>(6, 0));
    s.SetPosition(20);
    s.Write(data.data(), 1);  // a write beyond the end fills the gap with zeros
    EXPECT_EQ(std::vector<uint8_t>(s.Memory() + 8, s.Memory() + 20), std::vector<uint8_t>(12, 0));
}

TEST(EngineMemoryStream, TakesOverABufferOfTheManager) {
    void* buffer = MemoryManager.GetMem(6);
    std::memcpy(buffer, "abcdef", 6);
    TVDBMemoryStream s(buffer);
    EXPECT_EQ(s.Size(), 6);
    EXPECT_EQ(Content(s), std::vector<uint8_t>({'a', 'b', 'c', 'd', 'e', 'f'}));
    TVDBMemoryStream reserved(nullptr, 50);
    EXPECT_EQ(reserved.Size(), 0);
    EXPECT_EQ(reserved.Capacity(), 50);
}

TEST(EngineStreamCopy, SaveToStreamCopiesInBlocksReportsProgressAndRestoresPositions) {
    TVDBMemoryStream source, destination;
    auto data = Bytes(10);
    source.Write(data.data(), 10);
    source.SetPosition(3);
    destination.Write("xy", 2);
    source.BlockSize = 4;
    std::vector<double> progress;
    source.OnProgress = [&](TVDBStream&, double p) { progress.push_back(p); };
    source.SaveToStream(destination);
    EXPECT_EQ(progress, std::vector<double>({0, 40, 80, 100, 100}));
    EXPECT_EQ(source.Position(), 3);
    EXPECT_EQ(destination.Position(), 2);
    auto copied = Content(destination);
    EXPECT_EQ(std::vector<uint8_t>(copied.begin() + 2, copied.end()), data);

    TVDBMemoryStream empty, target;
    progress.clear();
    empty.OnProgress = [&](TVDBStream&, double p) { progress.push_back(p); };
    empty.SaveToStream(target);
    EXPECT_EQ(progress, std::vector<double>({0, 100}));
    EXPECT_EQ(target.Size(), 0);
}

TEST(EngineStreamCopy, LoadFromStreamWithPositionReplacesTheContent) {
    TVDBMemoryStream source, target;
    auto data = Bytes(20);
    source.Write(data.data(), 20);
    target.Write("old content", 11);
    target.BlockSize = 3;
    target.LoadFromStreamWithPosition(source, 5, 8);
    EXPECT_EQ(Content(target), std::vector<uint8_t>(data.begin() + 5, data.begin() + 13));
    target.LoadFromStream(source);
    EXPECT_EQ(Content(target), data);
}

TEST_F(StreamFiles, FileStreamCreatesOpensAndSizes) {
    std::string name = Path("data.bin");
    {
        TVDBFileStream file(name, fmCreate);
        auto data = Bytes(100);
        EXPECT_EQ(file.Write(data.data(), 100), 100);
        file.SetPosition(80);
        file.SetSize(50);
        EXPECT_EQ(file.Position(), 50);
        EXPECT_EQ(file.Size(), 50);
    }
    EXPECT_EQ(fs::file_size(name), 50u);
    TVDBFileStream reader(name, fmOpenRead | fmShareDenyWrite);
    uint8_t b[60];
    EXPECT_EQ(reader.Read(b, 60), 50);
    EXPECT_EQ(reader.Write(b, 1), 0) << "a read-only handle refuses writes";
    EXPECT_THROW(reader.SetSize(10), std::system_error) << "the system's refusal to cut the file is raised";
    EXPECT_EQ(fs::file_size(name), 50u);
}

TEST_F(StreamFiles, SharingBitsOfTheModeKeepOtherOpenersOut) {
    std::string name = Path("shared.bin");
    { TVDBFileStream file(name, fmCreate); }
    {
        TVDBFileStream reader(name, fmOpenRead | fmShareDenyWrite);
        TVDBFileStream secondReader(name, fmOpenRead | fmShareDenyNone);
        auto writerRefused = testing::RaisedBy([&] { TVDBFileStream writer(name, fmOpenReadWrite); });
        ASSERT_TRUE(writerRefused);
        EXPECT_EQ(writerRefused->code, 10105);
    }
    {
        TVDBFileStream only(name, fmOpenReadWrite | fmShareExclusive);
        auto readerRefused = testing::RaisedBy([&] { TVDBFileStream reader(name, fmOpenRead); });
        ASSERT_TRUE(readerRefused);
        EXPECT_EQ(readerRefused->code, 10105);
    }
    TVDBFileStream writer(name, fmOpenReadWrite);
    EXPECT_EQ(writer.Write("abc", 3), 3);
}

TEST_F(StreamFiles, TemporaryFileStreamIsDeletedWhenClosed) {
    std::string name = GetTempFileName();
    EXPECT_NE(fs::path(name).filename().string().rfind("VDB", 0), std::string::npos);
    EXPECT_TRUE(fs::exists(name));
    {
        TVDBFileStream file(name, fmCreate, true);
        file.Write("x", 1);
    }
    EXPECT_FALSE(fs::exists(name));
}

TEST_F(StreamFiles, SaveToFileAndLoadFromFileRoundTrip) {
    TVDBMemoryStream s;
    auto data = Bytes(300000);
    s.Write(data.data(), static_cast<int64_t>(data.size()));
    s.SaveToFile(Path("copy.bin"));
    TVDBMemoryStream back;
    back.LoadFromFile(Path("copy.bin"));
    EXPECT_EQ(Content(back), data);
}

TEST(EngineTemporaryStream, MovesToAFileOnlyPastItsLimit) {
    auto data = Bytes(1048576);
    std::string fileName;
    {
        TVDBTemporaryStream s;
        EXPECT_EQ(s.Write(data.data(), 1048576), 1048576);
        EXPECT_TRUE(s.InMemory());
        s.SetPosition(100);
        EXPECT_EQ(s.Write("\x01", 1), 1);
        EXPECT_FALSE(s.InMemory()) << "size + count is measured, even for an overwrite";
        EXPECT_EQ(s.Position(), 101) << "the file takes over the position";
        s.Seek(0, soFromEnd);
        EXPECT_EQ(s.Write("\x02", 1), 1);
        EXPECT_FALSE(s.InMemory());
        fileName = s.TemporaryFileName();
        EXPECT_TRUE(fs::exists(fileName));
        EXPECT_EQ(s.Size(), 1048577);
        auto content = Content(s);
        data[100] = 1;
        data.push_back(2);
        EXPECT_EQ(content, data);
    }
    EXPECT_FALSE(fs::exists(fileName));

    TVDBTemporaryStream memoryOnly(true);
    memoryOnly.Write(data.data(), static_cast<int64_t>(data.size()));
    memoryOnly.Write(data.data(), 10);
    EXPECT_TRUE(memoryOnly.InMemory());
    EXPECT_EQ(memoryOnly.Size(), static_cast<int64_t>(data.size()) + 10);
}

TEST(EngineStreamChecks, TransfersThatAreShortRaiseTheCallersCode) {
    TVDBMemoryStream four;
    four.Write("abcd", 4);
    four.SetPosition(2);
    uint8_t buffer[8];
    ExpectErrors({
        {"short read", [&] { LoadDataFromStream(buffer, 5, four, 10401); }, 10401,
         "Cannot read from stream. Position = 2, Stream size = 4, Block size = 5, Bytes Read = 2 - Native error: "
         "10401"},
    });
    four.SetPosition(0);
    LoadDataFromStream(buffer, 4, four, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abcd");
    SetStreamPosition(four, 1, 3);
    EXPECT_EQ(four.Position(), 3);
}

TEST_F(StreamFiles, ErrorsOfTheStreams) {
    std::string missing = Path("missing.bin");
    std::string existing = Path("existing.bin");
    std::ofstream(existing) << "0123456789";
    ExpectErrors({
        {"create in a missing folder", [&] { TVDBFileStream f(Path("no/such.bin"), fmCreate); }, 10104,
         "Cannot create file. FileName = " + Path("no/such.bin") + " - Native error: 10104"},
        {"open a missing file", [&] { TVDBFileStream f(missing, fmOpenRead | fmShareDenyWrite); }, 10105,
         "Cannot open file. FileName = " + missing + ", Mode = 32 - Native error: 10105"},
        {"save with block size 0",
         [] {
             TVDBMemoryStream a, b;
             a.BlockSize = 0;
             a.SaveToStream(b);
         },
         10418, "Stream block size = 0 is not allowed - Native error: 10418"},
        {"load with block size 0",
         [] {
             TVDBMemoryStream a, b;
             a.BlockSize = 0;
             a.LoadFromStream(b);
         },
         10419, "Stream block size = 0 is not allowed - Native error: 10419"},
        {"save reads short",
         [&] {
             TVDBFileStream w(existing, fmOpenWrite);
             TVDBMemoryStream d;
             w.SaveToStream(d);
         },
         10146,
         "Cannot read from stream. Position = 0, Stream size = 10, Block size = 10, Bytes Read = 0 - Native error: "
         "10146"},
        {"save writes short",
         [&] {
             TVDBMemoryStream s;
             s.Write("abc", 3);
             TVDBFileStream r(existing, fmOpenRead);
             s.SaveToStream(r);
         },
         10147,
         "Cannot write to stream. Position = 0, Stream size = 10, Block size = 3, Bytes Write = 0 - Native error: "
         "10147"},
        {"load past the source",
         [] {
             TVDBMemoryStream s, t;
             s.Write("abc", 3);
             t.LoadFromStreamWithPosition(s, 1, 5);
         },
         10148,
         "Cannot read from stream. Position = 1, Stream size = 3, Block size = 5, Bytes Read = 2 - Native error: "
         "10148"},
        {"load writes short",
         [] {
             TVDBMemoryStream s;
             s.Write("abcdef", 6);
             ShortWriteStream t;
             t.LoadFromStream(s);
         },
         10149,
         "Cannot write to stream. Position = 0, Stream size = 4, Block size = 6, Bytes Write = 4 - Native error: "
         "10149"},
        {"checked write",
         [&] {
             TVDBFileStream r(existing, fmOpenRead);
             SaveDataToStream("ab", 2, r, 10398);
         },
         10398,
         "Cannot write to stream. Position = 0, Stream size = 10, Block size = 2, Bytes Write = 0 - Native error: "
         "10398"},
        {"checked position",
         [&] {
             TVDBFileStream r(existing, fmOpenRead);
             SetStreamPosition(r, 10103, -5);
         },
         10103, "Cannot set stream position to -5. Position = 0, Size = 10 - Native error: 10103"},
    });
}

}  // namespace streams_cases
}  // namespace
}  // namespace vyn
