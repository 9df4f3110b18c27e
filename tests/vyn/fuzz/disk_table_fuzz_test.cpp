// Opens a database file holding the book table after damaging one page at a time (each page type
// in turn) or cutting the file at every page boundary, then walks the table in key order and in
// page order and changes a few rows: each run ends in the engine's own error or a clean result,
// never in a crash, a read outside a buffer or an endless walk.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "../book_table.h"
#include "../storage_test_support.h"
#include "platform/random_source.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/page_frame.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace vyn {
namespace {

using testing::DescribeBook;
using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::WriteWholeFile;

constexpr int kPageSize = 512;
constexpr int64_t kFirstPage = 380;  // the header and the cipher header come first
constexpr int kRows = 300;

// Opens the file and uses the book table the way the converter and a writer would. Steps are
// bounded so that a walk that never ends fails the test instead of hanging it.
class TableRoad {
public:
    TableRoad(platform::RetryClock& clock, platform::RandomSource& random) : clock_(clock), random_(random) {}

    void Create(const std::string& path) {
        TVDBDiskDatabaseData creator(path, clock_, random_);
        creator.MaxConnections = 2;
        creator.PageSize = kPageSize;
        creator.CreateDatabase();
        Connect(path, false);
        TVDBFieldDefs fields;
        TVDBIndexDefs indexes;
        DescribeBook(fields, indexes);
        table_->CreateTable(cursor_, fields, indexes, TVDBConstraintDefs{});
        Open();
        platform::RandomSource keys(8);
        for (int i = 0; i < kRows; ++i) Insert("b" + std::to_string(keys.between(0, 199)), i);
    }
    void Connect(const std::string& path, bool readOnly) {
        database_ = std::make_unique<TVDBDiskDatabaseData>(path, clock_, random_);
        session_.ReadOnly = readOnly;
        database_->ConnectSession(session_);
        cursor_.Session = &session_;
        cursor_.TableName = "book";
        table_ = static_cast<TVDBDiskTableData*>(&database_->FindOrCreateTableData(cursor_));
    }
    void Open() {
        cursor_.IndexName = "idx_pkey";
        table_->OpenTable(cursor_);
    }
    void Insert(const std::string& key, int32_t score) {
        testing::SetBookRow(table_->FieldManager()->FieldDefs(), cursor_.CurrentRecord, {key, score});
        table_->InsertRecord(cursor_);
    }
    // Answers the number of rows walked.
    int Walk(int32_t indexId, bool forward) {
        cursor_.IndexId = indexId;
        cursor_.IsBOF = forward;
        cursor_.IsEOF = !forward;
        int rows = 0;
        while (table_->GetRecordBuffer(cursor_, forward ? grmNext : grmPrior) == grrOK) {
            if (++rows > 4 * kRows) {
                ADD_FAILURE() << "a walk that does not end";
                break;
            }
        }
        return rows;
    }
    void Use(bool readOnly) {
        Open();
        const int32_t index = cursor_.IndexId;
        Walk(index, true);
        Walk(index, false);
        Walk(-1, true);
        table_->InternalGetRecordCount(cursor_);
        if (readOnly) return;
        Insert("added", 1);
        cursor_.IndexId = index;
        cursor_.OldRecordBuffer = cursor_.CurrentRecord;
        std::memset(cursor_.CurrentRecord.data() + table_->FieldManager()->FieldDefs().GetDef(0).MemoryOffset, 'c', 4);
        table_->UpdateRecord(cursor_);
        table_->DeleteRecord(cursor_);
        table_->SetRecNo(cursor_, 5);
        table_->GetRecNo(cursor_);
        bool created = false;
        cursor_.SetIndexName(table_->FindOrCreateIndex(cursor_, {"score"}, created, {""}, {""}));
        Walk(cursor_.IndexId, true);
    }
    void Close() {
        if (table_) {
            table_->CloseTable(cursor_);
            database_->FreeIfNoCursorsConnected(*table_);
            table_ = nullptr;
        }
        if (database_) database_->DisconnectSession(session_);
        database_.reset();
    }

private:
    platform::RetryClock& clock_;
    platform::RandomSource& random_;
    std::unique_ptr<TVDBDiskDatabaseData> database_;
    TVDBBaseSession session_;
    TVDBCursor cursor_;
    TVDBDiskTableData* table_ = nullptr;
};

class DiskTableFuzz : public ::testing::Test {
protected:
    // One run on a damaged copy; false when it ended in an engine error.
    bool Run(const std::vector<uint8_t>& bytes, bool readOnly, const std::string& what) {
        WriteWholeFile(mutated_, bytes);
        TableRoad road(clock_, random_);
        try {
            road.Connect(mutated_, readOnly);
            road.Use(readOnly);
            road.Close();
            return true;
        } catch (const EVDBException&) {
            return false;
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << ": not an engine error: " << e.what();
            return false;
        }
    }

    ScratchFolder folder_;
    std::string original_ = folder_.File("book.vdb");
    std::string mutated_ = folder_.File("damaged.vdb");
    testing::CountingClock clock_;
    platform::RandomSource random_{4};
};

TEST_F(DiskTableFuzz, EveryPageTypeDamagedInTurnGivesEngineErrorsOnly) {
    {
        TableRoad road(clock_, random_);
        road.Create(original_);
        road.Close();
    }
    const std::vector<uint8_t> good = ReadWholeFile(original_);
    ASSERT_TRUE(Run(good, false, "undamaged"));
    const int64_t pages = (static_cast<int64_t>(good.size()) - kFirstPage) / kPageSize;
    std::set<uint16_t> typesHit;
    int engineErrors = 0;
    platform::RandomSource damage(99);
    for (int64_t page = 0; page < pages; ++page) {
        const size_t start = static_cast<size_t>(kFirstPage + page * kPageSize);
        uint16_t type;
        std::memcpy(&type, &good[start + 8], 2);
        typesHit.insert(type);
        for (int pattern = 0; pattern < 4; ++pattern) {
            std::vector<uint8_t> bytes = good;
            switch (pattern) {
                case 0:  // the frame: state, type, next page
                    for (int i = 0; i < 6; ++i) bytes[start + static_cast<size_t>(damage.between(0, 39))] ^= 0xFF;
                    break;
                case 1:  // the head of the page's content (tree header, file header, record slots)
                    for (int i = 0; i < 6; ++i)
                        bytes[start + 40 + static_cast<size_t>(damage.between(0, 23))] =
                            static_cast<uint8_t>(damage.between(0, 255));
                    break;
                case 2:  // the whole content set to one byte
                    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(start + 40),
                              bytes.begin() + static_cast<std::ptrdiff_t>(start + kPageSize), 0xFF);
                    break;
                default:  // anywhere in the page
                    for (int i = 0; i < 12; ++i)
                        bytes[start + static_cast<size_t>(damage.between(0, kPageSize - 1))] =
                            static_cast<uint8_t>(damage.between(0, 255));
                    break;
            }
            engineErrors +=
                Run(bytes, pattern % 2 == 0, "page " + std::to_string(page) + " pattern " + std::to_string(pattern))
                    ? 0
                    : 1;
        }
    }
    for (uint16_t type : {ptFileSystemDirectory, ptActiveSessionList, ptTableList, ptTableLocks, ptTableMetaData,
                          ptTableMostUpdated, ptTableRecord, ptTableIndex})
        EXPECT_TRUE(typesHit.count(type)) << "page type " << type << " was not damaged";
    EXPECT_GT(engineErrors, pages);
}

TEST_F(DiskTableFuzz, AFileCutAtEveryPageBoundaryGivesEngineErrorsOnly) {
    {
        TableRoad road(clock_, random_);
        road.Create(original_);
        road.Close();
    }
    const std::vector<uint8_t> good = ReadWholeFile(original_);
    const int64_t pages = (static_cast<int64_t>(good.size()) - kFirstPage) / kPageSize;
    int engineErrors = 0;
    for (int64_t keep = 0; keep < pages; ++keep) {
        std::vector<uint8_t> bytes(good.begin(),
                                   good.begin() + static_cast<std::ptrdiff_t>(kFirstPage + keep * kPageSize));
        engineErrors += Run(bytes, keep % 2 == 0, "cut after " + std::to_string(keep) + " pages") ? 0 : 1;
    }
    EXPECT_GT(engineErrors, pages / 2);
}

}  // namespace
}  // namespace vyn
