// The table component: a dataset over one named table of a database. It chooses the current
// index by name or by its field list, makes and opens the engine cursor on the table, and reports
// the table's field and index definitions, also while it is closed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyn/components/data_source.h"
#include "vyn/components/vdb_dataset.h"
#include "vyn/components/vdb_export_to_sql_options.h"
#include "vyn/components/vdb_table_transfer.h"
#include "vyn/components/wait_window.h"
#include "vyn/engine/definitions/adv_defs.h"
#include "vyn/engine/search_conditions.h"

namespace vyn {

class TVDBStream;

// A provider's parameter: a value for the field of that name, or without a name for the index
// field at its position.
struct TParam {
    std::string Name;
    TVariantValue Value;
};

class TVDBTable : public TVDBDataSet, public TVDBIndexDefsOwner {
public:
    explicit TVDBTable(TComponent* owner = nullptr);
    ~TVDBTable() override;

    const std::string& GetTableName() const { return m_tableName; }
    void SetTableName(const std::string& name);
    // One store for both: the text and whether it holds field names.
    std::string GetIndexName() const { return m_indexIsFieldNames ? std::string() : m_indexText; }
    std::string GetIndexFieldNames() const { return m_indexIsFieldNames ? m_indexText : std::string(); }
    void SetIndexName(const std::string& name) { SetIndex(name, false); }
    void SetIndexFieldNames(const std::string& names) { SetIndex(names, !names.empty()); }
    bool GetTemporary() const { return m_temporary; }
    void SetTemporary(bool value);
    // False for a blank database name and for any error on the way.
    bool GetTableExists();

    // The name of the index the text chooses: the text itself, or the index serving those fields
    // ("No index for fields '%s'" when none does).
    std::string GetIndexParams(const std::string& text, bool isFieldNames);
    void CheckBlankTableName() const;
    TField& GetIndexField(int32_t n) const;
    int32_t GetIndexFieldCount() const { return IndexFieldCount; }
    void UpdateIndexDefs() override;
    void DataEvent(TDataEvent event, intptr_t info) override;

    // The table as a script of the engine's SQL dialect, as ExportToSqlOptions asks. The table
    // must be closed; it is opened for the export and closed again, also on failure.
    void ExportToSQL(TVDBStream& stream);
    // Creates or truncates the file.
    void ExportToSQL(const std::string& fileName);
    std::string ExportToSQL();

    TVDBExportToSqlOptions ExportToSqlOptions;

    // Whole-table operations. Those with a log append one line per problem to it and answer
    // whether the log is unchanged at the end.
    // Replaces the table's definitions with the source's and copies its records in.
    bool ImportTable(TDataSet& source, std::string& log, const TIndexDefs* indexDefs = nullptr);
    // createProcedure creates the destination's table from the definitions handed to it.
    bool ExportTable(TDataSet& destination, const std::function<void()>& createProcedure, std::string& log);
    // An empty destination file name copies within the table's own database, "MEMORY" into the
    // in-memory database.
    bool CopyTable(const std::string& newTableName, std::string& log, bool& continueFlag,
                   const std::string& destinationFileName, const std::string& destinationPassword, bool ignoreErrors,
                   bool overwrite, bool copyIndexes, int minProgress, int maxProgress);
    bool CopyTable(const std::string& newTableName, const std::string& destinationFileName = "",
                   const std::string& destinationPassword = "");
    // Gives the closed table RestructureFieldDefs and RestructureIndexDefs, keeping its records.
    bool RestructureTable(std::string& log);
    // Merges the source's records into this table by key, as the mode says.
    void BatchMove(TVDBDataSet& source, TVDBBatchMoveType mode, const std::string& indexName = "");

    void InternalBeforeCopy(TComponent& sender) { DispatchBefore(BeforeCopy, sender, "Copy Table..."); }
    void InternalOnCopyProgress(TComponent& sender, int percent, bool& continueFlag) {
        DispatchProgress(OnCopyProgress, sender, percent, continueFlag);
    }
    void InternalAfterCopy(TComponent& sender) { DispatchAfter(AfterCopy, sender); }
    void InternalBeforeImport(TComponent& sender) { DispatchBefore(BeforeImport, sender, "Import Table..."); }
    void InternalOnImportProgress(TComponent& sender, int percent, bool& continueFlag) {
        DispatchProgress(OnImportProgress, sender, percent, continueFlag);
    }
    void InternalAfterImport(TComponent& sender) { DispatchAfter(AfterImport, sender); }
    void InternalBeforeExport(TComponent& sender) { DispatchBefore(BeforeExport, sender, "Export Table..."); }
    void InternalOnExportProgress(TComponent& sender, int percent, bool& continueFlag) {
        DispatchProgress(OnExportProgress, sender, percent, continueFlag);
    }
    void InternalAfterExport(TComponent& sender) { DispatchAfter(AfterExport, sender); }
    void InternalBeforeRestructure(TComponent& sender) {
        DispatchBefore(BeforeRestructure, sender, "Restructure Table...");
    }
    void InternalOnRestructureProgress(TComponent& sender, int percent, bool& continueFlag) {
        DispatchProgress(OnRestructureProgress, sender, percent, continueFlag);
    }
    void InternalAfterRestructure(TComponent& sender) { DispatchAfter(AfterRestructure, sender); }
    void InternalBeforeBatchMove(TComponent& sender) { DispatchBefore(BeforeBatchMove, sender, "Batch Moving..."); }
    void InternalOnBatchMoveProgress(TComponent& sender, int percent, bool& continueFlag) {
        DispatchProgress(OnBatchMoveProgress, sender, percent, continueFlag);
    }
    void InternalAfterBatchMove(TComponent& sender) { DispatchAfter(AfterBatchMove, sender); }

    TVDBNotifyEvent BeforeCopy;
    TVDBTransferProgressEvent OnCopyProgress;
    TVDBNotifyEvent AfterCopy;
    TVDBNotifyEvent BeforeImport;
    TVDBTransferProgressEvent OnImportProgress;
    TVDBNotifyEvent AfterImport;
    TVDBNotifyEvent BeforeExport;
    TVDBTransferProgressEvent OnExportProgress;
    TVDBNotifyEvent AfterExport;
    TVDBNotifyEvent BeforeRestructure;
    TVDBTransferProgressEvent OnRestructureProgress;
    TVDBNotifyEvent AfterRestructure;
    TVDBNotifyEvent BeforeBatchMove;
    TVDBTransferProgressEvent OnBatchMoveProgress;
    TVDBNotifyEvent AfterBatchMove;
    // Key entry, key searches and ranges over the current index (vdb_table_keys.cpp). Key entry
    // is the set-key state: the index fields are set, then a search, a range or Post ends it.
    void SetKey() { SetKeyBuffer(kiLookup, true); }
    void EditKey() { SetKeyBuffer(kiLookup, false); }
    void SetRangeStart() { SetKeyBuffer(kiRangeStart, true); }
    void SetRangeEnd() { SetKeyBuffer(kiRangeEnd, true); }
    // In key entry Post keeps the key and Cancel restores the one entry began with; otherwise
    // they post or cancel the edit.
    void Post() override;
    void Cancel() override;
    bool GetKeyExclusive() const;
    void SetKeyExclusive(bool value);
    int32_t GetKeyFieldCount() const;
    void SetKeyFieldCount(int32_t value);
    bool GotoKey();
    // Without a record at or after the key, the dataset moves to its last record.
    void GotoNearest();
    // The values go to the leading index fields; the search uses only those.
    bool FindKey(const std::vector<TVariantValue>& values);
    void FindNearest(const std::vector<TVariantValue>& values);
    void SetRange(const std::vector<TVariantValue>& startValues, const std::vector<TVariantValue>& endValues);
    void ApplyRange();
    void CancelRange();
    int64_t LastAutoincValue(int32_t fieldNo);
    int64_t LastAutoincValue(const std::string& fieldName);

    // Master-detail (vdb_table_master.cpp): while the master is open, this table's range holds
    // the rows whose leading index fields equal the master fields of the master's current record.
    TDataSource* GetDataSource() const { return m_masterLink.GetDataSource(); }
    void SetDataSource(TDataSource* source);
    void SetMasterFields(const std::string& names);

    // What a data provider asks of a table.
    std::string PSGetTableName() const { return m_tableName; }
    void PSSetCommandText(const std::string& text);
    // A copy of the index that orders the rows, or none.
    std::unique_ptr<TIndexDef> PSGetDefaultOrder();
    std::string PSGetKeyFields();
    // With parameters the open table's range holds the rows whose fields equal them; without, an
    // open table's range is cancelled.
    void PSSetParams(const std::vector<TParam>& params);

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

    bool Exclusive = false;
    bool DisableTempFiles = false;
    bool RepairOnOpen = false;

protected:
    TVDBLocalCursor* CreateHandle() override;
    void InitFieldDefs() override;
    // A new cursor, open on the table; freed again when the opening fails.
    std::unique_ptr<TVDBLocalCursor> GetHandle();
    void SetKeyBuffer(TVDBKeyIndex index, bool clear);
    void PostKeyBuffer(bool commit);
    void SetKeyFields(TVDBKeyIndex index, const std::vector<TVariantValue>& values);
    void CheckSetKeyMode() const;
    // Whether the range being entered differs from the one applied; applies it when it does.
    bool SetCursorRange();
    void PrepareCursor() override { CheckMasterRange(); }
    void CheckMasterRange();
    void UpdateRange() { SetLinkRanges(m_masterLink.Fields()); }
    void SetLinkRanges(const std::vector<TField*>& masterFields);
    void MasterChanged();
    void MasterDisabled();
    // A new detail record starts with the master's values in its leading index fields.
    void InternalInsert() override;
    // The master fields' values into the leading index fields of the record being written.
    void CopyMasterValues(const std::vector<TField*>& masterFields);

private:
    // Helpers of key entry and key searches (vdb_table_keys.cpp).
    uint8_t* KeyState(TVDBKeyIndex index);
    const uint8_t* CurrentKeyState() const;
    // The key's count of leading index fields; 0 in the buffer stands for all of them.
    int32_t KeyFieldCountOf(TVDBKeyIndex index);
    // Browse mode; key entry still open is posted.
    void KeyBrowseMode();
    bool SearchKey(TVDBSearchCondition condition);
    bool AllFieldsPresent(const TIndexDef& index) const;
    void AssignParams(const std::vector<TParam>& params);
    // The master dataset this table hangs from, directly or through its own master.
    bool IsLinkedTo(const TDataSet* dataSet) const;

    // While it lives the table is in key entry; the state and the active key buffer come back
    // when it ends, also when an error passes through.
    class KeyEntryScope {
    public:
        explicit KeyEntryScope(TVDBTable& table);
        ~KeyEntryScope();
        KeyEntryScope(const KeyEntryScope&) = delete;
        KeyEntryScope& operator=(const KeyEntryScope&) = delete;

    private:
        TVDBTable& m_table;
        TDataSetState m_savedState;
        uint8_t* m_savedKey;
    };

    TMasterDataLink m_masterLink;

private:
    // An event without a handler runs its default: the wait window (wait_window.h) under the
    // operation's caption, unless the table is temporary or its database is in SilentMode; its
    // cancel button stops the operation as the progress event's flag does.
    void DispatchBefore(const TVDBNotifyEvent& handler, TComponent& sender, const char* caption);
    void DispatchProgress(const TVDBTransferProgressEvent& handler, TComponent& sender, int percent,
                          bool& continueFlag);
    void DispatchAfter(const TVDBNotifyEvent& handler, TComponent& sender);
    // Temporary, or its database is silent: no wait window.
    bool QuietTransfers() const;
    TVDBDefaultWaitEvents m_wait;
    // Batch move: the destination's key index (one made for the move is noted), the destination
    // record of the source record's key, and the synchronising deletion of the records the source
    // lacks.
    std::string BatchMoveKeyIndex(TVDBDataSet& source, const std::string& indexName, std::vector<std::string>& created);
    bool BatchMoveFindsSourceRecord(TVDBDataSet& source);
    void DeleteRecordsTheSourceLacks(TVDBDataSet& source, const std::string& keyIndex,
                                     std::vector<std::string>& sourceCreatedIndexes);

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

    std::string m_tableName;
    std::string m_indexText;
    bool m_indexIsFieldNames = false;
    bool m_temporary = false;
};

}  // namespace vyn
