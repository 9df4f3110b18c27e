#include "vyn/engine/tables/local_blob_stream.h"

#include "vyn/engine/exceptions.h"

namespace vyn {

TVDBLocalBLOBStream::TVDBLocalBLOBStream(std::unique_ptr<TVDBStream> storedForm,
                                         std::unique_ptr<TVDBCompressedBLOBStream> inner, TVDBCursor& cursor,
                                         TVDBBLOBOpenMode mode, int32_t fieldNo)
    : Cursor(cursor),
      OpenMode(mode),
      FieldNo(fieldNo),
      m_storedForm(std::move(storedForm)),
      m_inner(std::move(inner)) {}

void TVDBLocalBLOBStream::RequireWritable(int32_t code) const {
    if (OpenMode == bomRead) throw EVDBException(code, "Cannot write to read only stream");
}

void TVDBLocalBLOBStream::SetSize(int64_t newSize) {
    RequireWritable(10116);
    m_inner->SetSize(newSize);
    // The value changed: closing the field hands it to the record.
    m_inner->Modified = Modified = true;
}

int64_t TVDBLocalBLOBStream::Write(const void* buffer, int64_t count) {
    RequireWritable(10115);
    const int64_t written = m_inner->Write(buffer, count);
    m_inner->Modified = Modified = true;
    return written;
}

}  // namespace vyn
