// Shared by the record test groups: the book table's rows in record pages over in-memory pages.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory_page_manager.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/records/disk_record_manager.h"
#include "vyn/engine/records/field_manager.h"

namespace vyn::testing {

// A record manager of the book table ("pkey" 16 characters, seven integers) over in-memory pages.
class BookRecords : public MemoryPageManager {
public:
    static constexpr int kSession = 1;
    static constexpr int32_t kTableId = 3;

    explicit BookRecords(int pageSize = 4096) : MemoryPageManager(pageSize), records(*this, fields, kTableId) {
        TVDBFieldDef& pkey = fields.FieldDefs().AddCreated();
        pkey.SetName("pkey");
        pkey.SetFieldDefDataType(aftString, 16);
        for (const char* name : {"move", "score", "win", "draw", "lost", "enable", "flag"}) {
            TVDBFieldDef& f = fields.FieldDefs().AddCreated();
            f.SetName(name);
            f.SetFieldDefDataType(aftInteger, 0);
        }
        fields.FieldDefs().RecalcFieldOffsets();
        records.Init(fields.FieldDefs().GetMemoryRecordBufferSize(), fields.FieldDefs().GetDiskRecordBufferSize());
        records.CreateRecordPageIndex();
        ApplyChanges(-2);
    }
    void InternalAddPage(TVDBPage& page) override {
        if (failAddingPages) throw EVDBException(20064, "Invalid page number");
        MemoryPageManager::InternalAddPage(page);
    }

    // A row with this "pkey" (at most 16 bytes) and "score".
    std::vector<uint8_t> Row(const std::string& key, int score) const {
        std::vector<uint8_t> row(static_cast<size_t>(fields.FieldDefs().GetMemoryRecordBufferSize()), 0);
        std::memcpy(row.data() + fields.FieldDefs().GetDef(0).MemoryOffset, key.data(), key.size());
        std::memcpy(row.data() + fields.FieldDefs().GetDef(2).MemoryOffset, &score, 4);
        return row;
    }
    std::vector<uint8_t> Row(int n) const { return Row("key" + std::to_string(n), n); }
    int Score(const std::vector<uint8_t>& row) const {
        int score;
        std::memcpy(&score, row.data() + fields.FieldDefs().GetDef(2).MemoryOffset, 4);
        return score;
    }
    TVDBPageItemID Add(int n) {
        TVDBPageItemID id;
        records.AddRecord(kSession, Row(n).data(), id);
        return id;
    }
    // The rows in page order, each as its "score".
    std::vector<int> Walk() {
        std::vector<int> seen;
        std::vector<uint8_t> row(static_cast<size_t>(fields.FieldDefs().GetMemoryRecordBufferSize()));
        TVDBNavigationInfo info;
        info.RecordBuffer = row.data();
        info.IsBOF = true;
        info.GetRecordMode = grmNext;
        for (records.GetRecordBuffer(kSession, info); info.GetRecordResult == grrOK;
             records.GetRecordBuffer(kSession, info)) {
            int score;
            std::memcpy(&score, row.data() + fields.FieldDefs().GetDef(2).MemoryOffset, 4);
            seen.push_back(score);
        }
        EXPECT_EQ(info.GetRecordResult, grrEOF);
        return seen;
    }

    TVDBBaseFieldManager fields;
    TVDBDiskRecordManager records;
    bool failAddingPages = false;
};

}  // namespace vyn::testing
