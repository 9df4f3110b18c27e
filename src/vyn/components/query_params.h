// The data-access layer's parameter list of a statement: named values with a field type, read
// from the statement's ":name" markers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "vyn/engine/values/field_types.h"

namespace vyn {

class TQueryParam {
public:
    explicit TQueryParam(std::string name, TFieldType dataType = ftUnknown)
        : Name(std::move(name)), DataType(dataType) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(m_value); }
    // A null value; the type stays.
    void Clear() { m_value = std::monostate{}; }
    void SetAsString(const std::string& value) { Set(ftString, value); }
    void SetAsInteger(int64_t value) { Set(ftInteger, value); }
    void SetAsFloat(double value) { Set(ftFloat, value); }
    void SetAsBoolean(bool value) { Set(ftBoolean, value); }
    // The value as text; empty when null.
    std::string AsString() const;
    int64_t AsInteger() const;
    double AsFloat() const;
    // Value, type and binding of the other parameter; the name stays.
    void AssignValue(const TQueryParam& other);

    using Value = std::variant<std::monostate, int64_t, double, bool, std::string>;
    const Value& GetValue() const { return m_value; }

    std::string Name;
    TFieldType DataType;
    // Set when a value was given; a parameter the user gave no value may take one from elsewhere.
    bool Bound = false;

private:
    template <typename T>
    void Set(TFieldType type, T value) {
        DataType = type;
        m_value = std::move(value);
        Bound = true;
    }

    Value m_value;
};

class TQueryParams {
public:
    TQueryParams() = default;
    TQueryParams(const TQueryParams& other) { Assign(other); }
    TQueryParams& operator=(const TQueryParams& other) {
        if (this != &other) Assign(other);
        return *this;
    }

    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    TQueryParam& operator[](int32_t index) const { return *m_items.at(static_cast<size_t>(index)); }
    TQueryParam& CreateParam(const std::string& name, TFieldType dataType = ftUnknown);
    void Clear() { m_items.clear(); }
    // Without regard to case; none when there is none.
    TQueryParam* FindParam(const std::string& name) const;
    // Raises "Parameter '%s' not found".
    TQueryParam& ParamByName(const std::string& name) const;
    // A copy of every parameter of the other list.
    void Assign(const TQueryParams& other);
    // The values of the other list's parameters of the same names.
    void AssignValues(const TQueryParams& other);
    bool IsEqual(const TQueryParams& other) const;
    // Finds the ":name" markers outside texts in single quotes (":" followed by a name, or by a
    // name in double quotes); "::" stands for one colon. With create, a parameter is added for each
    // name not in the list yet. Answers the text with "::" made one colon.
    std::string ParseSQL(const std::string& text, bool create);

private:
    std::vector<std::unique_ptr<TQueryParam>> m_items;
};

}  // namespace vyn
