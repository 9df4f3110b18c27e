// The conversion end to end: a book table written with the engine, read through the database
// components and written as the binary book, compared byte for byte with what the rows say.
#include "vyn/app/book_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/random_source.h"
#include "vyn/components/session.h"
#include "vyn/vyn_book_file.h"

namespace vyn {
namespace {

using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::VynRow;
using testing::WriteVynBook;

class RecordingView : public ConversionView {
public:
    void SetCaption(const std::string& gbk) override { captions.push_back(gbk); }
    void SetProgressPosition(int position) override { progress.push_back("position " + std::to_string(position)); }
    void SetProgressMax(int maximum) override { progress.push_back("max " + std::to_string(maximum)); }
    void SetProgressMin(int minimum) override { progress.push_back("min " + std::to_string(minimum)); }
    void StepProgressBy(int delta) override { progress.push_back("step " + std::to_string(delta)); }
    void ProcessMessages() override { ++pumps; }

    std::vector<std::string> captions;
    std::vector<std::string> progress;
    int pumps = 0;
};

void PutLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The file the rows make, written out here from the record layout: key, move, flags, total,
// win, lost, score; nulls count as 0. Keys are well-formed hexadecimal.
std::vector<uint8_t> ExpectedBook(std::vector<VynRow> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const VynRow& a, const VynRow& b) { return *a.pkey < *b.pkey; });
    std::vector<uint8_t> bytes;
    for (const VynRow& row : rows) {
        auto value = [&](int i) { return static_cast<int64_t>(row.values[static_cast<size_t>(i)].value_or(0)); };
        const int64_t move = value(0), score = value(1), win = value(2), draw = value(3), lost = value(4);
        const int64_t enable = value(5), flag = value(6);
        PutLittleEndian(bytes, std::stoull(*row.pkey, nullptr, 16), 8);
        PutLittleEndian(bytes, static_cast<uint64_t>(move), 2);
        PutLittleEndian(bytes, static_cast<uint64_t>((flag & 0x7FFF) * 2 + (enable == 0 ? 1 : 0)), 2);
        PutLittleEndian(bytes, static_cast<uint64_t>(win + draw + lost), 4);
        PutLittleEndian(bytes, static_cast<uint64_t>(win), 4);
        PutLittleEndian(bytes, static_cast<uint64_t>(lost), 4);
        PutLittleEndian(bytes, static_cast<uint64_t>(score), 4);
    }
    return bytes;
}

std::vector<VynRow> RandomBook(int count, uint64_t seed) {
    platform::RandomSource random(seed);
    std::vector<VynRow> rows;
    const char* digits = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        std::string key;
        // Few distinct keys, so equal keys (several moves of one position) are common.
        for (int d = 0; d < 16; ++d) key += digits[d < 13 ? random.between(0, 15) % 2 : random.between(0, 15)];
        VynRow row{key, {}};
        for (auto& v : row.values) v = static_cast<int32_t>(random.between(0, 200000)) - 100000;
        row.values[5] = random.between(0, 2);  // enable
        rows.push_back(row);
    }
    return rows;
}

class BookConversion : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string source = folder.File("gorse.vyn");
    std::string target = folder.File("gorse.bin");
    RecordingView view;
};

TEST_F(BookConversion, WritesEveryRowInKeyOrderAndReportsProgress) {
    const std::vector<VynRow> rows = RandomBook(1234, 3);
    WriteVynBook(source, rows);
    {
        BookConverter converter;
        converter.Convert(source, target, view);
        EXPECT_FALSE(converter.Table().Active());
        EXPECT_FALSE(converter.Database().GetConnected());
    }
    const std::vector<uint8_t> written = ReadWholeFile(target);
    ASSERT_EQ(written.size(), 34552u);
    // Equal keys keep the index's order, which is no order the rows were given in: compare the
    // records as a multiset per key, and the keys' order exactly.
    const std::vector<uint8_t> expected = ExpectedBook(rows);
    std::vector<std::vector<uint8_t>> got, want;
    for (size_t at = 0; at < written.size(); at += 28) {
        got.emplace_back(written.begin() + static_cast<long>(at), written.begin() + static_cast<long>(at + 28));
        want.emplace_back(expected.begin() + static_cast<long>(at), expected.begin() + static_cast<long>(at + 28));
    }
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(std::equal(got[i].begin(), got[i].begin() + 8, want[i].begin())) << "key order at record " << i;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);

    EXPECT_EQ(view.captions, (std::vector<std::string>{captions::kConverting, captions::kFinished}));
    EXPECT_EQ(view.progress,
              (std::vector<std::string>{"position 0", "max 1234", "min 0", "step 500", "step 500", "position 1234"}));
    EXPECT_EQ(view.pumps, 2);
}

TEST_F(BookConversion, NullValuesAndOddKeysAreWrittenAsTheyRead) {
    std::vector<VynRow> rows(3);
    rows[0] = {std::nullopt, {1, 2, 3, 4, 5, 6, 7}};  // a null key reads as the empty text
    rows[1] = {"ab", {}};                             // every integer null: zeros, enable 0
    rows[2] = {"FF", {70000, -5, 10, 5, 3, 1, 0x8001}};
    WriteVynBook(source, rows);
    {
        BookConverter converter;
        converter.Convert(source, target, view);
    }
    std::vector<uint8_t> expected;
    auto record = [&](uint64_t key, uint16_t move, uint16_t flags, int32_t total, int32_t win, int32_t lost,
                      int32_t score) {
        PutLittleEndian(expected, key, 8);
        PutLittleEndian(expected, move, 2);
        PutLittleEndian(expected, flags, 2);
        for (int32_t v : {total, win, lost, score}) PutLittleEndian(expected, static_cast<uint32_t>(v), 4);
    };
    // The index orders text by the locale's rules, letters before their case: "ab" before "FF".
    record(0xFFFFFFFFFFFFFFD0ull, 1, 7 * 2, 3 + 4 + 5, 3, 5, 2);
    record(715, 0, 1, 0, 0, 0, 0);
    record(0xFFull, 4464, 0x0002, 18, 10, 3, -5);
    EXPECT_EQ(ReadWholeFile(target), expected);
}

TEST_F(BookConversion, AnEmptyTableGivesAnEmptyFile) {
    WriteVynBook(source, {});
    BookConverter converter;
    converter.Convert(source, target, view);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
    EXPECT_EQ(view.progress, (std::vector<std::string>{"position 0", "max 0", "min 0", "position 0"}));
    EXPECT_EQ(view.captions.back(), captions::kFinished);
}

// A source that does not open leaves the book already at the target as it was.
TEST_F(BookConversion, AMissingSourceKeepsTheOlderTargetAndGivesTheDatabasesError) {
    WriteVynBook(source, RandomBook(3, 1));
    {
        std::FILE* stale = std::fopen(target.c_str(), "wb");
        std::fputs("an older book", stale);
        std::fclose(stale);
    }
    const std::string missing = folder.File("missing.vyn");
    BookConverter converter;
    try {
        converter.Convert(missing, target, view);
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_EQ(ErrorBoxText(error.what()), "VDBDatabase1: Database file '" + missing + "' does not exist.");
    }
    const std::vector<uint8_t> kept = ReadWholeFile(target);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "an older book");
    EXPECT_EQ(view.captions, std::vector<std::string>{captions::kConverting});
    // The next conversion closes what the failure left and works.
    RecordingView next;
    converter.Convert(source, target, next);
    EXPECT_EQ(std::filesystem::file_size(target), 3u * 28);
    EXPECT_EQ(next.captions.back(), captions::kFinished);
}

// A full disk must not end in "finished" over a cut book; the error is the program's own text.
TEST_F(BookConversion, ATargetThatCannotTakeTheBookRaisesTheWriteError) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // A large book fails while its rows are written, a one-row book when the file is closed.
    for (const int rows : {600, 1}) {
        SCOPED_TRACE(rows);
        const std::string book = folder.File("rows" + std::to_string(rows) + ".vyn");
        WriteVynBook(book, RandomBook(rows, 4));
        RecordingView failing;
        BookConverter converter;
        try {
            converter.Convert(book, "/dev/full", failing);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), std::string(kWriteError) + " '/dev/full'");
        }
        EXPECT_EQ(failing.captions, std::vector<std::string>{captions::kConverting});
    }
}

TEST_F(BookConversion, ABookWithoutItsTableOrIndexRaisesTheEnginesError) {
    struct Case {
        testing::VynTableShape shape;
        const char* message;
    };
    for (const Case& c : {Case{{"book", {{"idx_open", {"pkey"}}}}, "30396"},
                          Case{{"vyn", {{"idx_move", {"move"}}}}, "No index for fields 'pkey'"}}) {
        std::filesystem::remove(source);
        WriteVynBook(source, RandomBook(2, 9), c.shape);
        BookConverter converter;
        try {
            converter.Convert(source, target, view);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        EXPECT_FALSE(converter.Table().Active());
        // The failed open gave its database reference back.
        EXPECT_EQ(converter.Database().GetRefCount(), 0);
    }
}

TEST_F(BookConversion, AnEncryptedOrDamagedBookGivesAClearErrorAndTheNextOneConverts) {
    WriteVynBook(source, RandomBook(20, 6));
    const std::vector<uint8_t> good = ReadWholeFile(source);
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        std::string message;
    };
    const std::vector<Case> cases = {
        // The cipher of encrypted books is not known here.
        {"encrypted", [](auto& b) { b[43] = 0xFF; },
         "it is encrypted, and encrypted databases are not supported - Native error: 10463"},
        {"not a database", [](auto& b) { std::memcpy(b.data(), "SQLite format 3", 16); }, "Native error: 10470"},
        {"cut short", [](auto& b) { b.resize(40); }, "Native error: 10464"},
    };
    BookConverter converter;
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        testing::WriteWholeFile(source, bytes);
        RecordingView seen;
        try {
            converter.Convert(source, target, seen);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
        EXPECT_EQ(seen.captions, std::vector<std::string>{captions::kConverting}) << c.name;
        EXPECT_EQ(std::filesystem::file_size(target), 0u) << c.name;
        EXPECT_EQ(ReadWholeFile(source), bytes) << c.name << ": the source is left as it was";
    }
    testing::WriteWholeFile(source, good);
    converter.Convert(source, target, view);
    EXPECT_EQ(std::filesystem::file_size(target), 20u * 28);
}

TEST_F(BookConversion, TheIndexOnPkeyMayCarryMoreColumns) {
    std::vector<VynRow> rows = RandomBook(40, 4);
    WriteVynBook(source, rows, {"vyn", {{"idx_move", {"move"}}, {"idx_open", {"pkey", "move"}}}});
    BookConverter converter;
    converter.Convert(source, target, view);
    const std::vector<uint8_t> written = ReadWholeFile(target);
    ASSERT_EQ(written.size(), 40u * 28);
    const std::vector<uint8_t> expected = ExpectedBook(rows);
    for (size_t at = 0; at < written.size(); at += 28)
        EXPECT_TRUE(std::equal(written.begin() + static_cast<long>(at), written.begin() + static_cast<long>(at + 8),
                               expected.begin() + static_cast<long>(at)));
}

TEST_F(BookConversion, ATargetThatCannotBeMadeTouchesNothingElse) {
    WriteVynBook(source, RandomBook(5, 2));
    const std::vector<uint8_t> book = ReadWholeFile(source);
    for (const std::string& bad : {std::string(), folder.File("no/such/folder/x.bin"), source}) {
        RecordingView seen;
        BookConverter converter;
        converter.Convert(source, bad, seen);
        EXPECT_EQ(seen.captions, std::vector<std::string>{captions::kOpenError}) << bad;
        EXPECT_TRUE(seen.progress.empty());
        EXPECT_FALSE(converter.Database().GetConnected());
    }
    // The target naming the source does not empty the book.
    EXPECT_EQ(ReadWholeFile(source), book);
}

TEST(BookConverterForm, FileNamesAndErrorTexts) {
    struct Case {
        const char* source;
        const char* target;
        const char* folder;
    };
    for (const Case& c :
         {Case{"/books/main.vyn", "/books/main.bin", "/books/"}, Case{"/my.books/book", "/my.bin", "/my.books/"},
          Case{"/books/book.", "gorse.bin", "/books/"}, Case{"gorse.vyn", "gorse.bin", ""},
          Case{"main.", "gorse.bin", ""}, Case{"/", "gorse.bin", ""}}) {
        EXPECT_EQ(TargetFileFor(c.source, "gorse.bin"), c.target) << c.source;
        EXPECT_EQ(SourceFolderOf(c.source), c.folder) << c.source;
    }
    EXPECT_EQ(ErrorBoxText("Record is locked"), "Record is locked.");
    for (const char* asIs : {"", "Ends in a stop.", "Ends in a quote'", "Closed)", "Loud!"})
        EXPECT_EQ(ErrorBoxText(asIs), asIs);
}

}  // namespace
}  // namespace vyn
