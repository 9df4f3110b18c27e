// The disk table's BLOB access for cursors: streams over a field's value in the current record
// and the hand-back of what was written through them.
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/disk_table_data.h"

namespace vyn {
namespace {

bool IsBlobField(const TVDBFieldDefs& fields, int32_t fieldNo) {
    return IsBLOBFieldType(fields.GetDef(fieldNo).BaseFieldType);
}

}  // namespace

std::unique_ptr<TVDBLocalBLOBStream> TVDBDiskTableData::InternalCreateBlobStream(TVDBCursor& cursor, int32_t fieldNo,
                                                                                 TVDBBLOBOpenMode mode) {
    Guard guard(Lock());
    RequireRecordManager(20135);
    const TVDBFieldDefs& fields = m_fieldManager->FieldDefs();
    if (fieldNo < 0 || fieldNo >= fields.GetCount() || !IsBlobField(fields, fieldNo))
        throw EVDBException(10110, "Invalid field number - FieldNo = %d, FieldCount = %d",
                            {fieldNo, fields.GetCount()});
    const TVDBFieldDef& field = fields.GetDef(fieldNo);
    if (field.BLOBBlockSize == 0) throw EVDBException(20149, "Stream block size = 0 is not allowed");
    TVDBBLOBDescriptor descriptor;
    descriptor.BlockSize = field.BLOBBlockSize;
    descriptor.CompressionAlgorithm = field.BLOBCompressionAlgorithm;
    descriptor.CompressionMode = field.BLOBCompressionMode;
    auto storedForm = std::make_unique<TVDBTemporaryStream>(InMemory);
    uint8_t* record = cursor.CurrentRecord.empty() ? nullptr : cursor.CurrentRecord.data();
    std::unique_ptr<TVDBCompressedBLOBStream> inner;
    if (mode == bomWrite || !record || Vdbtypes::CheckNullFlag(fieldNo, record)) {
        inner = std::make_unique<TVDBCompressedBLOBStream>(*storedForm, descriptor, true, false);
    } else {
        try {
            m_blobManager->CopyBlobFromRecordBufferToStream(cursor.SessionId(), record, fieldNo, descriptor,
                                                            *storedForm);
            storedForm->Seek(0, soFromBeginning);
            if (descriptor.UncompressedSize < 0) throw EVDBException(20248, "Invalid blob field size");
            inner = std::make_unique<TVDBCompressedBLOBStream>(*storedForm, descriptor, false, false);
        } catch (...) {
            m_blobManager->ClearBlobInRecordBuffer(record, fieldNo, false);
            throw;
        }
    }
    return std::make_unique<TVDBLocalBLOBStream>(std::move(storedForm), std::move(inner), cursor, mode, fieldNo);
}

void TVDBDiskTableData::WriteBLOBFieldToRecordBuffer(TVDBCursor& cursor, int32_t fieldNo, TVDBLocalBLOBStream& stream) {
    Guard guard(Lock());
    RequireRecordManager(20135);
    if (cursor.CurrentRecord.empty()) throw EVDBException(20136, "Nil pointer occured");
    m_blobManager->CopyBlobFromStreamToRecordBuffer(cursor.CurrentRecord.data(), fieldNo, stream.Inner(),
                                                    stream.StoredForm());
}

void TVDBDiskTableData::ClearBLOBFieldInRecordBuffer(uint8_t* record, int32_t fieldNo) {
    if (m_blobManager) m_blobManager->ClearBlobInRecordBuffer(record, fieldNo, false);
}

void TVDBDiskTableData::ClearModifiedBLOBFieldsInRecordBuffer(uint8_t* record) {
    if (!m_blobManager) return;
    const TVDBFieldDefs& fields = m_fieldManager->FieldDefs();
    for (int32_t i = 0; i < fields.GetCount(); ++i)
        if (IsBlobField(fields, i)) m_blobManager->ClearBlobInRecordBuffer(record, i, true);
}

void TVDBDiskTableData::ClearBlobsCacheInRecordBuffer(uint8_t* record) {
    if (!m_fieldManager) return;
    const TVDBFieldDefs& fields = m_fieldManager->FieldDefs();
    for (int32_t i = 0; i < fields.GetCount(); ++i)
        if (IsBlobField(fields, i)) ClearBLOBFieldInRecordBuffer(record, i);
}

TVDBDirectBlobData TVDBDiskTableData::GetDirectBlobData(TVDBCursor& cursor, int32_t fieldNo) {
    Guard guard(Lock());
    RequireRecordManager(20135);
    if (cursor.CurrentRecord.empty()) throw EVDBException(20136, "Nil pointer occured");
    TVDBDirectBlobData direct;
    direct.Data = m_blobManager->GetDirectBlobInfoFromRecordBuffer(cursor.SessionId(), cursor.CurrentRecord.data(),
                                                                   fieldNo, direct.Descriptor, &direct.StoredSize);
    return direct;
}

void TVDBDiskTableData::SetDirectBlobData(TVDBCursor& cursor, int32_t fieldNo, const TVDBDirectBlobData& data) {
    Guard guard(Lock());
    RequireRecordManager(20135);
    if (cursor.CurrentRecord.empty()) throw EVDBException(20136, "Nil pointer occured");
    m_blobManager->SetDirectBlobInfoFromRecordBuffer(cursor.SessionId(), cursor.CurrentRecord.data(), fieldNo,
                                                     data.Data, data.Descriptor, data.Data ? data.StoredSize : 0);
}

void TVDBDiskTableData::FreeDirectBlobData(TVDBCursor& cursor, int32_t fieldNo) {
    Guard guard(Lock());
    if (m_blobManager && !cursor.CurrentRecord.empty())
        m_blobManager->ClearBlobInRecordBuffer(cursor.CurrentRecord.data(), fieldNo, false);
}

bool TVDBDiskTableData::SameBlobStorage(int32_t fieldNo, const TVDBDiskTableData& other, int32_t otherFieldNo) const {
    RequireRecordManager(20135);
    other.RequireRecordManager(20135);
    const TVDBFieldDef& mine = m_fieldManager->FieldDefs().GetDef(fieldNo);
    const TVDBFieldDef& theirs = other.m_fieldManager->FieldDefs().GetDef(otherFieldNo);
    return mine.BLOBCompressionAlgorithm == theirs.BLOBCompressionAlgorithm &&
           mine.BLOBBlockSize == theirs.BLOBBlockSize;
}

}  // namespace vyn
