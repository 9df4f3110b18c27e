#include <filesystem>
#include <memory>
#include <string>

#include "vyn/components/session.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/containers.h"
#include "vyn/engine/exceptions.h"

namespace vyn {

namespace {

constexpr const char* kMemoryDatabase = "MEMORY";

// The cursor's table data lock for the length of a copy; a table opened without a cursor is
// refused with the operation's code.
class TableDataLock {
public:
    TableDataLock(TVDBDataSet& table, int32_t noCursorCode) : m_cursor(table.Handle) {
        if (!m_cursor) throw EVDBException(noCursorCode, "Nil pointer occured");
        m_cursor->LockTableData();
    }
    ~TableDataLock() { m_cursor->UnlockTableData(); }
    TableDataLock(const TableDataLock&) = delete;
    TableDataLock& operator=(const TableDataLock&) = delete;

private:
    TVDBLocalCursor* m_cursor;
};

// Whether two names of database files name one file.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    return !error ? false : std::filesystem::absolute(a) == std::filesystem::absolute(b);
}

// Where a table copy goes: the database component it opens through, the file name its messages
// give ("MEMORY" for the in-memory database), whether that is the table's own file (and whether
// it was named so by giving no file name), and the database component made for another file.
struct CopyDestination {
    std::string databaseName;
    std::string label;
    bool sameFile = false;
    bool ownDatabase = false;
    std::unique_ptr<TVDBDatabase> database;
};

// The table's own database (no file name), the in-memory one or a database component opened on
// the file; an open that fails passes on.
CopyDestination OpenCopyDestination(TVDBTable& table, const std::string& fileName, const std::string& password) {
    CopyDestination destination;
    destination.databaseName = table.GetDatabaseName();
    destination.label = table.Database ? table.Database->GetDatabaseFileName() : std::string();
    destination.sameFile = destination.ownDatabase = fileName.empty();
    if (fileName == kMemoryDatabase) {
        destination.databaseName = destination.label = kMemoryDatabase;
        destination.sameFile = false;
    } else if (!fileName.empty()) {
        destination.sameFile = table.Database && SameFile(fileName, table.Database->GetDatabaseFileName());
        destination.label = fileName;
        destination.database = std::make_unique<TVDBDatabase>();
        if (!table.GetSessionName().empty()) destination.database->SetSessionName(table.GetSessionName());
        destination.databaseName = Vdbtypes::GetTemporaryName("TempDb");
        destination.database->SetDatabaseName(destination.databaseName);
        destination.database->SetDatabaseFileName(fileName);
        destination.database->Password = password;
        destination.database->Open();
    }
    return destination;
}

// The table component a copy creates and fills, described from the original's definitions.
void DescribeCopy(TVDBTable& original, TVDBTable& copy, const std::string& newTableName,
                  const CopyDestination& destination, bool copyIndexes) {
    copy.SetTableName(newTableName);
    if (destination.ownDatabase) {
        copy.SetInMemory(original.GetInMemory());
        copy.SetTemporary(original.GetTemporary());
    }
    if (!original.GetSessionName().empty()) copy.SetSessionName(original.GetSessionName());
    copy.SetDatabaseName(destination.databaseName);
    copy.AdvFieldDefs.Assign(original.RestructureFieldDefs);
    if (copyIndexes) copy.AdvIndexDefs.Assign(original.RestructureIndexDefs, true);
}

}  // namespace

bool TVDBTable::ImportTable(TDataSet& source, std::string& log, const TIndexDefs* indexDefs) {
    SetFiltered(false);
    const std::string logOnEntry = log;
    CheckInactive();
    IndexDefs.Clear();
    AdvIndexDefs.Clear();
    FieldDefs.Clear();
    AdvFieldDefs.Clear();
    if (auto* engineSource = dynamic_cast<TVDBDataSet*>(&source)) {
        engineSource->UpdateFieldDefs();
        if (auto* tableSource = dynamic_cast<TVDBTable*>(engineSource)) tableSource->UpdateIndexDefs();
        AdvFieldDefs.Assign(engineSource->AdvFieldDefs);
        AdvIndexDefs.Assign(engineSource->AdvIndexDefs, true);
    } else {
        source.UpdateFieldDefs();
        for (int32_t i = 0; i < source.FieldDefs.Count(); ++i) {
            const TFieldDef& def = source.FieldDefs[i];
            FieldDefs.Add(def.Name, def.DataType, def.Size, def.Required);
        }
        bool primaryNamed = false;
        for (int32_t i = 0; indexDefs && i < indexDefs->Count(); ++i) {
            TIndexDef def = (*indexDefs)[i];
            if (def.Fields.empty()) {
                log += "Cannot import index '" + def.Name + "'. Index type is not supported, index skipped";
                continue;
            }
            if (def.Name.empty() && !primaryNamed) {
                def.Name = "idxPrimaryKey";
                primaryNamed = true;
            }
            IndexDefs.Add(def);
        }
    }
    try {
        CreateTable();
    } catch (const std::exception& error) {
        log += std::string("Error importing table. Cannot create table due to error: ") + error.what() + "\r\n";
        return false;
    }
    Open();
    try {
        TableDataLock lock(*this, 10259);
        InternalBeforeImport(source);
        try {
            bool continueFlag = true;
            InternalCopyRecords(
                source, *this, log, continueFlag, true, false,
                [this](TComponent& sender, int percent, bool& carryOn) {
                    InternalOnImportProgress(sender, percent, carryOn);
                },
                0, 100);
        } catch (const std::exception& error) {
            log += std::string("Error importing table. Cannot copy data due to error: ") + error.what() + "\r\n";
        }
        InternalAfterImport(source);
    } catch (...) {
        Close();
        throw;
    }
    Close();
    return log == logOnEntry;
}

bool TVDBTable::ExportTable(TDataSet& destination, const std::function<void()>& createProcedure, std::string& log) {
    const std::string logOnEntry = log;
    const bool wasActive = Active();
    destination.Close();
    TBookmark bookmark;
    if (wasActive) bookmark = GetBookmark();
    Close();
    Open();
    if (!Handle) throw EVDBException(10262, "Nil pointer occured");
    if (auto* engineDestination = dynamic_cast<TVDBDataSet*>(&destination)) {
        engineDestination->AdvFieldDefs.Assign(AdvFieldDefs);
    } else {
        destination.FieldDefs.Clear();
        for (int32_t i = 0; i < FieldDefs.Count(); ++i) {
            const TFieldDef& def = FieldDefs[i];
            destination.FieldDefs.Add(def.Name, def.DataType, def.Size, def.Required);
        }
    }
    try {
        if (createProcedure) createProcedure();
    } catch (const std::exception& error) {
        log += std::string("Error exporting table. Cannot create table due to error: ") + error.what() + "\r\n";
        return false;
    }
    try {
        destination.Open();
        for (int32_t i = 0; i < destination.FieldDefs.Count(); ++i) destination.FieldDefs[i].Required = false;
        for (int32_t i = 0; i < destination.FieldCount(); ++i) destination.Fields(i).Required = false;
    } catch (const std::exception& error) {
        log +=
            std::string("Error exporting table. Cannot open destination table due to error: ") + error.what() + "\r\n";
        return false;
    }
    {
        TableDataLock lock(*this, 10262);
        InternalBeforeExport(*this);
        try {
            bool continueFlag = true;
            InternalCopyRecords(
                *this, destination, log, continueFlag, true, false,
                [this](TComponent& sender, int percent, bool& carryOn) {
                    InternalOnExportProgress(sender, percent, carryOn);
                },
                0, 100);
        } catch (const std::exception& error) {
            log += std::string("Error exporting table. Cannot copy data due to error: ") + error.what() + "\r\n";
        }
        InternalAfterExport(*this);
    }
    if (wasActive && BookmarkValid(bookmark))
        GotoBookmark(bookmark);
    else if (!wasActive)
        Close();
    return log == logOnEntry;
}

bool TVDBTable::CopyTable(const std::string& newTableName, const std::string& destinationFileName,
                          const std::string& destinationPassword) {
    std::string log;
    bool continueFlag = true;
    return CopyTable(newTableName, log, continueFlag, destinationFileName, destinationPassword, false, false, true, 0,
                     100);
}

bool TVDBTable::CopyTable(const std::string& newTableName, std::string& log, bool& continueFlag,
                          const std::string& destinationFileName, const std::string& destinationPassword,
                          bool ignoreErrors, bool overwrite, bool copyIndexes, int minProgress, int maxProgress) {
    const bool wasActive = Active();
    TBookmark bookmark;
    if (wasActive) {
        bookmark = GetBookmark();
        Close();
    }
    Open();
    bool notified = false;
    auto finish = [&] {
        if (notified) InternalAfterCopy(*this);
        if (wasActive && BookmarkValid(bookmark))
            GotoBookmark(bookmark);
        else if (!wasActive)
            Close();
    };
    // Raises the engine error, or with ignoreErrors logs its text and ends the copy.
    auto refuse = [&](int32_t code, const std::string& text) {
        if (!ignoreErrors) throw EVDBException(code, text);
        log += text;
        finish();
        return false;
    };
    try {
        CopyDestination destination;
        try {
            destination = OpenCopyDestination(*this, destinationFileName, destinationPassword);
        } catch (const std::exception& error) {
            if (!ignoreErrors) throw;
            log += std::string(error.what()) + "\r\n";
            finish();
            return false;
        }
        const std::string target = "'" + destination.label + "." + newTableName + "'";
        if (destination.sameFile && SameName(newTableName, GetTableName()))
            return refuse(30447, "Cannot copy table " + target + " into it self");
        for (int32_t i = 0; i < FieldDefs.Count(); ++i)
            if (!FindField(FieldDefs[i].Name))
                throw EVDBException(20297, "Cannot copy table \"" + GetTableName() + "\". Field object for field \"" +
                                               FieldDefs[i].Name + "\" is not created.");
        InternalBeforeCopy(*this);
        notified = true;

        TVDBTable copy;
        DescribeCopy(*this, copy, newTableName, destination, copyIndexes);
        if (copy.GetTableExists()) {
            if (!overwrite)
                return refuse(destination.label == kMemoryDatabase ? 10515 : 30448,
                              "Table " + target + " already exists");
            copy.DeleteTable();
        }
        try {
            copy.CreateTable();
        } catch (const std::exception& error) {
            return refuse(30450, "Create table " + target + " error: '" + error.what() + "'");
        }
        copy.Open();
        try {
            InternalCopyRecords(
                *this, copy, log, continueFlag, ignoreErrors, false,
                [this](TComponent& sender, int percent, bool& carryOn) {
                    InternalOnCopyProgress(sender, percent, carryOn);
                },
                minProgress, maxProgress);
        } catch (...) {
            copy.Close();
            throw;
        }
        copy.Close();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return true;
}

bool TVDBTable::RestructureTable(std::string& log) {
    CheckInactive();
    bool continueFlag = true;
    const std::string oldName = GetTableName();
    RenameTable(Vdbtypes::GetTemporaryName("OLD_" + oldName + "_"));
    // A failure after the rename puts the old table back under its old name.
    auto undoRename = [&] {
        if (SameName(GetTableName(), oldName)) return;
        TVDBTable occupant;
        if (!GetSessionName().empty()) occupant.SetSessionName(GetSessionName());
        occupant.SetDatabaseName(GetDatabaseName());
        occupant.SetTableName(oldName);
        if (occupant.GetTableExists()) occupant.DeleteTable();
        RenameTable(oldName);
    };
    try {
        TVDBTable restructured;
        restructured.SetTableName(oldName);
        restructured.SetInMemory(GetInMemory());
        restructured.SetTemporary(GetTemporary());
        restructured.SetDatabaseName(GetDatabaseName());
        if (!GetSessionName().empty()) restructured.SetSessionName(GetSessionName());
        restructured.AdvFieldDefs.Assign(RestructureFieldDefs);
        restructured.AdvIndexDefs.Assign(RestructureIndexDefs, false);
        try {
            restructured.CreateTable();
        } catch (const EVDBException& error) {
            undoRename();
            if (error.ErrorCode() == 20182)
                throw EVDBException(20180, "Cannot perform '%s' operation on a database in transaction",
                                    {"RestructureTable"});
            log += std::string("Error restructuring table. Cannot create table due to error: ") + error.what() + "\r\n";
            return false;
        } catch (const std::exception& error) {
            undoRename();
            log += std::string("Error restructuring table. Cannot create table due to error: ") + error.what() + "\r\n";
            return false;
        }
        restructured.Open();
        TVDBAdvFieldDefs wanted;
        wanted.Assign(RestructureFieldDefs);
        Open();
        RestructureFieldDefs.Assign(wanted);
        InternalBeforeRestructure(*this);
        const bool wasFiltered = GetFiltered();
        SetFiltered(false);
        bool copied = false;
        try {
            copied = InternalCopyRecords(
                *this, restructured, log, continueFlag, false, true,
                [this](TComponent& sender, int percent, bool& carryOn) {
                    InternalOnRestructureProgress(sender, percent, carryOn);
                },
                0, 99);
        } catch (...) {
            SetFiltered(wasFiltered);
            InternalAfterRestructure(*this);
            restructured.Close();
            Close();
            throw;
        }
        SetFiltered(wasFiltered);
        InternalAfterRestructure(*this);
        restructured.Close();
        Close();
        if (!copied) {
            restructured.DeleteTable();
            RenameTable(oldName);
            return false;
        }
        try {
            DeleteTable();
        } catch (const std::exception& error) {
            log += std::string("Error restructuring table. Cannot delete table due to error: ") + error.what() + "\r\n";
            SetTableName(oldName);
            return false;
        }
        SetTableName(oldName);
        FieldDefs.Updated = false;
        return true;
    } catch (...) {
        undoRename();
        throw;
    }
}

}  // namespace vyn
