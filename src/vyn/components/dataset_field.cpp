#include "vyn/components/dataset_field.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vyn/components/component.h"
#include "vyn/components/dataset.h"

namespace vyn {

TField::TField(TDataSet& dataset, const std::string& name, TFieldType dataType, int32_t size, TFieldKind kind)
    : m_dataset(dataset), m_name(name), m_dataType(dataType), m_size(size), m_kind(kind) {}

int32_t TField::DataSize() const {
    switch (m_dataType) {
        case ftString:
        case ftFixedChar:
            return m_size + 1;
        case ftWideString:
            return (m_size + 1) * 2;
        case ftGuid:
            return 39;
        case ftSmallint:
        case ftWord:
        case ftBoolean:
            return 2;
        case ftInteger:
        case ftAutoInc:
        case ftDate:
        case ftTime:
            return 4;
        case ftLargeint:
        case ftFloat:
        case ftCurrency:
        case ftDateTime:
            return 8;
        case ftBytes:
            return m_size;
        case ftVarBytes:
            return m_size + 2;
        default:
            return 0;
    }
}

bool TField::GetData(void* buffer) const { return m_dataset.GetFieldData(*this, buffer); }

void TField::SetData(const void* buffer) { m_dataset.SetFieldData(*this, buffer); }

void TField::Validate(const void* buffer) {
    if (OnValidate) OnValidate(*this, buffer);
}

std::string TField::AsString() const {
    switch (m_dataType) {
        case ftString:
        case ftFixedChar:
        case ftGuid: {
            std::vector<char> text(static_cast<size_t>(DataSize()) + 1, '\0');
            if (!GetData(text.data())) return {};
            return std::string(text.data());
        }
        case ftFloat:
        case ftCurrency:
            return IsNull() ? std::string() : std::to_string(AsFloat());
        default:
            return IsNull() ? std::string() : std::to_string(AsLargeInt());
    }
}

int64_t TField::AsLargeInt() const {
    switch (m_dataType) {
        case ftSmallint:
        case ftBoolean: {
            int16_t value = 0;
            return GetData(&value) ? value : 0;
        }
        case ftWord: {
            uint16_t value = 0;
            return GetData(&value) ? value : 0;
        }
        case ftInteger:
        case ftAutoInc:
        case ftDate:
        case ftTime: {
            int32_t value = 0;
            return GetData(&value) ? value : 0;
        }
        case ftLargeint: {
            int64_t value = 0;
            return GetData(&value) ? value : 0;
        }
        case ftFloat:
        case ftCurrency:
        case ftDateTime:
            return static_cast<int64_t>(AsFloat());
        case ftString:
        case ftFixedChar: {
            const std::string text = AsString();
            if (text.empty()) return 0;
            try {
                return std::stoll(text);
            } catch (const std::exception&) {
                throw EDatabaseError("'" + text + "' is not a valid integer value");
            }
        }
        default:
            throw EDatabaseError("Field '" + DisplayName() + "' cannot be read as a number");
    }
}

int32_t TField::AsInteger() const { return static_cast<int32_t>(AsLargeInt()); }

double TField::AsFloat() const {
    if (m_dataType == ftFloat || m_dataType == ftCurrency || m_dataType == ftDateTime) {
        double value = 0;
        return GetData(&value) ? value : 0;
    }
    return static_cast<double>(AsLargeInt());
}

void TField::SetAsString(const std::string& text) {
    if (m_dataType != ftString && m_dataType != ftFixedChar && m_dataType != ftGuid) {
        size_t used = 0;
        int32_t value = 0;
        try {
            value = std::stoi(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != text.size()) throw EDatabaseError("'" + text + "' is not a valid integer value");
        SetAsInteger(value);
        return;
    }
    // A text longer than the field is cut to its size, as the field's buffer holds no more.
    std::vector<char> buffer(static_cast<size_t>(DataSize()), '\0');
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
    SetData(buffer.data());
}

void TField::SetAsInteger(int32_t value) {
    switch (m_dataType) {
        case ftSmallint:
        case ftWord:
        case ftBoolean: {
            const int16_t narrow = static_cast<int16_t>(value);
            SetData(&narrow);
            return;
        }
        case ftLargeint: {
            const int64_t wide = value;
            SetData(&wide);
            return;
        }
        case ftFloat:
        case ftCurrency: {
            const double real = value;
            SetData(&real);
            return;
        }
        case ftString:
        case ftFixedChar:
            SetAsString(std::to_string(value));
            return;
        default:
            SetData(&value);
    }
}

}  // namespace vyn
