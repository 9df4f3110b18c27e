// The converter's book table as the tests and benchmarks describe it: "pkey" of 16 characters and
// seven integers, with a non-unique index on "pkey", and its rows in memory record buffers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vyn/engine/definitions/field_defs.h"
#include "vyn/engine/definitions/index_defs.h"

namespace vyn::testing {

struct BookRow {
    std::string key;
    int32_t score;
};

inline void DescribeBook(TVDBFieldDefs& fields, TVDBIndexDefs& indexes) {
    TVDBFieldDef& pkey = fields.AddCreated();
    pkey.SetName("pkey");
    pkey.SetFieldDefDataType(aftString, 16);
    for (const char* name : {"move", "score", "win", "draw", "lost", "enable", "flag"}) {
        TVDBFieldDef& field = fields.AddCreated();
        field.SetName(name);
        field.SetFieldDefDataType(aftInteger, 0);
    }
    TVDBIndexDef& index = indexes.AddCreated();
    index.SetName("idx_pkey");
    index.Columns = {TVDBIndexColumn{"pkey"}};
}

inline void SetBookRow(const TVDBFieldDefs& defs, std::vector<uint8_t>& record, const BookRow& row) {
    std::fill(record.begin(), record.end(), 0);
    std::memcpy(record.data() + defs.GetDef(0).MemoryOffset, row.key.data(), row.key.size());
    std::memcpy(record.data() + defs.GetDef(2).MemoryOffset, &row.score, 4);
}

inline BookRow GetBookRow(const TVDBFieldDefs& defs, const std::vector<uint8_t>& record) {
    const char* key = reinterpret_cast<const char*>(record.data() + defs.GetDef(0).MemoryOffset);
    BookRow row{std::string(key, strnlen(key, 16)), 0};
    std::memcpy(&row.score, record.data() + defs.GetDef(2).MemoryOffset, 4);
    return row;
}

}  // namespace vyn::testing
