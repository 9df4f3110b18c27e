// The second process of the multi-user tests: connects a session to a shared database file, opens
// the book table through the engine's table data and reads and writes it as its standard input
// asks, answering each line with one line.
//   multi | single             connect; "session N" (single-user: "session N readonly" when
//                              another process holds the database)
//   insert KEY SCORE           a row written under a read-write table lock; "yes" or "no"
//   fill PREFIX N              N rows PREFIX0000, PREFIX0001, ... under one read-write lock
//   update KEY SCORE           the row of the key gets the score (read-write lock); "yes" or "no"
//   delete KEY                 the row of the key goes (read-write lock); "yes" or "no"
//   row KEY                    "KEY SCORE" of the key's row, or "none"
//   hold KEY                   takes the record lock of the key's row; "yes" or "no"
//   count | keys               the record count; every key in index order, joined by ","
//   lock TYPE | unlock TYPE    holds or gives back a table lock of that type's number
//   close                      closes the table and disconnects
// A failure answers "error CODE".
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "../book_table.h"
#include "platform/random_source.h"
#include "platform/retry_clock.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_database_data.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace {

using namespace vyn;

class Peer {
public:
    explicit Peer(const std::string& path) : m_database(path, platform::systemRetryClock(), m_random) {}

    std::string Run(const std::string& line) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "multi" || command == "single") return Connect(command == "multi");
        if (!m_table) return "error closed";
        if (command == "insert") {
            testing::BookRow row;
            words >> row.key >> row.score;
            return Insert(row);
        }
        if (command == "fill") {
            std::string prefix;
            int count = 0;
            words >> prefix >> count;
            return Fill(prefix, count);
        }
        if (command == "update" || command == "delete" || command == "row" || command == "hold") {
            testing::BookRow row;
            words >> row.key >> row.score;
            return Change(command, row);
        }
        if (command == "count") return std::to_string(m_table->GetRecordCount(m_cursor));
        if (command == "keys") return Keys();
        int type = 0;
        words >> type;
        const auto lockType = static_cast<TVDBLockType>(type);
        if (command == "lock") return Word(m_table->LockTable(m_cursor.SessionId(), lockType, 1, 2, false));
        if (command == "unlock") return Word(m_table->UnlockTable(m_cursor.SessionId(), lockType, false));
        if (command == "close") return Close();
        return "unknown " + command;
    }

private:
    static std::string Word(bool yes) { return yes ? "yes" : "no"; }

    std::string Connect(bool multiUser) {
        m_session.MultiUser = multiUser;
        m_database.ConnectSession(m_session);
        m_cursor.Session = &m_session;
        m_cursor.TableName = "book";
        m_cursor.IndexName = "idx_pkey";
        m_table = static_cast<TVDBDiskTableData*>(&m_database.FindOrCreateTableData(m_cursor));
        m_table->OpenTable(m_cursor);
        return "session " + std::to_string(m_session.SessionId) + (m_database.ReadOnly ? " readonly" : "");
    }

    bool Write(const testing::BookRow& row) {
        testing::SetBookRow(m_table->FieldManager()->FieldDefs(), m_cursor.CurrentRecord, row);
        return m_table->InsertRecord(m_cursor);
    }

    // Posts outside a transaction: the read-write lock keeps readers out while they write.
    std::string Insert(const testing::BookRow& row) {
        if (!m_table->LockTable(m_cursor.SessionId(), ltRW, 50, 20, false)) return "no";
        const bool written = Write(row);
        m_table->UnlockTable(m_cursor.SessionId(), ltRW, false);
        return Word(written);
    }

    std::string Fill(const std::string& prefix, int count) {
        if (!m_table->LockTable(m_cursor.SessionId(), ltRW, 50, 20, false)) return "no";
        bool written = true;
        for (int i = 0; i < count && written; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", i);
            written = Write({prefix + number, i});
        }
        m_table->UnlockTable(m_cursor.SessionId(), ltRW, false);
        return Word(written);
    }

    // Stands on the row of the key.
    bool Find(const std::string& key) {
        m_cursor.IsBOF = true;
        m_cursor.IsEOF = false;
        while (m_table->GetRecordBuffer(m_cursor, grmNext) == grrOK)
            if (testing::GetBookRow(m_table->FieldManager()->FieldDefs(), m_cursor.CurrentRecord).key == key)
                return true;
        return false;
    }

    std::string Change(const std::string& command, const testing::BookRow& row) {
        if (!Find(row.key)) return command == "row" ? "none" : "no";
        const TVDBFieldDefs& fields = m_table->FieldManager()->FieldDefs();
        if (command == "row")
            return row.key + " " + std::to_string(testing::GetBookRow(fields, m_cursor.CurrentRecord).score);
        if (command == "hold") return Word(m_table->LockRecord(m_cursor.SessionId(), m_cursor.RecordId, 1, 1));
        if (!m_table->LockTable(m_cursor.SessionId(), ltRW, 50, 20, false)) return "no";
        bool done = false;
        if (command == "delete") {
            done = m_table->DeleteRecord(m_cursor);
        } else {
            m_cursor.OldRecordBuffer = m_cursor.CurrentRecord;
            testing::SetBookRow(fields, m_cursor.CurrentRecord, row);
            done = m_table->UpdateRecord(m_cursor);
        }
        m_table->UnlockTable(m_cursor.SessionId(), ltRW, false);
        return Word(done);
    }

    std::string Keys() {
        std::string keys;
        m_cursor.IsBOF = true;
        m_cursor.IsEOF = false;
        while (m_table->GetRecordBuffer(m_cursor, grmNext) == grrOK) {
            if (!keys.empty()) keys += ",";
            keys += testing::GetBookRow(m_table->FieldManager()->FieldDefs(), m_cursor.CurrentRecord).key;
        }
        return keys.empty() ? "-" : keys;
    }

    std::string Close() {
        m_table->CloseTable(m_cursor);
        m_database.FreeIfNoCursorsConnected(*m_table);
        m_table = nullptr;
        m_database.DisconnectSession(m_session);
        return "closed";
    }

    platform::RandomSource m_random{23};
    TVDBDiskDatabaseData m_database;
    TVDBBaseSession m_session;
    TVDBCursor m_cursor;
    TVDBDiskTableData* m_table = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vyn_table_peer DATABASE\n";
        return 2;
    }
    Peer peer(argv[1]);
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
        try {
            std::cout << peer.Run(line) << std::endl;
        } catch (const EVDBException& e) {
            std::cout << "error " << e.ErrorCode() << std::endl;
        }
    }
    return 0;
}
