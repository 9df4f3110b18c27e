// BLOB streams of a dataset's fields, over the engine cursor's streams of the active record.
#include "vyn/components/vdb_blob_stream.h"

#include <cstring>

#include "vyn/components/vdb_dataset.h"
#include "vyn/engine/exceptions.h"

namespace vyn {

namespace {

[[noreturn]] void NilPointer(int32_t code) { throw EVDBException(code, "Nil pointer occured"); }

TVDBDataSet& OwningDataSet(TField& field) {
    auto* dataset = dynamic_cast<TVDBDataSet*>(&field.DataSet());
    if (!dataset) NilPointer(10108);
    return *dataset;
}

// Puts the cursor's current record buffer back when the BLOB work is done.
class CursorRecordGuard {
public:
    explicit CursorRecordGuard(TVDBLocalCursor& cursor) : m_cursor(cursor), m_record(cursor.CurrentRecord) {}
    ~CursorRecordGuard() { m_cursor.CurrentRecord = std::move(m_record); }
    CursorRecordGuard(const CursorRecordGuard&) = delete;
    CursorRecordGuard& operator=(const CursorRecordGuard&) = delete;

private:
    TVDBLocalCursor& m_cursor;
    std::vector<uint8_t> m_record;
};

}  // namespace

TVDBBLOBOpenMode ToBLOBOpenMode(TBlobStreamMode mode) {
    switch (mode) {
        case bmWrite:
            return bomWrite;
        case bmReadWrite:
            return bomReadWrite;
        default:
            return bomRead;
    }
}

// ---- the dataset's side ----

std::unique_ptr<TVDBStream> TVDBDataSet::CreateBlobStream(TField& field, TBlobStreamMode mode) {
    if (mode != bmRead && ReadOnly) throw EVDBException(10107, "Dataset is in read only mode");
    auto stream = std::make_unique<TVDBBLOBStream>(field, mode);
    // No engine stream: the record may have changed under the cursor (a refused share lock, a
    // record gone); the dataset reads it again once.
    if (!stream->HasEngineStream() && !m_refreshingForBlob) {
        m_refreshingForBlob = true;
        try {
            Refresh();
        } catch (...) {
            m_refreshingForBlob = false;
            throw;
        }
        m_refreshingForBlob = false;
    }
    return stream;
}

TVDBLocalBLOBStream* TVDBDataSet::InternalCreateBlobStream(const TField& field, TVDBBLOBOpenMode mode) {
    const bool inserting = State() == dsInsert;
    const bool editing = State() == dsEdit;
    if (mode != bomRead && !inserting && !editing) throw EVDBException(10111, "Dataset not in edit or insert mode");
    if (!Handle) NilPointer(10108);
    const uint8_t* record = GetActiveRecordBuffer();
    if (!record) return Handle->InternalCreateBlobStream(field.FieldNo - 1, mode, false);
    const TVDBCursorPosition saved = Handle->SavePosition();
    RecordToCursor(record);
    TVDBLocalBLOBStream* stream = nullptr;
    try {
        stream = Handle->InternalCreateBlobStream(field.FieldNo - 1, mode, !inserting && !editing);
    } catch (...) {
        Handle->RestorePosition(saved);
        throw;
    }
    Handle->RestorePosition(saved);
    // The value read from the table now has its cache in the cursor's record: the dataset's
    // buffer keeps the same handle.
    RecordFromCursor(const_cast<uint8_t*>(record));
    return stream;
}

void TVDBDataSet::CloseBlob(const TField& field) {
    if (!Handle) NilPointer(10108);
    uint8_t* record = GetActiveRecordBuffer();
    if (!record) {
        CursorRecordGuard keep(*Handle);
        Handle->InternalCloseBLOB(field.FieldNo - 1);
        return;
    }
    const TVDBCursorPosition saved = Handle->SavePosition();
    RecordToCursor(record);
    Handle->InternalCloseBLOB(field.FieldNo - 1);
    Handle->RestorePosition(saved);
    // What was written is now the field's value in the record.
    RecordFromCursor(record);
}

// ---- the stream ----

// The field is found again by its name: the object handed in may be of another binding.
TVDBBLOBStream::TVDBBLOBStream(TField& field, TBlobStreamMode mode)
    : m_dataset(OwningDataSet(field)), m_field(m_dataset.FieldByName(field.FieldName())) {
    if (mode != bmRead && m_dataset.ReadOnly) throw EVDBException(10106, "Dataset is in read only mode");
    m_engineStream = m_dataset.InternalCreateBlobStream(m_field, ToBLOBOpenMode(mode));
    if (!m_engineStream) return;
    if (mode == bmWrite) {
        m_engineStream->SetSize(0);
        m_engineStream->Modified = true;
    }
}

TVDBBLOBStream::~TVDBBLOBStream() {
    if (!m_engineStream) return;
    const bool modified = m_engineStream->Modified;
    m_engineStream = nullptr;
    try {
        m_dataset.CloseBlob(m_field);
        if (modified) m_dataset.DataEvent(deFieldChange, reinterpret_cast<intptr_t>(&m_field));
    } catch (const std::exception&) {
        // A stream going away cannot report; the field keeps the value the cursor had.
    }
}

int64_t TVDBBLOBStream::Read(void* buffer, int64_t count) {
    return m_engineStream ? m_engineStream->Read(buffer, count) : 0;
}

int64_t TVDBBLOBStream::Write(const void* buffer, int64_t count) {
    if (!m_engineStream) return 0;
    const int64_t written = m_engineStream->Write(buffer, count);
    if (written > 0) m_engineStream->Modified = true;
    return written;
}

int64_t TVDBBLOBStream::Seek(int64_t offset, int origin) {
    return m_engineStream ? m_engineStream->Seek(offset, origin) : 0;
}

int64_t TVDBBLOBStream::Size() { return m_engineStream ? m_engineStream->Size() : 0; }

void TVDBBLOBStream::InternalSetSize(int64_t newSize) {
    if (!m_engineStream) return;
    m_engineStream->SetSize(newSize);
    if (m_engineStream->Size() == newSize) m_engineStream->Modified = true;
}

}  // namespace vyn
