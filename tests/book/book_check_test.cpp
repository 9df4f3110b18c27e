// The check of a book's table and indexes that writes wait for: real book files damaged on
// purpose take no write through the insert command and stay as they were, a sound book takes
// it, and the check runs beside the book lock and the slot's connection, not under them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/program_folder.h"
#include "book/book_check.h"
#include "book/book_file.h"
#include "book/book_slots.h"
#include "book/insert_choices.h"
#include "book_fixture.h"
#include "common/special_files.h"
#include "common/temp_folder.h"
#include "core/chess_game.h"
#include "core/fen.h"
#include "core/notation.h"
#include "platform/sqlite_db.h"

namespace {

namespace fs = std::filesystem;

const std::string kRowsById = "select id,vkey,vmove,vscore,vwin,vdraw,vlost,vvalid from qvvyn not indexed order by id;";

std::string BookFileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBookFileBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The bytes of one page of the book file, by the page's number from 1.
struct BookPage {
    std::size_t offset, size;
};
BookPage BookPageOf(const fs::path& book, const std::string& object) {
    const std::size_t size = std::stoul(RunSqlite3(book, "pragma page_size;"));
    const std::size_t number =
        std::stoul(RunSqlite3(book, "select rootpage from sqlite_master where name='" + object + "';"));
    return {(number - 1) * size, size};
}

// A key of the book as the record format stores an 8-byte integer: big-endian.
std::string StoredKeyAsBytes(const fs::path& book) {
    const std::uint64_t key =
        std::stoull(RunSqlite3(book, "select vkey from qvvyn where vkey > 72057594037927936 limit 1;"));
    std::string bytes;
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(key >> shift));
    return bytes;
}

// The ways a book is damaged here, each on the closed file.
void SwapIndexColumns(const fs::path& book) {
    RunSqlite3(book,
               "PRAGMA writable_schema=ON;"
               "UPDATE sqlite_master SET sql='CREATE INDEX idxkey on qvvyn(vmove)' WHERE name='idxkey';"
               "UPDATE sqlite_master SET sql='CREATE INDEX idxmv on qvvyn(vkey)' WHERE name='idxmv';");
}

// A bit of a key in the key index flipped: the index stays in order and well formed, but leads
// from a key the table does not hold to the row, and finds nothing under the row's own key.
void ChangeAKeyInTheKeyIndex(const fs::path& book) {
    const std::string key = StoredKeyAsBytes(book);
    const BookPage page = BookPageOf(book, "idxkey");
    std::string bytes = BookFileBytes(book);
    const std::size_t at = bytes.find(key, page.offset);
    ASSERT_LT(at + key.size(), page.offset + page.size) << "the key lies in the index's page";
    bytes[at + 7] = static_cast<char>(bytes[at + 7] ^ 0x01);
    WriteBookFileBytes(book, bytes);
}

// The cells of the table's page overwritten: what a torn write leaves.
void GarbleTheTablePage(const fs::path& book) {
    const BookPage page = BookPageOf(book, "qvvyn");
    std::string bytes = BookFileBytes(book);
    for (std::size_t at = page.offset + page.size / 2; at < page.offset + page.size; at += 7)
        bytes[at] = static_cast<char>(0xA5);
    WriteBookFileBytes(book, bytes);
}

struct stat StatOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status;
}

std::int64_t Nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1000000000 + time.tv_nsec; }

// The line of "bookcheck.txt" for the book's file, split at its spaces; empty when none.
std::vector<std::string> KeptLineOf(const fs::path& list, const fs::path& book) {
    const struct stat status = StatOf(book);
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
        if (fields.size() == 6 && fields[0] == std::to_string(status.st_dev) &&
            fields[1] == std::to_string(status.st_ino))
            return fields;
    }
    return {};
}

// The verdict kept for the book's file as it is now: "sound", "damaged", or empty when none is
// kept or it was kept for another version of the file.
std::string KeptVerdict(const fs::path& list, const fs::path& book) {
    const struct stat status = StatOf(book);
    const std::vector<std::string> fields = KeptLineOf(list, book);
    const std::vector<std::string> version = {
        std::to_string(status.st_dev), std::to_string(status.st_ino), std::to_string(status.st_size),
        std::to_string(Nanoseconds(status.st_mtim)), std::to_string(Nanoseconds(status.st_ctim))};
    if (fields.empty() || !std::equal(version.begin(), version.end(), fields.begin())) return "";
    return fields[5];
}

// Changes the verdict kept for the book's file, whichever version it was kept for.
void ForgeKeptVerdict(const fs::path& list, const fs::path& book, const std::string& verdict) {
    std::vector<std::string> fields = KeptLineOf(list, book);
    ASSERT_FALSE(fields.empty()) << "a verdict is kept for the book";
    fields[5] = verdict;
    std::ofstream out(list, std::ios::trunc);
    for (const std::string& field : fields) out << field << (&field == &fields.back() ? "\n" : " ");
}

class BookCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolder(folder.path().string() + "/");
        slots = std::make_unique<std::array<CBookSlot, kBookSlots>>();
        game = std::make_unique<CChessGame>();
        ASSERT_EQ(SetPosition(START_FEN, game.get()), 1);
        game->ComputeKeys();
        for (const char* move : {"h2e2", "h9g7", "h0g2", "i9h9", "i0h0", "b9c7", "b0c2", "c6c5"})
            game->MakeMove(IccsToMove(move));
        game->m_nLastPly = game->m_nPly;
    }
    void TearDown() override {
        slots.reset();
        SetProgramFolder("");
    }
    CBookSlot& Slot() { return (*slots)[0]; }
    // The book with the game's red moves, written through the insert command, the slot closed.
    void MakeBook() {
        ASSERT_TRUE(CreateBookFile(book.string()));
        Slot().Open(book.string());
        ASSERT_TRUE(Insert(0));
        Slot().Close();
    }
    bool Insert(int side) {
        InsertGameChoices choices;
        choices.side = side;
        choices.endPly = game->m_nLastPly - 1;
        return AddGameToBook(*game, *slots, choices);
    }

    std::string KeptVerdict() const { return ::KeptVerdict(keptList, book); }

    TempFolder folder;
    fs::path book = folder / "book.vyn";
    fs::path keptList = folder / "bookcheck.txt";
    std::unique_ptr<std::array<CBookSlot, kBookSlots>> slots;
    std::unique_ptr<CChessGame> game;
};

}  // namespace

TEST_F(BookCheckTest, ADamagedBookTakesNoWriteAndStaysAsItWasASoundOneTakesIt) {
    struct DamageCase {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool sound;
    };
    const std::vector<DamageCase> cases = {
        {"sound", [](const fs::path&) {}, true},
        {"index columns swapped", SwapIndexColumns, false},
        {"a key of the key index changed", ChangeAKeyInTheKeyIndex, false},
        {"the table's page garbled", GarbleTheTablePage, false},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(book);
        MakeBook();
        ASSERT_EQ(KeptVerdict(), "sound") << "kept when the book closed";
        c.damage(book);
        const std::string before = RunSqlite3(book, kRowsById);
        const std::string file = BookFileBytes(book);

        Slot().Open(book.string());
        ASSERT_TRUE(Slot().IsOpen()) << "a damaged book is still read";
        ASSERT_TRUE(Slot().Check());
        EXPECT_EQ(Slot().Check()->Sound(), c.sound) << "checked again, not taken from the kept verdict";
        // The insert command shows its failure message when this is false.
        EXPECT_EQ(Insert(1), c.sound);
        Slot().Close();
        if (c.sound) {
            EXPECT_NE(RunSqlite3(book, kRowsById), before) << "the black moves went in";
            EXPECT_EQ(RunSqlite3(book, "PRAGMA integrity_check;"), "ok\n");
        } else {
            EXPECT_EQ(BookFileBytes(book), file) << "not a byte written";
        }
    }
}

// The check reads through a connection of its own on a thread of its own: it comes to its
// verdict while another thread holds the book lock and reads the book through the slot, as the
// control thread's look-ups do, and the write that waited for it then goes in.
TEST_F(BookCheckTest, TheCheckNeedsNeitherTheBookLockNorTheSlotsConnection) {
    MakeBook();
    std::unique_lock lock(g_csBookMoves);
    Slot().Open(book.string());
    const std::shared_ptr<BookCheck> check = Slot().Check();
    ASSERT_TRUE(check);
    std::future<bool> verdict = std::async(std::launch::async, [&] { return check->Sound(); });
    BookMove rows[kMaxBookRows];
    bool decided = false;
    for (int look = 0; look < 100000 && !decided; ++look) {
        EXPECT_EQ(Slot().QueryMoves(game->m_keyHistory[0], rows), 1);
        decided = verdict.wait_for(std::chrono::milliseconds(look < 100 ? 0 : 1)) == std::future_status::ready;
    }
    ASSERT_TRUE(decided) << "no verdict while the lock was held";
    EXPECT_TRUE(verdict.get());
    lock.unlock();
    EXPECT_TRUE(Insert(1));
    EXPECT_EQ(RunSqlite3(book, "select count(*) from qvvyn;"), "8\n");
}

// A book closed after the check is opened again unchanged: its verdict is the kept one, known at
// once, so its first write waits for no check. That it is the kept one shows when the kept
// verdict is made "damaged" by hand: the same book then takes no write.
TEST_F(BookCheckTest, ABookOpenedAgainUnchangedTakesItsKeptVerdictAtOnce) {
    MakeBook();
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_EQ(KeptVerdict(), "sound");
        Slot().Open(book.string());
        ASSERT_TRUE(Slot().Check());
        EXPECT_EQ(Slot().Check()->Verdict(), std::optional<bool>(true)) << "known as the book opened";
        EXPECT_TRUE(Insert(opening));
        Slot().Close();
        EXPECT_EQ(KeptVerdict(), "sound") << "kept for the version the write left";
        EXPECT_EQ(RunSqlite3(book, "PRAGMA integrity_check;"), "ok\n");
    }
    ForgeKeptVerdict(keptList, book, "damaged");
    const std::string file = BookFileBytes(book);
    Slot().Open(book.string());
    EXPECT_EQ(Slot().Check()->Verdict(), std::optional<bool>(false));
    EXPECT_FALSE(Insert(1));
    Slot().Close();
    EXPECT_EQ(BookFileBytes(book), file);
}

// A book another program changed after its verdict was kept is checked again: a sound change
// takes the write though the kept verdict says "damaged", and a damaged book takes none though
// it says "sound", also when the change still lies in the write-ahead log (the file itself as it
// was) and when the damage was written over the file with its modification time set back.
TEST_F(BookCheckTest, ABookChangedSinceItsVerdictWasKeptIsCheckedAgain) {
    struct ChangeCase {
        const char* name;
        std::function<void(const fs::path&)> change;
        bool sound;
        const char* keptAtTheEnd;
    };
    // A reader of this process keeps the other program from moving its log into the file; when
    // it closes last, the log goes into the file, another version again.
    std::optional<SqliteDb> reader;
    const auto inTheLog = [&reader](const fs::path& file) {
        reader.emplace();
        reader->open(file.string(), /*create=*/false);
        ASSERT_EQ(reader->execScalar("select count(*) from qvvyn;"), 4);
        const struct stat before = StatOf(file);
        SwapIndexColumns(file);
        const struct stat after = StatOf(file);
        ASSERT_EQ(Nanoseconds(after.st_mtim), Nanoseconds(before.st_mtim)) << "the file itself unchanged";
        ASSERT_GT(StatOf(file.string() + "-wal").st_size, 0);
    };
    const auto timesSetBack = [](const fs::path& file) {
        const struct stat before = StatOf(file);
        GarbleTheTablePage(file);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        ASSERT_EQ(StatOf(file).st_size, before.st_size);
    };
    const std::vector<ChangeCase> cases = {
        {"a row changed",
         [](const fs::path& file) { RunSqlite3(file, "update qvvyn set vscore=vscore+1 where id=1;"); }, true, "sound"},
        {"index columns swapped", SwapIndexColumns, false, ""},
        {"index columns swapped, in the log", inTheLog, false, ""},
        {"a page garbled, the time set back", timesSetBack, false, ""},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(book);
        MakeBook();
        ForgeKeptVerdict(keptList, book, c.sound ? "damaged" : "sound");
        c.change(book);
        Slot().Open(book.string());
        ASSERT_TRUE(Slot().Check());
        EXPECT_EQ(Insert(1), c.sound);
        Slot().Close();
        reader.reset();
        EXPECT_EQ(KeptVerdict(), c.keptAtTheEnd) << "a sound verdict kept for the new version, no other";
    }
}

// The list is read as a book opens, at start-up on the window's thread: what stands at its name
// is not trusted. A FIFO, a folder or a device there is passed over, the book checked as if no
// verdict were kept, and left as it is. A list larger than any the program writes is not read,
// though it holds a verdict for the book; a full one of the longest lines is.
TEST_F(BookCheckTest, AVerdictListThatCannotBeOneIsPassedOverAndLeftAsItIs) {
    MakeBook();
    for (const SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(SpecialFileName(kind));
        fs::remove_all(keptList);
        fs::remove(keptList.string() + ".planted");
        if (!PlantSpecialFile(kind, keptList)) continue;
        Slot().Open(book.string());
        ASSERT_TRUE(Slot().Check());
        EXPECT_TRUE(Slot().Check()->Sound());
        EXPECT_TRUE(Insert(1));
        Slot().Close();
        EXPECT_TRUE(SpecialFileStands(kind, keptList));
    }
    fs::remove_all(keptList);
    fs::remove(keptList.string() + ".planted");
    Slot().Open(book.string());
    ASSERT_TRUE(Insert(1));
    Slot().Close();
    ASSERT_EQ(KeptVerdict(), "sound");
    ForgeKeptVerdict(keptList, book, "damaged");
    const std::string damaged = ReadBytes(keptList);

    std::string full;
    for (int entry = 1; entry < 200; ++entry)
        full +=
            "18446744073709551615 18446744073709551615 -9223372036854775808 -9223372036854775808 "
            "-9223372036854775808 damaged\n";
    WriteBytes(keptList, full + damaged);
    Slot().Open(book.string());
    EXPECT_FALSE(Insert(1)) << "the verdict of a full list holds";
    Slot().Close();
    ASSERT_EQ(KeptVerdict(), "damaged") << "the book as it was";

    WriteBytes(keptList, damaged + std::string(1 << 20, '#') + "\n");
    Slot().Open(book.string());
    EXPECT_TRUE(Insert(1)) << "checked afresh";
    Slot().Close();
    EXPECT_EQ(KeptVerdict(), "sound") << "a list of its own written in its place";
}
