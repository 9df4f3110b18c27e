// Opens mutated database files along the converter's read road (header, directory, table list,
// a table's file) and, in a writable open, adds a table: every damage must end in the engine's
// own error, never in a crash, a hang or a read outside a buffer. The tables read keep their
// files compressed, once per algorithm, so damaged blocks and damaged size promises reach the
// decoders.
#include <gtest/gtest.h>
#include <random>

#include "../storage_test_support.h"
#include "vyn/engine/compressors.h"
#include "vyn/engine/disk_page_manager.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/internal_file.h"
#include "vyn/engine/system_directory.h"

namespace vyn {
namespace {

using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

constexpr int kPageSize = 1024;

// Creates the sample database; answers the first pages of the compressed table files.
std::vector<std::int32_t> CreateSample(const std::string& path, std::uint8_t algorithm, platform::RetryClock& clock,
                                       platform::RandomSource& random) {
    TVDBDiskPageManager manager(clock, random, 100ull << 20);
    manager.CreateAndOpenDatabase(path, {}, kPageSize, 4);
    TVDBSystemDirectory directory(manager);
    directory.CreateDirectory();
    TVDBPage* sessions = manager.AddPage(kSystemSession, ptActiveSessionList);
    directory.CreateFile(dbftActiveSessionsList, sessions->PageNo);
    manager.PutPage(sessions);
    TVDBTableListFile list(manager);
    std::int32_t listPage = list.CreateFile();
    directory.CreateFile(dbftTablesList, listPage);
    directory.SaveDirectory();
    list.OpenFile(listPage);
    std::vector<std::int32_t> compressedPages;
    for (int t = 0; t < 5; ++t) {
        TVDBInternalDBTransactedAccessFile metadata(manager, ptTableMetaData);
        metadata.CreateFile(kSystemSession);
        std::vector<std::uint8_t> content(1500 + t * 700);
        for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(i * t / 7);
        // Tables 1 and 3, the ones the read road opens, keep their files compressed; mode 1 keeps
        // the PPM model small.
        const bool compressed = t == 1 || t == 3;
        metadata.WriteFile(kSystemSession, content.data(), static_cast<std::int32_t>(content.size()),
                           compressed ? algorithm : 0, 1);
        if (compressed) compressedPages.push_back(metadata.FirstPage());
        list.AddTable(t + 1, "table" + std::to_string(t), metadata.FirstPage(), -1, -1);
    }
    list.Save();
    manager.ApplyChanges(kSystemSession);
    return compressedPages;
}

// The read road of opening a table, then (when writable) a change committed through the maps.
void OpenAndUse(const std::string& path, bool readOnly, platform::RetryClock& clock, platform::RandomSource& random) {
    TVDBDiskPageManager manager(clock, random, 100ull << 20);
    bool repair = false, multiUser = false;
    manager.OpenDatabase(path, {}, readOnly, repair, false, multiUser);
    TVDBSystemDirectory directory(manager);
    directory.LoadDirectory();
    TVDBTableListFile list(manager);
    list.OpenFile(directory.GetFileFirstPageNo(dbftTablesList));
    list.Load();
    std::int32_t id = 0, metadataPage = 0, mostUpdated = 0, locks = 0;
    list.OpenTable(readOnly ? "TABLE3" : "Table1", id, metadataPage, mostUpdated, locks);
    TVDBInternalDBTransactedAccessFile metadata(manager, ptTableMetaData);
    metadata.OpenFile(metadataPage);
    metadata.ReadWhole(kSystemSession);
    if (readOnly) return;
    list.AddTable(manager.GetNextObjectID(), "added", -1, -1, -1);
    list.Save();
    list.RemoveTable("table2");
    manager.ApplyChanges(kSystemSession);
    TVDBInternalDBTransactedAccessFile gone(manager, ptTableMetaData);
    gone.DeleteFile(kSystemSession, metadataPage);
    manager.ApplyChanges(kSystemSession);
}

class DatabaseOpenFuzz : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(DatabaseOpenFuzz, MutatedFilesGiveEngineErrorsOnly) {
    ScratchFolder folder;
    testing::CountingClock clock;
    platform::RandomSource random(3);
    const std::string original = folder.File("sample.db");
    const std::string mutated = folder.File("mutated.db");
    const std::vector<std::int32_t> compressedPages = CreateSample(original, GetParam(), clock, random);
    const std::vector<std::uint8_t> good = ReadWholeFile(original);
    OpenAndUse(original, false, clock, random);  // the undamaged file passes the whole road

    std::mt19937 rng(20261213 + GetParam());
    // A fixed number of runs, not a time budget: the same files are tried on a busy machine.
    constexpr int kRuns = 250;
    int engineErrors = 0;
    int decompressionErrors = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<std::uint8_t> bytes = good;
        int damage = 1 + static_cast<int>(rng() % 6);
        for (int d = 0; d < damage; ++d) {
            // Most hits land where structure lives: the start, page frames and file headers.
            std::size_t at;
            switch (rng() % 5) {
                case 0:
                    at = rng() % 380;
                    break;
                case 1:
                    at = 380 + (rng() % 12) * kPageSize + rng() % 40;
                    break;
                case 2:
                    at = 380 + (rng() % 12) * kPageSize + 40 + rng() % 16;
                    break;
                case 3:  // the size promise, algorithm or compressed bytes of a table file
                    at = 380 + static_cast<std::size_t>(compressedPages[rng() % 2]) * kPageSize + 41 + rng() % 120;
                    break;
                default:
                    at = rng() % bytes.size();
                    break;
            }
            if (at < bytes.size()) bytes[at] = static_cast<std::uint8_t>(rng());
        }
        if (rng() % 10 == 0) bytes.resize(rng() % bytes.size());
        WriteWholeFile(mutated, bytes);
        try {
            OpenAndUse(mutated, rng() % 2 == 0, clock, random);
        } catch (const EVDBException& e) {
            ++engineErrors;
            if (e.ErrorCode() == 20189) ++decompressionErrors;
        } catch (const std::exception& e) {
            FAIL() << "run " << run << ": not an engine error: " << e.what();
        }
    }
    EXPECT_GT(engineErrors, 0);
    EXPECT_GT(decompressionErrors, 0) << "damaged blocks reached the decoder";
}

INSTANTIATE_TEST_SUITE_P(CompressedTables, DatabaseOpenFuzz, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<std::uint8_t>& info) {
                             return std::string(VDBCompressionAlgorithmNames[info.param]);
                         });

}  // namespace
}  // namespace vyn
