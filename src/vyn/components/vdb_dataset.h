// The common base of the table component: a dataset whose records come from an engine cursor.
// It finds its session and database by name, obtains and releases its cursor, mirrors the
// table's definitions, lays out its record and key buffers (record data, 6-byte record id,
// bookmark flag, calculated area), reads records through the cursor and moves field values
// between those buffers and the fields' native forms.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyn/components/database.h"
#include "vyn/components/dataset.h"
#include "vyn/engine/definitions/adv_defs.h"
#include "vyn/engine/definitions/constraint_defs.h"
#include "vyn/engine/definitions/field_defs.h"
#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/tables/local_cursor.h"
#include "vyn/engine/values/variant.h"

namespace vyn {

class TVDBSession;
class TVDBBLOBStream;

// What a data provider asks the update event to do with one changed record, and its answer.
enum TUpdateKind : uint8_t { ukModify, ukInsert, ukDelete };
enum TUpdateAction : uint8_t { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
using TUpdateRecordEvent = std::function<void(TDataSet& delta, TUpdateKind kind, TUpdateAction& action)>;
// Percent 0..100; the handler clears the flag to stop the copy after the current record.
using TVDBCopyProgressEvent = std::function<void(TComponent& sender, int percent, bool& continueFlag)>;

enum TVDBKeyIndex : uint8_t { kiLookup, kiRangeStart, kiRangeEnd, kiCurRangeStart, kiCurRangeEnd, kiSave };

// The bytes a record buffer keeps after the record data: the record id, then the bookmark flag.
constexpr int32_t kRecordIdSize = 6;
constexpr int32_t kBookmarkSize = 7;
// A key buffer's state after its record data; its first byte says whether the key was modified.
constexpr int32_t kKeyStateSize = 6;

// The data-access layer's time stamp record.
struct TSQLTimeStamp {
    int16_t Year = 0;
    uint16_t Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    uint32_t Fractions = 0;
};

class TVDBDataSet : public TDataSet, public TVDBDataSetLink {
public:
    explicit TVDBDataSet(TComponent* owner = nullptr);
    ~TVDBDataSet() override;

    // Closing while editing first drops the cursor's pending edit.
    void SetActive(bool value) override;
    std::string GetCurrentVersion() const { return "5.16 "; }
    const std::string& GetDatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const std::string& name);
    std::string GetSessionName() const override { return m_sessionName; }
    void SetSessionName(const std::string& name) override;
    bool GetInMemory() const { return m_inMemory; }
    void SetInMemory(bool value);
    bool ReadOnly = false;
    bool GetCanModify() const override { return Active() && !ReadOnly; }

    // The database's engine session, or none.
    TVDBLocalSession* GetDBHandle() const;
    void Disconnect() override { Close(); }

    int64_t RecordCount() override;
    bool GetFieldData(const TField& field, void* buffer) override;
    void SetFieldData(TField& field, const void* buffer) override;
    // The date, time and date-time forms between the engine and the fields' native forms.
    void DateTimeConvert(const TField& field, const void* source, bool toEngine, void* destination) const;
    void DataConvert(const TField& field, const void* source, void* destination, bool toEngine) const;
    // Whole values of the active record; with table numbering the number counts the table's
    // fields. BLOB fields need BLOB streams and are refused.
    void GetFieldValue(TVDBVariant& value, int32_t fieldNo, bool tableNumbering);
    void SetFieldValue(const TVDBVariant& value, int32_t fieldNo, bool tableNumbering);
    // One field of the other dataset's active record into this one's; both numbered alike.
    void CopyFieldValue(int32_t fieldNo, bool tableNumbering, int32_t otherFieldNo, TVDBDataSet* other);
    bool GetIsIndexField(const TField& field) const;

    // Navigation, bookmarks, filters and searching (vdb_dataset_navigation.cpp).
    int64_t GetRecNo();
    void SetRecNo(int64_t number);
    int32_t CompareBookmarks(const TBookmark& first, const TBookmark& second) override;
    bool BookmarkValid(const TBookmark& bookmark) override;
    bool IsIndexApplied() const;
    bool IsRangeApplied() const;
    bool IsDistinctApplied() const;
    void SetFilterText(const std::string& text) override { SetFilterData(text, GetFilterOptions()); }
    void SetFilterOptions(TFilterOptions options) override { SetFilterData(GetFilter(), options); }
    void SetFilterData(const std::string& text, TFilterOptions options);
    void SetFiltered(bool value) override;
    void SetOnFilterRecord(TFilterRecordEvent handler) override;
    // With a filter event in force, the event is asked again about every record.
    void InternalRefresh() override;
    bool FindRecord(bool restart, bool forward) override;
    // Field names separated by ";", one value each.
    bool Locate(const std::string& fieldNames, const std::vector<TVariantValue>& values, TLocateOptions options);
    // The result fields' values of the first record with those values, one per result field;
    // empty when there is none. The shown record stays.
    std::vector<TVariantValue> Lookup(const std::string& fieldNames, const std::vector<TVariantValue>& values,
                                      const std::string& resultFieldNames);
    // The dataset reopens on its own cursor, narrowed to these table fields under the aliases
    // (an empty alias keeps the name), standing before the first record.
    void ApplyProjection(const std::vector<std::string>& fieldNames, const std::vector<std::string>& aliases);

    // Editing, BLOB streams, provider operations and record copying (vdb_dataset_editing.cpp,
    // vdb_blob_stream.cpp, vdb_dataset_provider.cpp, vdb_dataset_copy.cpp).
    // One whole record stored at once: value i goes to field i; fewer values leave the rest as
    // a new record has them.
    void InsertRecord(const std::vector<TVariantValue>& values) { AddRecord(values, false); }
    void AppendRecord(const std::vector<TVariantValue>& values) { AddRecord(values, true); }
    std::unique_ptr<TVDBStream> CreateBlobStream(TField& field, TBlobStreamMode mode) override;
    // The cursor's stream over the field of the active record; none when the engine gave none.
    TVDBLocalBLOBStream* InternalCreateBlobStream(const TField& field, TVDBBLOBOpenMode mode);
    void CloseBlob(const TField& field);

    void PSStartTransaction();
    void PSEndTransaction(bool commit);
    bool PSInTransaction() const;
    // True when OnUpdateRecord applied the update.
    bool PSUpdateRecord(TUpdateKind kind, TDataSet& delta);
    bool PSIsSQLBased() const { return true; }
    std::string PSGetQuoteChar() const { return "`"; }
    TUpdateRecordEvent OnUpdateRecord;

    // Every record of this dataset into the destination, going on after errors; the log gets a
    // line per problem. Answers whether every record and field went over.
    bool CopyRecords(TDataSet& destination, std::string& log);
    // Messages name this dataset's table. The source returns to its record afterwards. With
    // matchByObjectId (both table components) a field goes to the destination field that the
    // source's RestructureFieldDefs hold at the same place; otherwise to the field of its name.
    // Progress runs from low to high percent; a cleared continue flag stops the copy.
    bool InternalCopyRecords(TDataSet& source, TDataSet& destination, std::string& log, bool& continueFlag,
                             bool continueOnErrors, bool matchByObjectId, const TVDBCopyProgressEvent& progress,
                             int low, int high);

    TVDBLocalCursor* Handle = nullptr;
    TVDBDatabase* Database = nullptr;
    std::bitset<16> DBFlags;
    // A cursor handed in from outside; never freed here.
    TVDBLocalCursor* ExternalCursor = nullptr;
    std::array<std::vector<uint8_t>, 6> KeyBuffers;
    uint8_t* KeyBuffer = nullptr;
    std::vector<uint8_t> OldBuffer;
    uint8_t* FilterBuffer = nullptr;
    int32_t IndexFieldCount = 0;
    std::vector<uint16_t> IndexFieldMap;
    int32_t KeySize = 0;
    TVDBFieldDefs VDBFieldDefs;
    TVDBIndexDefs VDBIndexDefs;
    TVDBConstraintDefs ConstraintDefs;
    TVDBAdvFieldDefs AdvFieldDefs;
    TVDBAdvIndexDefs AdvIndexDefs;
    TVDBAdvFieldDefs RestructureFieldDefs;
    TVDBAdvIndexDefs RestructureIndexDefs;
    TIndexDefs IndexDefs;

protected:
    void OpenCursor(bool infoQuery) override;
    void CloseCursor() override;
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override;
    void InternalInitFieldDefs() override;
    bool IsCursorOpen() const override { return Handle != nullptr; }
    TGetResult GetRecord(uint8_t* buffer, TGetMode mode) override;
    uint8_t* AllocRecordBuffer() override;
    void FreeRecordBuffer(uint8_t*& buffer) override;
    void ClearCalcFields(uint8_t* buffer) override;
    void InternalLast() override;
    void InternalSetToRecord(uint8_t* buffer) override;
    void GetBookmarkData(const uint8_t* buffer, uint8_t* data) override;
    void InternalGotoBookmark(const uint8_t* bookmark) override;
    // A record that cannot be read raises 10026 when checking is asked for.
    TGetResult GetRecord(uint8_t* buffer, TGetMode mode, bool check);
    // The shown record read again into the buffer; false when there is none to read.
    bool GetCurrentRecord(uint8_t* buffer);
    TBookmarkFlag GetBookmarkFlag(const uint8_t* buffer) const;
    bool IsOnFilterRecordApplied() const { return static_cast<bool>(GetOnFilterRecord()); }
    // Whether the filter event accepts the record in the buffer.
    bool InternalFilterRecord(uint8_t* buffer);
    // The cursor's record filter: the owner's filter event over the record.
    static bool FilterRecord(const uint8_t* record, TVDBDataSet& owner);
    void ActivateFilters();
    void DeactivateFilters();
    // The cursor stands on the record found, the shown record stays.
    bool LocateRecord(const std::string& fieldNames, const std::vector<TVariantValue>& values, TLocateOptions options);

    void InternalInsert() override;
    void InternalEdit() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    // The platform's insert or append of a whole record, already in the buffer.
    void InternalAddRecord(uint8_t* buffer, bool append);
    void AddRecord(const std::vector<TVariantValue>& values, bool append);
    // The cursor's current record and id become the buffer's, and back.
    void RecordToCursor(const uint8_t* buffer);
    void RecordFromCursor(uint8_t* buffer) const;

    // None at this level; the table component makes and opens its cursor.
    virtual TVDBLocalCursor* CreateHandle() { return nullptr; }
    virtual void DestroyHandle();
    virtual void PrepareCursor() {}
    // The dataset owns the cursor from here on.
    TVDBLocalCursor* AdoptHandle(std::unique_ptr<TVDBLocalCursor> cursor);

    virtual void SetDBFlag(int flag, bool value);
    void OpenDatabase();
    void CloseDatabase(TVDBDatabase* database);
    void CheckDBSessionName();
    void GetIndexInfo();
    // The cursor walks that index from the dataset's current record on.
    void SwitchToIndex(const std::string& indexName);
    bool ResetCursorRange();
    void AllocKeyBuffers();
    void FreeKeyBuffers();
    void InitKeyBuffer(std::vector<uint8_t>& buffer);
    void InternalInitRecord(uint8_t* buffer);
    void InitRecord(uint8_t* buffer) override;
    int32_t GetRecordSize() const;
    uint8_t* GetActiveRecordBuffer() const;
    // A property of the dataset changed.
    void PropertyChanged() { DataEvent(dePropertyChange, 0); }
    // The engine's constraint list of the open table; none when the cursor has no table.
    const TVDBConstraintDefs* CursorConstraintDefs() const;

private:
    int32_t KeyBufferSize() const;
    // The database flag that holds the database while a projection reopens the dataset.
    static constexpr int kProjectionDBFlag = 12;
    // A scratch record buffer of the dataset's layout.
    std::vector<uint8_t> ScratchBuffer() const { return std::vector<uint8_t>(static_cast<size_t>(m_allocSize)); }
    // A record the cursor asks the filter event about, in the dataset's buffer layout.
    std::vector<uint8_t> m_filterRecord;
    bool IsKeyModified(TVDBKeyIndex index) const;

    std::unique_ptr<TVDBLocalCursor> m_ownHandle;
    std::string m_databaseName;
    std::string m_sessionName;
    bool m_inMemory = false;
    // Keeps a BLOB stream's refresh from starting another.
    bool m_refreshingForBlob = false;
    // The cursor's record buffer size (record data, id and flag), and what a buffer takes with
    // the calculated area.
    int32_t m_recordBufferSize = 0;
    int32_t m_allocSize = 0;
};

}  // namespace vyn
