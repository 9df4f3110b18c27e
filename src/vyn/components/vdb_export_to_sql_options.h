// Which parts of a table the SQL script export writes: the definition (with or without a
// DROP TABLE before it and the BLOB storage settings) and the records as INSERT statements.
#pragma once

namespace vyn {

class TVDBExportToSqlOptions {
public:
    void Assign(const TVDBExportToSqlOptions& source) { *this = source; }

    bool Structure = true;
    bool AddDropTable = true;
    bool BlobSettings = false;
    bool Data = false;
    bool FieldNamesInInserts = false;
};

}  // namespace vyn
