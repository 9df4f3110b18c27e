// A dataset that is not the engine's: read-only rows of integer columns held in memory, as a
// client dataset of another data-access library would offer them to an import. A row's place is
// both its record buffer and its bookmark.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vyn/components/dataset.h"

namespace vyn::testing {

class IntegerRows : public TDataSet {
public:
    using Row = std::vector<std::optional<int32_t>>;
    IntegerRows(std::vector<std::string> columns, std::vector<Row> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    ~IntegerRows() override { Close(); }

    int64_t RecordCount() override { return static_cast<int64_t>(m_rows.size()); }
    bool GetFieldData(const TField& field, void* buffer) override {
        const uint8_t* record = ActiveBuffer();
        if (!record) return false;
        const std::optional<int32_t>& value = m_rows.at(static_cast<size_t>(Place(record))).at(field.FieldNo - 1);
        if (value && buffer) std::memcpy(buffer, &*value, sizeof *value);
        return value.has_value();
    }
    void SetFieldData(TField&, const void*) override { DatabaseError("Read-only rows", this); }
    int32_t CompareBookmarks(const TBookmark& a, const TBookmark& b) override {
        return Place(a.data()) - Place(b.data());
    }
    bool BookmarkValid(const TBookmark& b) override {
        return b.size() == 4 && Place(b.data()) >= 0 && Place(b.data()) < static_cast<int32_t>(m_rows.size());
    }
    bool FindRecord(bool, bool) override { return false; }
    std::unique_ptr<TVDBStream> CreateBlobStream(TField&, TBlobStreamMode) override { return nullptr; }

protected:
    void InternalOpen() override {
        BookmarkSize = 4;
        FieldDefs.Updated = false;
        UpdateFieldDefs();
        CreateFields();
        BindFields(true);
        m_position = -1;
    }
    void InternalClose() override {
        BindFields(false);
        DestroyDefaultFields();
    }
    void InternalFirst() override { m_position = -1; }
    void InternalLast() override { m_position = static_cast<int32_t>(m_rows.size()); }
    void InternalSetToRecord(uint8_t* buffer) override { m_position = Place(buffer); }
    void GetBookmarkData(const uint8_t* buffer, uint8_t* data) override { std::memcpy(data, buffer, 4); }
    void InternalGotoBookmark(const uint8_t* bookmark) override { m_position = Place(bookmark); }
    void InternalInitFieldDefs() override {
        FieldDefs.Clear();
        for (const std::string& name : m_columns) FieldDefs.Add(name, ftInteger, 0, false);
    }
    void InternalInsert() override { DatabaseError("Read-only rows", this); }
    void InternalEdit() override { DatabaseError("Read-only rows", this); }
    void InternalPost() override {}
    void InternalCancel() override {}
    void InternalDelete() override { DatabaseError("Read-only rows", this); }
    void InitRecord(uint8_t*) override {}
    bool IsCursorOpen() const override { return true; }
    TGetResult GetRecord(uint8_t* buffer, TGetMode mode) override {
        const int32_t count = static_cast<int32_t>(m_rows.size());
        if (mode == gmNext && ++m_position >= count) return m_position = count, grEOF;
        if (mode == gmPrior && --m_position < 0) return m_position = -1, grBOF;
        if (m_position < 0 || m_position >= count) return grError;
        std::memcpy(buffer, &m_position, 4);
        return grOK;
    }
    uint8_t* AllocRecordBuffer() override { return new uint8_t[4](); }
    void FreeRecordBuffer(uint8_t*& buffer) override {
        delete[] buffer;
        buffer = nullptr;
    }
    void ClearCalcFields(uint8_t*) override {}

private:
    static int32_t Place(const uint8_t* bytes) {
        int32_t place;
        std::memcpy(&place, bytes, 4);
        return place;
    }

    std::vector<std::string> m_columns;
    std::vector<Row> m_rows;
    int32_t m_position = -1;
};

}  // namespace vyn::testing
