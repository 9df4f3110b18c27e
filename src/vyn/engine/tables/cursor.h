// What the table and database data read of a cursor that works on a table: its session, how it
// opened the table, its current record and where it stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vyn/engine/records/base_session.h"
#include "vyn/engine/records/record_page.h"

namespace vyn {

class TVDBCursor {
public:
    int32_t SessionId() const { return Session ? Session->SessionId : -2; }
    bool InTransaction() const { return Session && Session->InTransaction; }

    TVDBBaseSession* Session = nullptr;
    std::string TableName;
    bool Exclusive = false;
    bool InMemory = false;
    bool RepairMode = false;
    bool BatchUpdate = false;
    // Set while the cursor holds the table lock its opening took.
    bool TableLocked = false;
    // Memory record buffers: the record as edited, and as it was before the edit.
    std::vector<uint8_t> CurrentRecord;
    std::vector<uint8_t> OldRecordBuffer;
    TVDBPageItemID RecordId;
    // The object id of the index the cursor walks; -1 walks the records in page order.
    int32_t IndexId = -1;
    bool IsBOF = true;
    bool IsEOF = false;
};

}  // namespace vyn
