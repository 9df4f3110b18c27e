#include "vyn/components/query_params.h"

#include <cctype>
#include <cmath>

#include "vyn/components/component.h"
#include "vyn/engine/values/collation.h"

namespace vyn {

namespace {

bool IsNameChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) || c == '_' || byte >= 0x80;
}

}  // namespace

std::string TQueryParam::AsString() const {
    struct Text {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const {
            std::string text = std::to_string(v);
            text.erase(text.find_last_not_of('0') + 1);
            if (!text.empty() && text.back() == '.') text.pop_back();
            return text;
        }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Text{}, m_value);
}

int64_t TQueryParam::AsInteger() const {
    struct Whole {
        int64_t operator()(std::monostate) const { return 0; }
        int64_t operator()(int64_t v) const { return v; }
        int64_t operator()(double v) const { return std::llround(v); }
        int64_t operator()(bool v) const { return v ? 1 : 0; }
        int64_t operator()(const std::string& v) const { return std::stoll(v); }
    };
    return std::visit(Whole{}, m_value);
}

double TQueryParam::AsFloat() const {
    if (const auto* number = std::get_if<double>(&m_value)) return *number;
    if (const auto* text = std::get_if<std::string>(&m_value)) return std::stod(*text);
    return static_cast<double>(AsInteger());
}

void TQueryParam::AssignValue(const TQueryParam& other) {
    DataType = other.DataType;
    m_value = other.m_value;
    Bound = other.Bound;
}

TQueryParam& TQueryParams::CreateParam(const std::string& name, TFieldType dataType) {
    m_items.push_back(std::make_unique<TQueryParam>(name, dataType));
    return *m_items.back();
}

TQueryParam* TQueryParams::FindParam(const std::string& name) const {
    for (const auto& param : m_items)
        if (SameName(param->Name, name)) return param.get();
    return nullptr;
}

TQueryParam& TQueryParams::ParamByName(const std::string& name) const {
    TQueryParam* param = FindParam(name);
    if (!param) DatabaseErrorFmt("Parameter '%s' not found", name);
    return *param;
}

void TQueryParams::Assign(const TQueryParams& other) {
    m_items.clear();
    for (const auto& param : other.m_items) m_items.push_back(std::make_unique<TQueryParam>(*param));
}

void TQueryParams::AssignValues(const TQueryParams& other) {
    for (const auto& param : other.m_items)
        if (TQueryParam* own = FindParam(param->Name)) own->AssignValue(*param);
}

bool TQueryParams::IsEqual(const TQueryParams& other) const {
    if (Count() != other.Count()) return false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const TQueryParam& a = *m_items[i];
        const TQueryParam& b = *other.m_items[i];
        if (a.Name != b.Name || a.DataType != b.DataType || a.GetValue() != b.GetValue()) return false;
    }
    return true;
}

std::string TQueryParams::ParseSQL(const std::string& text, bool create) {
    std::string parsed;
    size_t at = 0;
    bool inText = false;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\'') inText = !inText;
        if (c != ':' || inText) {
            parsed += c;
            ++at;
            continue;
        }
        if (at + 1 < text.size() && text[at + 1] == ':') {
            parsed += ':';
            at += 2;
            continue;
        }
        std::string name;
        size_t end = at + 1;
        if (end < text.size() && text[end] == '"') {
            const size_t close = text.find('"', end + 1);
            if (close == std::string::npos) {
                parsed += text.substr(at);
                break;
            }
            name = text.substr(end + 1, close - end - 1);
            end = close + 1;
        } else {
            while (end < text.size() && IsNameChar(text[end])) ++end;
            name = text.substr(at + 1, end - at - 1);
        }
        parsed += text.substr(at, end - at);
        at = end;
        if (!name.empty() && create && !FindParam(name)) CreateParam(name);
    }
    return parsed;
}

}  // namespace vyn
