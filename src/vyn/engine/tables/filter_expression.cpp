#include "vyn/engine/tables/filter_expression.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "vyn/engine/containers.h"
#include "vyn/engine/definitions/index_defs.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/values/collation.h"
#include "vyn/engine/values/value_compare.h"

namespace vyn {
namespace {

using Node = TVDBExpressionNode;
using NodePtr = std::unique_ptr<TVDBExpressionNode>;

bool Fits(TVDBDataOperator op, TVDBCompareResult result) {
    switch (op) {
        case doEqual:
            return result == cmprEqual;
        case doNotEqual:
            return result == cmprLower || result == cmprGreater;
        case doLower:
            return result == cmprLower;
        case doLowerEqual:
            return result == cmprLower || result == cmprEqual;
        case doGreater:
            return result == cmprGreater;
        case doGreaterEqual:
            return result == cmprGreater || result == cmprEqual;
        default:
            return false;
    }
}

// The field a name stands for: a cursor field (its table field), else a table field.
const TVDBFieldDef& ResolveField(const TVDBFieldDefs& tableFields, const TVDBFieldDefs& cursorFields,
                                 const std::string& name, int32_t& fieldNo) {
    if (const TVDBFieldDef* visible = cursorFields.GetFieldDefByName(name)) {
        fieldNo = visible->TableFieldNo;
        if (fieldNo >= 0 && fieldNo < tableFields.GetCount()) return tableFields.GetDef(fieldNo);
    }
    fieldNo = tableFields.GetDefNumberByName(name);
    if (fieldNo < 0) throw EVDBException(30516, "Field '%s' not found", {name});
    return tableFields.GetDef(fieldNo);
}

NodePtr Comparison(const TVDBFieldDefs& tableFields, const TVDBFieldDefs& cursorFields, const std::string& name,
                   TVDBDataOperator op) {
    auto node = std::make_unique<Node>(Node::Kind::Compare);
    const TVDBFieldDef& field = ResolveField(tableFields, cursorFields, name, node->FieldNo);
    if (IsBLOBFieldType(field.BaseFieldType) && op != doIsNull && op != doIsNotNull)
        throw EVDBException(30515, "Invalid filter: BLOB field '%s' cannot be compared", {name});
    node->Offset = field.MemoryOffset;
    node->FieldType = field.BaseFieldType;
    node->Operator = op;
    return node;
}

}  // namespace

bool TVDBExpressionNode::Evaluate(const uint8_t* record) const {
    switch (NodeKind) {
        case Kind::And:
            return std::all_of(Children.begin(), Children.end(), [&](const NodePtr& c) { return c->Evaluate(record); });
        case Kind::Or:
            return std::any_of(Children.begin(), Children.end(), [&](const NodePtr& c) { return c->Evaluate(record); });
        case Kind::Not:
            return !Children.front()->Evaluate(record);
        case Kind::Compare:
            break;
    }
    const bool isNull = Vdbtypes::CheckNullFlag(FieldNo, record);
    if (Operator == doIsNull) return isNull;
    if (Operator == doIsNotNull) return !isNull;
    // A comparison with a missing value holds for no record.
    if (isNull) return false;
    const int32_t length = Partial ? Value.StrLen() : -1;
    return Fits(Operator, CompareValueBuffers(record + Offset, Value.Data(), FieldType, Value.DataType(), false, false,
                                              length, CaseInsensitive));
}

// ---- the filter text ----

// filter := or; or := and {OR and}; and := unary {AND unary}; unary := NOT unary | ( or ) | test;
// test := field op constant | field IS [NOT] NULL. Fields are names or [bracketed names]; constants
// are 'texts' ('' for a quote), numbers and NULL.
class TVDBFilterExpression::Parser {
public:
    Parser(const TVDBFieldDefs& tableFields, const TVDBFieldDefs& cursorFields, const std::string& text,
           bool caseInsensitive, bool partialCompare)
        : m_tableFields(tableFields),
          m_cursorFields(cursorFields),
          m_text(text),
          m_caseInsensitive(caseInsensitive),
          m_partialCompare(partialCompare) {}

    NodePtr Parse() {
        NodePtr root = Or();
        SkipBlanks();
        if (m_at != m_text.size()) Fail("unexpected text");
        return root;
    }

private:
    [[noreturn]] void Fail(const char* what) const {
        throw EVDBException(30515, "Invalid filter at position %d: %s", {static_cast<int32_t>(m_at + 1), what});
    }
    void SkipBlanks() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
    }
    static bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
    // Takes the keyword when it stands next as a whole word.
    bool Keyword(const char* word) {
        SkipBlanks();
        const size_t length = std::strlen(word);
        if (m_text.size() - m_at < length || !SameName(m_text.substr(m_at, length), word)) return false;
        if (m_at + length < m_text.size() && IsNameChar(m_text[m_at + length])) return false;
        m_at += length;
        return true;
    }
    bool Symbol(const char* symbol) {
        SkipBlanks();
        const size_t length = std::strlen(symbol);
        if (m_text.compare(m_at, length, symbol) != 0) return false;
        m_at += length;
        return true;
    }

    NodePtr Joined(Node::Kind kind, const char* word, NodePtr (Parser::*next)()) {
        NodePtr first = (this->*next)();
        if (!Keyword(word)) return first;
        auto joined = std::make_unique<Node>(kind);
        joined->Children.push_back(std::move(first));
        do joined->Children.push_back((this->*next)());
        while (Keyword(word));
        return joined;
    }
    NodePtr Or() { return Joined(Node::Kind::Or, "OR", &Parser::And); }
    NodePtr And() { return Joined(Node::Kind::And, "AND", &Parser::Unary); }
    NodePtr Unary() {
        if (Keyword("NOT")) {
            auto negated = std::make_unique<Node>(Node::Kind::Not);
            negated->Children.push_back(Unary());
            return negated;
        }
        if (Symbol("(")) {
            NodePtr inner = Or();
            if (!Symbol(")")) Fail("')' expected");
            return inner;
        }
        return Test();
    }

    std::string FieldName() {
        SkipBlanks();
        if (Symbol("[")) {
            const size_t end = m_text.find(']', m_at);
            if (end == std::string::npos) Fail("']' expected");
            std::string name = m_text.substr(m_at, end - m_at);
            m_at = end + 1;
            return name;
        }
        const size_t start = m_at;
        while (m_at < m_text.size() && IsNameChar(m_text[m_at])) ++m_at;
        if (m_at == start) Fail("field name expected");
        return m_text.substr(start, m_at - start);
    }
    TVDBDataOperator Operator() {
        static const std::pair<const char*, TVDBDataOperator> operators[] = {
            {"<>", doNotEqual}, {"!=", doNotEqual}, {"<=", doLowerEqual}, {">=", doGreaterEqual},
            {"=", doEqual},     {"<", doLower},     {">", doGreater}};
        for (const auto& [symbol, op] : operators)
            if (Symbol(symbol)) return op;
        Fail("comparison expected");
    }
    NodePtr Test() {
        const std::string name = FieldName();
        if (Keyword("IS")) {
            const TVDBDataOperator op = Keyword("NOT") ? doIsNotNull : doIsNull;
            if (!Keyword("NULL")) Fail("NULL expected");
            return Comparison(m_tableFields, m_cursorFields, name, op);
        }
        NodePtr node = Comparison(m_tableFields, m_cursorFields, name, Operator());
        node->CaseInsensitive = m_caseInsensitive;
        Constant(*node);
        return node;
    }
    void Constant(Node& node) {
        SkipBlanks();
        if (Keyword("NULL")) Fail("a comparison with NULL holds for no record: use IS NULL");
        if (Symbol("'")) return Text(node);
        const size_t start = m_at;
        if (m_at < m_text.size() && (m_text[m_at] == '-' || m_text[m_at] == '+')) ++m_at;
        bool fraction = false;
        while (m_at < m_text.size() &&
               (std::isdigit(static_cast<unsigned char>(m_text[m_at])) || (m_text[m_at] == '.' && !fraction))) {
            fraction = fraction || m_text[m_at] == '.';
            ++m_at;
        }
        const std::string number = m_text.substr(start, m_at - start);
        if (number.empty() || !std::isdigit(static_cast<unsigned char>(number.back()))) Fail("constant expected");
        try {
            if (fraction)
                node.Value.SetDataAsDouble(std::stod(number));
            else
                node.Value.SetDataAsSignedInt64(std::stoll(number));
        } catch (const std::out_of_range&) {
            Fail("number out of range");
        }
    }
    void Text(Node& node) {
        std::string value;
        for (;;) {
            if (m_at >= m_text.size()) Fail("closing quote expected");
            const char c = m_text[m_at++];
            if (c != '\'') {
                value += c;
                continue;
            }
            if (m_at < m_text.size() && m_text[m_at] == '\'') {
                value += '\'';
                ++m_at;
                continue;
            }
            break;
        }
        // The dataset's filters take a final '*' as "begins with".
        const bool equality = node.Operator == doEqual || node.Operator == doNotEqual;
        if (m_partialCompare && equality && !value.empty() && value.back() == '*') {
            value.pop_back();
            node.Partial = true;
        }
        node.Value.SetDataAsString(value);
    }

    const TVDBFieldDefs& m_tableFields;
    const TVDBFieldDefs& m_cursorFields;
    const std::string& m_text;
    bool m_caseInsensitive;
    bool m_partialCompare;
    size_t m_at = 0;
};

TVDBFilterExpression::TVDBFilterExpression(const TVDBFieldDefs& tableFields, NodePtr root) : m_fields(tableFields) {
    if (root->NodeKind == Node::Kind::And)
        m_conjuncts = std::move(root->Children);
    else
        m_conjuncts.push_back(std::move(root));
}

std::unique_ptr<TVDBFilterExpression> TVDBFilterExpression::ParseFilter(const TVDBFieldDefs& tableFields,
                                                                        const TVDBFieldDefs& cursorFields,
                                                                        const std::string& text, bool caseInsensitive,
                                                                        bool noPartialCompare) {
    NodePtr root = Parser(tableFields, cursorFields, text, caseInsensitive, !noPartialCompare).Parse();
    return std::unique_ptr<TVDBFilterExpression>(new TVDBFilterExpression(tableFields, std::move(root)));
}

std::unique_ptr<TVDBFilterExpression> TVDBFilterExpression::ParseLocate(const TVDBFieldDefs& tableFields,
                                                                        const TVDBFieldDefs& cursorFields,
                                                                        const std::string& fieldNames,
                                                                        const std::vector<const TVDBVariant*>& values,
                                                                        bool caseInsensitive, bool partialKey) {
    std::vector<std::string> names;
    for (size_t start = 0;;) {
        const size_t end = fieldNames.find(';', start);
        names.push_back(fieldNames.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (names.size() != values.size())
        throw EVDBException(30515, "Invalid locate request: %d fields, %d values",
                            {static_cast<int32_t>(names.size()), static_cast<int32_t>(values.size())});
    auto all = std::make_unique<Node>(Node::Kind::And);
    for (size_t i = 0; i < names.size(); ++i) {
        const TVDBVariant& value = *values[i];
        NodePtr node = Comparison(tableFields, cursorFields, names[i], value.GetIsNull() ? doIsNull : doEqual);
        node->CaseInsensitive = caseInsensitive;
        node->Partial = partialKey && IsStringFieldType(node->FieldType) && value.IsStringDataType();
        if (!value.GetIsNull()) node->Value.Assign(value);
        all->Children.push_back(std::move(node));
    }
    return std::unique_ptr<TVDBFilterExpression>(new TVDBFilterExpression(tableFields, std::move(all)));
}

std::unique_ptr<TVDBFilterExpression> TVDBFilterExpression::ParseCondition(const TVDBFieldDefs& tableFields,
                                                                           const TVDBFieldDefs& cursorFields,
                                                                           const std::string& fieldName,
                                                                           TVDBDataOperator op,
                                                                           const TVDBVariant& value) {
    NodePtr node = Comparison(tableFields, cursorFields, fieldName, op);
    if (op != doIsNull && op != doIsNotNull) {
        if (value.GetIsNull()) throw EVDBException(30515, "Invalid filter: field '%s' compared with NULL", {fieldName});
        node->Value.Assign(value);
    }
    return std::unique_ptr<TVDBFilterExpression>(new TVDBFilterExpression(tableFields, std::move(node)));
}

bool TVDBFilterExpression::Evaluate(const uint8_t* record) const {
    return std::all_of(m_conjuncts.begin(), m_conjuncts.end(), [&](const NodePtr& c) { return c->Evaluate(record); });
}

// ---- scan planning ----

const TVDBExpressionNode* TVDBFilterExpression::FindComparison(int32_t fieldNo, TVDBDataOperator op,
                                                               bool caseInsensitive) const {
    for (const NodePtr& node : m_conjuncts)
        if (node->NodeKind == Node::Kind::Compare && node->FieldNo == fieldNo && node->Operator == op &&
            !node->Partial && (!IsStringFieldType(node->FieldType) || node->CaseInsensitive == caseInsensitive))
            return node.get();
    return nullptr;
}

bool TVDBFilterExpression::WriteKeyValue(const TVDBExpressionNode& comparison, std::vector<uint8_t>& key) const {
    const TVDBFieldDef& field = m_fields.GetDef(comparison.FieldNo);
    TVDBVariant stored;
    stored.Assign(comparison.Value);
    try {
        stored.Cast(field.BaseFieldType);
    } catch (const EVDBException&) {
        return false;
    }
    // 2.5 cast to an integer field is no longer 2.5: the index cannot stand for the comparison.
    if (CompareVariants(stored, comparison.Value, false, false, false) != cmprEqual) return false;
    if (!stored.CopyDataToAddress(key.data() + field.MemoryOffset, field.MemoryDataSize)) return false;
    Vdbtypes::SetNullFlag(false, comparison.FieldNo, key.data());
    return true;
}

void TVDBFilterExpression::Add(TVDBScanSearchConditionArray& conditions, MadeCondition made) {
    TVDBScanSearchCondition condition(true);
    condition.IndexID = made.IndexID;
    condition.SearchCondition = made.Type;
    condition.FieldCount = made.FieldCount;
    condition.KeyRecordBuffer = made.Key.data();
    condition.KeyRecordBufferSize = static_cast<int32_t>(made.Key.size());
    condition.CreatedFromExpression = true;
    conditions.AddCondition(condition);
    m_made.push_back(std::move(made));
}

void TVDBFilterExpression::AddConditionsForIndex(TVDBScanSearchConditionArray& conditions, const TVDBIndexDef& index,
                                                 int32_t indexId) {
    const int32_t size = m_fields.GetMemoryRecordBufferSize();
    std::vector<uint8_t> key(static_cast<size_t>(size), 0);
    std::fill_n(key.begin(), m_fields.NullBitmapSize(), 0xFF);
    std::vector<const TVDBExpressionNode*> equal;
    // Equalities on the leading columns, as many as follow one another.
    for (const TVDBIndexColumn& column : index.Columns) {
        if (column.Descending) break;
        const int32_t fieldNo = m_fields.GetDefNumberByName(column.FieldName);
        if (fieldNo < 0) break;
        const TVDBExpressionNode* found = FindComparison(fieldNo, doEqual, column.CaseInsensitive != 0);
        if (!found || !WriteKeyValue(*found, key)) break;
        equal.push_back(found);
    }
    if (!equal.empty())
        return Add(conditions, {indexId, scEqual, static_cast<int32_t>(equal.size()), key, equal, true});
    if (index.Columns.empty() || index.Columns.front().Descending) return;
    const TVDBIndexColumn& first = index.Columns.front();
    const int32_t fieldNo = m_fields.GetDefNumberByName(first.FieldName);
    if (fieldNo < 0) return;
    // Records whose field is null come first in an index: a lower bound leaves them out as the
    // comparison does, an upper bound lets them through, so it cannot stand for the comparison.
    static const std::pair<TVDBDataOperator, TVDBSearchCondition> bounds[] = {
        {doGreater, scGreater}, {doGreaterEqual, scGreaterEqual}, {doLower, scLower}, {doLowerEqual, scLowerEqual}};
    for (const auto& [op, type] : bounds) {
        const TVDBExpressionNode* found = FindComparison(fieldNo, op, first.CaseInsensitive != 0);
        std::vector<uint8_t> bound = key;
        if (found && WriteKeyValue(*found, bound))
            Add(conditions, {indexId, type, 1, bound, {found}, op == doGreater || op == doGreaterEqual});
    }
}

void TVDBFilterExpression::AddIndexConditions(TVDBScanSearchConditionArray& conditions, const TVDBScanIndexes& indexes,
                                              bool) {
    m_made.clear();
    for (int32_t indexId : indexes.IndexIDs())
        if (const TVDBIndexDef* index = indexes.FindIndexDef(indexId))
            AddConditionsForIndex(conditions, *index, indexId);
}

void TVDBFilterExpression::ExtractChosenConditions(TVDBScanSearchConditionArray& conditions, int32_t first,
                                                   int32_t second) {
    for (int32_t chosen : {first, second}) {
        if (chosen < 0 || chosen >= conditions.Count()) continue;
        TVDBScanSearchCondition& condition = conditions[chosen];
        if (!condition.CreatedFromExpression) continue;
        const auto* key = static_cast<const uint8_t*>(condition.KeyRecordBuffer);
        for (const MadeCondition& made : m_made) {
            if (!made.Covers || made.IndexID != condition.IndexID || made.Type != condition.SearchCondition ||
                made.FieldCount != condition.FieldCount ||
                made.Key.size() != static_cast<size_t>(condition.KeyRecordBufferSize) ||
                !std::equal(made.Key.begin(), made.Key.end(), key))
                continue;
            for (const TVDBExpressionNode* comparison : made.Comparisons) {
                auto at = std::find_if(m_conjuncts.begin(), m_conjuncts.end(),
                                       [&](const NodePtr& node) { return node.get() == comparison; });
                if (at == m_conjuncts.end()) continue;
                condition.SourceExpressions.push_back(this);
                condition.ExtractedNodes.push_back(at->get());
                m_extracted.push_back(std::move(*at));
                m_conjuncts.erase(at);
            }
            break;
        }
        if (first == second) break;
    }
}

void TVDBFilterExpression::ReturnNode(TVDBExpressionNode* node) {
    auto at =
        std::find_if(m_extracted.begin(), m_extracted.end(), [&](const NodePtr& held) { return held.get() == node; });
    if (at == m_extracted.end()) return;
    m_conjuncts.push_back(std::move(*at));
    m_extracted.erase(at);
}

}  // namespace vyn
