// The component tests' database and table, named as the converter names its own and pointed at a
// book file of one table "vyn" (as WriteVynBook writes it).
#pragma once

#include <string>

#include "vyn/components/database.h"
#include "vyn/components/vdb_table.h"

namespace vyn::testing {

inline void NameBookComponents(TVDBDatabase& database, TVDBTable& table, const std::string& file) {
    database.SetName("VDBDatabase1");
    database.SetDatabaseName("vyn");
    database.SetDatabaseFileName(file);
    table.SetName("VDBTable1");
    table.SetDatabaseName("vyn");
    table.SetTableName("vyn");
}

}  // namespace vyn::testing
