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
    explicit Peer(const std::string& path) : database_(path, platform::systemRetryClock(), random_) {}

    std::string Run(const std::string& line) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "multi" || command == "single") return Connect(command == "multi");
        if (!table_) return "error closed";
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
        if (command == "count") return std::to_string(table_->GetRecordCount(cursor_));
        if (command == "keys") return Keys();
        int type = 0;
        words >> type;
        const auto lockType = static_cast<TVDBLockType>(type);
        if (command == "lock") return Word(table_->LockTable(cursor_.SessionId(), lockType, 1, 2, false));
        if (command == "unlock") return Word(table_->UnlockTable(cursor_.SessionId(), lockType, false));
        if (command == "close") return Close();
        return "unknown " + command;
    }

private:
    static std::string Word(bool yes) { return yes ? "yes" : "no"; }

    std::string Connect(bool multiUser) {
        session_.MultiUser = multiUser;
        database_.ConnectSession(session_);
        cursor_.Session = &session_;
        cursor_.TableName = "book";
        cursor_.IndexName = "idx_pkey";
        table_ = static_cast<TVDBDiskTableData*>(&database_.FindOrCreateTableData(cursor_));
        table_->OpenTable(cursor_);
        return "session " + std::to_string(session_.SessionId) + (database_.ReadOnly ? " readonly" : "");
    }

    bool Write(const testing::BookRow& row) {
        testing::SetBookRow(table_->FieldManager()->FieldDefs(), cursor_.CurrentRecord, row);
        return table_->InsertRecord(cursor_);
    }

    // Posts outside a transaction: the read-write lock keeps readers out while they write.
    std::string Insert(const testing::BookRow& row) {
        if (!table_->LockTable(cursor_.SessionId(), ltRW, 50, 20, false)) return "no";
        const bool written = Write(row);
        table_->UnlockTable(cursor_.SessionId(), ltRW, false);
        return Word(written);
    }

    std::string Fill(const std::string& prefix, int count) {
        if (!table_->LockTable(cursor_.SessionId(), ltRW, 50, 20, false)) return "no";
        bool written = true;
        for (int i = 0; i < count && written; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%04d", i);
            written = Write({prefix + number, i});
        }
        table_->UnlockTable(cursor_.SessionId(), ltRW, false);
        return Word(written);
    }

    // Stands on the row of the key.
    bool Find(const std::string& key) {
        cursor_.IsBOF = true;
        cursor_.IsEOF = false;
        while (table_->GetRecordBuffer(cursor_, grmNext) == grrOK)
            if (testing::GetBookRow(table_->FieldManager()->FieldDefs(), cursor_.CurrentRecord).key == key) return true;
        return false;
    }

    std::string Change(const std::string& command, const testing::BookRow& row) {
        if (!Find(row.key)) return command == "row" ? "none" : "no";
        const TVDBFieldDefs& fields = table_->FieldManager()->FieldDefs();
        if (command == "row")
            return row.key + " " + std::to_string(testing::GetBookRow(fields, cursor_.CurrentRecord).score);
        if (command == "hold") return Word(table_->LockRecord(cursor_.SessionId(), cursor_.RecordId, 1, 1));
        if (!table_->LockTable(cursor_.SessionId(), ltRW, 50, 20, false)) return "no";
        bool done = false;
        if (command == "delete") {
            done = table_->DeleteRecord(cursor_);
        } else {
            cursor_.OldRecordBuffer = cursor_.CurrentRecord;
            testing::SetBookRow(fields, cursor_.CurrentRecord, row);
            done = table_->UpdateRecord(cursor_);
        }
        table_->UnlockTable(cursor_.SessionId(), ltRW, false);
        return Word(done);
    }

    std::string Keys() {
        std::string keys;
        cursor_.IsBOF = true;
        cursor_.IsEOF = false;
        while (table_->GetRecordBuffer(cursor_, grmNext) == grrOK) {
            if (!keys.empty()) keys += ",";
            keys += testing::GetBookRow(table_->FieldManager()->FieldDefs(), cursor_.CurrentRecord).key;
        }
        return keys.empty() ? "-" : keys;
    }

    std::string Close() {
        table_->CloseTable(cursor_);
        database_.FreeIfNoCursorsConnected(*table_);
        table_ = nullptr;
        database_.DisconnectSession(session_);
        return "closed";
    }

    platform::RandomSource random_{23};
    TVDBDiskDatabaseData database_;
    TVDBBaseSession session_;
    TVDBCursor cursor_;
    TVDBDiskTableData* table_ = nullptr;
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
