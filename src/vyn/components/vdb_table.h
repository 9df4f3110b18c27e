// The table component: a dataset over one named table of a database. It chooses the current
// index by name or by its field list, makes and opens the engine cursor on the table, and reports
// the table's field and index definitions, also while it is closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vyn/components/vdb_dataset.h"
#include "vyn/engine/definitions/adv_defs.h"

namespace vyn {

class TVDBTable : public TVDBDataSet, public TVDBIndexDefsOwner {
public:
    explicit TVDBTable(TComponent* owner = nullptr);
    ~TVDBTable() override;

    const std::string& GetTableName() const { return tableName_; }
    void SetTableName(const std::string& name);
    // One store for both: the text and whether it holds field names.
    std::string GetIndexName() const { return indexIsFieldNames_ ? std::string() : indexText_; }
    std::string GetIndexFieldNames() const { return indexIsFieldNames_ ? indexText_ : std::string(); }
    void SetIndexName(const std::string& name) { SetIndex(name, false); }
    void SetIndexFieldNames(const std::string& names) { SetIndex(names, !names.empty()); }
    bool GetTemporary() const { return temporary_; }
    void SetTemporary(bool value);
    // False for a blank database name and for any error on the way.
    bool GetTableExists();

    // The name of the index the text chooses: the text itself, or the index serving those fields
    // ("No index for fields '%s'" when none does).
    std::string GetIndexParams(const std::string& text, bool isFieldNames);
    void CheckBlankTableName() const;
    TField& GetIndexField(int32_t n) const;
    void SetIndexField(int32_t n, const std::string& value) { GetIndexField(n).SetAsString(value); }
    int32_t GetIndexFieldCount() const { return IndexFieldCount; }
    void UpdateIndexDefs() override;
    void DataEvent(TDataEvent event, intptr_t info) override;
    void DefChanged() { StoreDefs = true; }
    // Whether a form description would keep the definitions.
    bool FieldDefsStored() const { return StoreDefs && FieldDefs.Count() > 0; }
    bool IndexDefsStored() const { return StoreDefs && IndexDefs.Count() > 0; }

    // Definition maintenance, each through a private cursor of its own (vdb_table_maintenance.cpp).
    // Inside a transaction all but EmptyTable are refused. CreateTable replaces a table of the
    // name; it first corrects and checks the definitions it creates the table from.
    void CreateTable();
    void DeleteTable();
    void EmptyTable();
    void RenameTable(const std::string& newName);
    void RenameField(const std::string& oldName, const std::string& newName);
    // Field lists are names separated by ";"; the index operations also work on an open table.
    void AddIndex(const std::string& name, const std::string& fields, TIndexOptions options,
                  const std::string& descFields = {}, const std::string& caseInsFields = {});
    void DeleteIndex(const std::string& name);
    void DeleteAllIndexes();
    // Opens the table once in repair mode, so that its most-updated state and record page index
    // are checked and rebuilt where they do not hold.
    void ValidateAndRepairMostUpdatedAndRecordPageIndex();
    void AutoCorrectFieldDefs();
    void AutoCorrectAdvFieldDefs();
    void CheckAdvFieldDefs() const;
    void AutoCorrectAdvIndexDefs();

    bool StoreDefs = false;
    bool Exclusive = false;
    bool DisableTempFiles = false;
    bool RepairOnOpen = false;

protected:
    TVDBLocalCursor* CreateHandle() override;
    void InitFieldDefs() override;
    // A new cursor, open on the table; freed again when the opening fails.
    std::unique_ptr<TVDBLocalCursor> GetHandle();

private:
    void SetIndex(const std::string& text, bool isFieldNames);
    // Adds a definition for every data field object the definitions do not name yet.
    void AddMissingFieldDefs();
    // The maintenance operations' engine session; "closed database" when there is none.
    TVDBLocalSession& MaintenanceSession();
    // A cursor of the operation's own on TableName, exclusive and not yet open.
    std::unique_ptr<TVDBLocalCursor> NewMaintenanceCursor();
    void RefuseInTransaction(const char* operation, int32_t code);
    // The open dataset's cursor, else a new one kept in own.
    TVDBLocalCursor& IndexMaintenanceCursor(std::unique_ptr<TVDBLocalCursor>& own);

    std::string tableName_;
    std::string indexText_;
    bool indexIsFieldNames_ = false;
    bool temporary_ = false;
};

}  // namespace vyn
