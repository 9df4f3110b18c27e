// The stream a dataset gives out for a BLOB field: it reads and writes the value through the
// engine cursor's stream over the field of the dataset's active record, and when it goes it closes
// the field in the cursor and tells the dataset's links when the value changed.
#pragma once

#include <cstdint>

#include "vyn/components/dataset.h"
#include "vyn/engine/streams.h"
#include "vyn/engine/tables/local_blob_stream.h"

namespace vyn {

class TVDBDataSet;

class TVDBBLOBStream : public TVDBStream {
public:
    // A stream in a mode other than reading needs a dataset that is not read-only (10106);
    // writing starts from an empty value.
    TVDBBLOBStream(TField& field, TBlobStreamMode mode);
    ~TVDBBLOBStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    void SetSize(int64_t newSize) override { InternalSetSize(newSize); }
    int64_t Size() override;
    void Truncate() { InternalSetSize(Position()); }
    // Whether the engine gave a stream; without one the stream reads nothing.
    bool HasEngineStream() const { return m_engineStream != nullptr; }

private:
    void InternalSetSize(int64_t newSize);

    TVDBDataSet& m_dataset;
    TField& m_field;
    TVDBLocalBLOBStream* m_engineStream = nullptr;
};

// The engine's open mode for a dataset's stream mode.
TVDBBLOBOpenMode ToBLOBOpenMode(TBlobStreamMode mode);

}  // namespace vyn
