// The stream through which a cursor reads or writes one BLOB field of its current record: the
// value as a plain stream over its compressed form, which lives in a temporary stream of its own
// until the cursor closes the field. A stream opened for reading refuses to change the value.
#pragma once

#include <cstdint>
#include <memory>

#include "vyn/engine/compressed_blob_stream.h"
#include "vyn/engine/streams.h"

namespace vyn {

class TVDBCursor;

enum TVDBBLOBOpenMode : uint8_t { bomWrite, bomRead, bomReadWrite };

class TVDBLocalBLOBStream : public TVDBStream {
public:
    // Takes both streams: the compressed value and the stored form it is kept in.
    TVDBLocalBLOBStream(std::unique_ptr<TVDBStream> storedForm, std::unique_ptr<TVDBCompressedBLOBStream> inner,
                        TVDBCursor& cursor, TVDBBLOBOpenMode mode, int32_t fieldNo);

    // Raise 10116 (size) and 10115 (write) "Cannot write to read only stream" in read mode.
    void SetSize(int64_t newSize) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Read(void* buffer, int64_t count) override { return m_inner->Read(buffer, count); }
    int64_t Seek(int64_t offset, int origin) override { return m_inner->Seek(offset, origin); }
    int64_t Size() override { return m_inner->Size(); }

    bool IsWriting() const { return OpenMode != bomRead; }
    TVDBCompressedBLOBStream& Inner() { return *m_inner; }
    TVDBStream& StoredForm() { return *m_storedForm; }

    TVDBCursor& Cursor;
    const TVDBBLOBOpenMode OpenMode;
    // The table field number of the BLOB field.
    const int32_t FieldNo;

private:
    void RequireWritable(int32_t code) const;

    std::unique_ptr<TVDBStream> m_storedForm;
    std::unique_ptr<TVDBCompressedBLOBStream> m_inner;
};

}  // namespace vyn
