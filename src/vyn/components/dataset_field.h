// One field of a dataset: its name, type and place, and its value read and written in the
// data-access layer's native forms through the dataset (strings zero-terminated, integers of
// their width, dates as day counts, times as milliseconds, date-times as doubles).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "vyn/engine/values/field_types.h"

namespace vyn {

class TDataSet;

enum TFieldKind : uint8_t { fkData, fkCalculated, fkLookup, fkInternalCalc };

class TField {
public:
    TField(TDataSet& dataset, const std::string& name, TFieldType dataType, int32_t size, TFieldKind kind);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const std::string& FieldName() const { return m_name; }
    TFieldType DataType() const { return m_dataType; }
    int32_t Size() const { return m_size; }
    bool IsDataField() const { return m_kind == fkData || m_kind == fkInternalCalc; }
    bool IsCalculated() const { return m_kind == fkCalculated || m_kind == fkLookup; }
    std::string DisplayName() const { return DisplayLabel.empty() ? m_name : DisplayLabel; }
    // Bytes of the value in its native form.
    int32_t DataSize() const;
    TDataSet& DataSet() const { return m_dataset; }

    bool GetData(void* buffer) const;
    // No buffer makes the field null.
    void SetData(const void* buffer);
    bool IsNull() const { return !GetData(nullptr); }
    // A null string reads as the empty text and a null number as 0.
    std::string AsString() const;
    int32_t AsInteger() const;
    int64_t AsLargeInt() const;
    double AsFloat() const;
    void SetAsString(const std::string& text);
    void SetAsInteger(int32_t value);
    void Clear() { SetData(nullptr); }
    // Runs OnValidate on a value about to be stored.
    void Validate(const void* buffer);

    // 1-based number of the bound data field, 0 while unbound.
    int32_t FieldNo = 0;
    // Place of a calculated field's value flag in the dataset's calculated area.
    int32_t Offset = 0;
    bool Required = false;
    std::string DisplayLabel;
    std::function<void(TField&, const void*)> OnValidate;

private:
    TDataSet& m_dataset;
    std::string m_name;
    TFieldType m_dataType;
    int32_t m_size;
    TFieldKind m_kind;
};

}  // namespace vyn
