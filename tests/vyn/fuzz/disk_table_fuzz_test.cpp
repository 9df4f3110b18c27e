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
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace disk_table_fuzz_cases {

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
    TableRoad(platform::RetryClock& clock, platform::RandomSource& random) : m_clock(clock), m_random(random) {}

    void Create(const std::string& path) {
        TVDBDiskDatabaseData creator(path, m_clock, m_random);
        creator.MaxConnections = 2;
        creator.PageSize = kPageSize;
        creator.CreateDatabase();
        Connect(path, false);
        TVDBFieldDefs fields;
        TVDBIndexDefs indexes;
        DescribeBook(fields, indexes);
        m_table->CreateTable(m_cursor, fields, indexes, TVDBConstraintDefs{});
        Open();
        platform::RandomSource keys(8);
        for (int i = 0; i < kRows; ++i) Insert("b" + std::to_string(keys.between(0, 199)), i);
    }
    void Connect(const std::string& path, bool readOnly) {
        m_database = std::make_unique<TVDBDiskDatabaseData>(path, m_clock, m_random);
        m_session.ReadOnly = readOnly;
        m_database->ConnectSession(m_session);
        m_cursor.Session = &m_session;
        m_cursor.TableName = "book";
        m_table = static_cast<TVDBDiskTableData*>(&m_database->FindOrCreateTableData(m_cursor));
    }
    void Open() {
        m_cursor.IndexName = "idx_pkey";
        m_table->OpenTable(m_cursor);
    }
    void Insert(const std::string& key, int32_t score) {
        testing::SetBookRow(m_table->FieldManager()->FieldDefs(), m_cursor.CurrentRecord, {key, score});
        m_table->InsertRecord(m_cursor);
    }
    // Answers the number of rows walked.
    int Walk(int32_t indexId, bool forward) {
        m_cursor.IndexId = indexId;
        m_cursor.IsBOF = forward;
        m_cursor.IsEOF = !forward;
        int rows = 0;
        while (m_table->GetRecordBuffer(m_cursor, forward ? grmNext : grmPrior) == grrOK) {
            if (++rows > 4 * kRows) {
                ADD_FAILURE() << "a walk that does not end";
                break;
            }
        }
        return rows;
    }
    void Use(bool readOnly) {
        Open();
        const int32_t index = m_cursor.IndexId;
        Walk(index, true);
        Walk(index, false);
        Walk(-1, true);
        m_table->InternalGetRecordCount(m_cursor);
        if (readOnly) return;
        Insert("added", 1);
        m_cursor.IndexId = index;
        m_cursor.OldRecordBuffer = m_cursor.CurrentRecord;
        std::memset(m_cursor.CurrentRecord.data() + m_table->FieldManager()->FieldDefs().GetDef(0).MemoryOffset, 'c',
                    4);
        m_table->UpdateRecord(m_cursor);
        m_table->DeleteRecord(m_cursor);
        m_table->SetRecNo(m_cursor, 5);
        m_table->GetRecNo(m_cursor);
        bool created = false;
        m_cursor.SetIndexName(m_table->FindOrCreateIndex(m_cursor, {"score"}, created, {""}, {""}));
        Walk(m_cursor.IndexId, true);
    }
    void Close() {
        if (m_table) {
            m_table->CloseTable(m_cursor);
            m_database->FreeIfNoCursorsConnected(*m_table);
            m_table = nullptr;
        }
        if (m_database) m_database->DisconnectSession(m_session);
        m_database.reset();
    }

private:
    platform::RetryClock& m_clock;
    platform::RandomSource& m_random;
    std::unique_ptr<TVDBDiskDatabaseData> m_database;
    TVDBBaseSession m_session;
    TVDBCursor m_cursor;
    TVDBDiskTableData* m_table = nullptr;
};

class DiskTableFuzz : public ::testing::Test {
protected:
    // One run on a damaged copy; false when it ended in an engine error.
    bool Run(const std::vector<uint8_t>& bytes, bool readOnly, const std::string& what) {
        WriteWholeFile(m_mutated, bytes);
        TableRoad road(m_clock, m_random);
        try {
            road.Connect(m_mutated, readOnly);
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

    ScratchFolder m_folder;
    std::string m_original = m_folder.File("book.vdb");
    std::string m_mutated = m_folder.File("damaged.vdb");
    testing::CountingClock m_clock;
    platform::RandomSource m_random{4};
};

TEST_F(DiskTableFuzz, EveryPageTypeDamagedInTurnGivesEngineErrorsOnly) {
    {
        TableRoad road(m_clock, m_random);
        road.Create(m_original);
        road.Close();
    }
    const std::vector<uint8_t> good = ReadWholeFile(m_original);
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
        TableRoad road(m_clock, m_random);
        road.Create(m_original);
        road.Close();
    }
    const std::vector<uint8_t> good = ReadWholeFile(m_original);
    const int64_t pages = (static_cast<int64_t>(good.size()) - kFirstPage) / kPageSize;
    int engineErrors = 0;
    for (int64_t keep = 0; keep < pages; ++keep) {
        std::vector<uint8_t> bytes(good.begin(),
                                   good.begin() + static_cast<std::ptrdiff_t>(kFirstPage + keep * kPageSize));
        engineErrors += Run(bytes, keep % 2 == 0, "cut after " + std::to_string(keep) + " pages") ? 0 : 1;
    }
    EXPECT_GT(engineErrors, pages / 2);
}

}  // namespace disk_table_fuzz_cases
}  // namespace
}  // namespace vyn
