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

    const std::string& FieldName() const { return name_; }
    TFieldType DataType() const { return dataType_; }
    int32_t Size() const { return size_; }
    TFieldKind FieldKind() const { return kind_; }
    bool IsDataField() const { return kind_ == fkData || kind_ == fkInternalCalc; }
    bool IsCalculated() const { return kind_ == fkCalculated || kind_ == fkLookup; }
    std::string DisplayName() const { return DisplayLabel.empty() ? name_ : DisplayLabel; }
    // Bytes of the value in its native form.
    int32_t DataSize() const;
    TDataSet& DataSet() const { return dataset_; }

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
    TDataSet& dataset_;
    std::string name_;
    TFieldType dataType_;
    int32_t size_;
    TFieldKind kind_;
};

}  // namespace vyn
