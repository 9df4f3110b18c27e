#include "vyn/components/sql_processor.h"

#include "vyn/components/engine_errors.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/records/record_buffers.h"
#include "vyn/engine/sql/sql_parser.h"
#include "vyn/engine/values/collation.h"

namespace vyn {
namespace {

using Node = TVDBExpressionNode;
using NodePtr = std::unique_ptr<TVDBExpressionNode>;
using Operand = TVDBSQLOperand;

// The table field a name stands for: a field the cursor shows (by its alias too), else a field of
// the table; -1 for none.
int32_t FindTableField(const TVDBLocalCursor& cursor, const std::string& name) {
    if (const TVDBFieldDef* shown = cursor.CursorFieldDefs.GetFieldDefByName(name)) return shown->TableFieldNo;
    return cursor.TableFieldDefs.GetDefNumberByName(name);
}

int32_t RequireTableField(const TVDBLocalCursor& cursor, const std::string& name) {
    const int32_t fieldNo = FindTableField(cursor, name);
    if (fieldNo < 0) throw EVDBException(40011, "Field '%s' not found", {name});
    return fieldNo;
}

TVDBDataOperator Mirrored(TVDBDataOperator op) {
    switch (op) {
        case doLower:
            return doGreater;
        case doLowerEqual:
            return doGreaterEqual;
        case doGreater:
            return doLower;
        case doGreaterEqual:
            return doLowerEqual;
        default:
            return op;
    }
}

// A node that holds for no record: an OR of nothing.
NodePtr Never() { return std::make_unique<Node>(Node::Kind::Or); }

class ConditionBuilder {
public:
    ConditionBuilder(const TVDBLocalCursor& cursor, const std::function<void(const Operand&, TVDBVariant&)>& bind)
        : m_cursor(cursor), m_bind(bind) {}

    NodePtr Build(const TVDBSQLCondition& condition) const {
        using Kind = TVDBSQLCondition::Kind;
        switch (condition.ConditionKind) {
            case Kind::And:
            case Kind::Or:
            case Kind::Not: {
                auto joined = std::make_unique<Node>(condition.ConditionKind == Kind::And  ? Node::Kind::And
                                                     : condition.ConditionKind == Kind::Or ? Node::Kind::Or
                                                                                           : Node::Kind::Not);
                for (const auto& child : condition.Children) joined->Children.push_back(Build(*child));
                return joined;
            }
            case Kind::IsNull:
            case Kind::IsNotNull:
                return NullTest(condition);
            case Kind::Compare:
                break;
        }
        return Comparison(condition);
    }

private:
    // The table field of an operand that names one; -1 for a value. A plain name of no field raises.
    int32_t FieldOf(const Operand& operand) const {
        if (operand.OperandKind != Operand::Kind::Name) return -1;
        const int32_t fieldNo = FindTableField(m_cursor, operand.Text);
        if (fieldNo < 0 && !operand.QuotedName) throw EVDBException(40011, "Field '%s' not found", {operand.Text});
        return fieldNo;
    }

    NodePtr FieldNode(int32_t fieldNo, TVDBDataOperator op) const {
        const TVDBFieldDef& field = m_cursor.TableFieldDefs.GetDef(fieldNo);
        auto node = std::make_unique<Node>(Node::Kind::Compare);
        node->FieldNo = fieldNo;
        node->Offset = field.MemoryOffset;
        node->FieldType = field.BaseFieldType;
        node->Operator = op;
        return node;
    }

    NodePtr NullTest(const TVDBSQLCondition& condition) const {
        const int32_t fieldNo = FieldOf(condition.Left);
        if (fieldNo < 0) throw EVDBException(40012, "IS NULL needs a field name");
        return FieldNode(fieldNo, condition.ConditionKind == TVDBSQLCondition::Kind::IsNull ? doIsNull : doIsNotNull);
    }

    NodePtr Comparison(const TVDBSQLCondition& condition) const {
        const int32_t left = FieldOf(condition.Left);
        const int32_t right = FieldOf(condition.Right);
        if ((left < 0) == (right < 0)) throw EVDBException(40012, "A comparison needs one field name and one value");
        const int32_t fieldNo = left >= 0 ? left : right;
        const Operand& constant = left >= 0 ? condition.Right : condition.Left;
        NodePtr node = FieldNode(fieldNo, left >= 0 ? condition.Operator : Mirrored(condition.Operator));
        const TVDBFieldDef& field = m_cursor.TableFieldDefs.GetDef(fieldNo);
        if (IsBLOBFieldType(field.BaseFieldType))
            throw EVDBException(40012, "BLOB field '%s' cannot be compared", {field.Name()});
        m_bind(constant, node->Value);
        // A comparison with a missing value holds for no record.
        if (node->Value.GetIsNull()) return Never();
        const bool bothTexts = IsStringFieldType(field.BaseFieldType) || IsWideStringFieldType(field.BaseFieldType);
        if (node->Value.IsStringDataType() && !bothTexts) node->Value.Cast(field.BaseFieldType);
        return node;
    }

    const TVDBLocalCursor& m_cursor;
    const std::function<void(const Operand&, TVDBVariant&)>& m_bind;
};

// Batched posts reach the file together when the run ends, and not at all when it fails.
class BatchScope {
public:
    explicit BatchScope(TVDBLocalCursor& cursor) : m_cursor(cursor) { m_cursor.BeginBatchUpdate(); }
    ~BatchScope() {
        if (m_done) return;
        try {
            m_cursor.CancelBatchUpdate();
        } catch (const std::exception&) {
            // The failure that got here is the one to report.
        }
    }
    void Finish() {
        m_cursor.EndBatchUpdate();
        m_done = true;
    }

private:
    TVDBLocalCursor& m_cursor;
    bool m_done = false;
};

}  // namespace

TVDBVariant& TVDBSQLParams::Add(const std::string& name) {
    m_items.emplace_back(name, std::make_unique<TVDBVariant>());
    return *m_items.back().second;
}

const TVDBVariant* TVDBSQLParams::Find(const std::string& name) const {
    for (const auto& [itemName, value] : m_items)
        if (SameName(itemName, name)) return value.get();
    return nullptr;
}

TVDBLocalSQLProcessor::TVDBLocalSQLProcessor(TVDBLocalSession& session, bool liveResult, bool inMemory)
    : m_session(session), m_liveResult(liveResult), m_inMemory(inMemory) {}

TVDBLocalSQLProcessor::~TVDBLocalSQLProcessor() = default;

void TVDBLocalSQLProcessor::Prepare(const std::string& text) {
    auto statement = std::make_unique<TVDBSQLStatement>(ParseSQL(text));
    m_result.reset();
    m_statement = std::move(statement);
}

const TVDBSQLStatement& TVDBLocalSQLProcessor::Required() const {
    if (!m_statement) throw EVDBException(40005, "The SQL statement is not prepared");
    return *m_statement;
}

TVDBLocalCursor* TVDBLocalSQLProcessor::Open() {
    if (Required().Kind != TVDBSQLStatementKind::Select) {
        Execute();
        return nullptr;
    }
    m_result.reset();
    m_result = OpenSelect();
    return m_result.get();
}

void TVDBLocalSQLProcessor::Execute() {
    switch (Required().Kind) {
        case TVDBSQLStatementKind::Select:
            return;
        case TVDBSQLStatementKind::Insert:
            return RunInsert();
        case TVDBSQLStatementKind::Update:
            return RunUpdate();
        case TVDBSQLStatementKind::Delete:
            return RunDelete();
    }
}

bool TVDBLocalSQLProcessor::ResultReadOnly() const {
    return !m_liveResult || !m_statement || m_statement->Kind != TVDBSQLStatementKind::Select ||
           !m_statement->Columns.empty() || m_session.ReadOnly;
}

std::unique_ptr<TVDBLocalCursor> TVDBLocalSQLProcessor::OpenTable() const {
    if (!m_session.DatabaseData()) throw EVDBException(40006, "The SQL processor's session is not connected");
    auto cursor = std::make_unique<TVDBLocalCursor>(*m_session.DatabaseData());
    cursor->Session = &m_session;
    cursor->TableName = m_statement->TableName;
    cursor->InMemory = m_inMemory;
    cursor->OpenTableByFieldDefs();
    return cursor;
}

std::unique_ptr<TVDBLocalCursor> TVDBLocalSQLProcessor::OpenSelect() const {
    std::unique_ptr<TVDBLocalCursor> cursor = OpenTable();
    if (!m_statement->Columns.empty()) {
        std::vector<std::string> names;
        std::vector<std::string> aliases;
        for (const TVDBSQLColumn& column : m_statement->Columns) {
            names.push_back(cursor->TableFieldDefs.GetDef(RequireTableField(*cursor, column.Name)).Name());
            aliases.push_back(column.Alias);
        }
        cursor->ApplyProjection(names, aliases);
    }
    if (!m_statement->OrderBy.empty()) {
        std::vector<std::string> names;
        std::vector<std::string> directions;
        for (const TVDBSQLOrder& order : m_statement->OrderBy) {
            names.push_back(cursor->TableFieldDefs.GetDef(RequireTableField(*cursor, order.Name)).Name());
            directions.emplace_back(order.Descending ? "DESC" : "ASC");
        }
        bool created = false;
        const std::vector<std::string> cases(names.size(), "CASE");
        cursor->SetIndexName(cursor->FindOrCreateIndex(names, directions, cases, created));
    }
    ApplyWhere(*cursor);
    cursor->InternalFirst();
    return cursor;
}

void TVDBLocalSQLProcessor::BindValue(const TVDBSQLOperand& operand, TVDBVariant& value) const {
    switch (operand.OperandKind) {
        case Operand::Kind::Name:
        case Operand::Kind::Text:
            value.SetDataAsString(operand.Text);
            return;
        case Operand::Kind::Integer:
            value.SetDataAsSignedInt64(operand.Integer);
            return;
        case Operand::Kind::Float:
            value.SetDataAsDouble(operand.Float);
            return;
        case Operand::Kind::Null:
            value.SetNull(bftUnknown);
            return;
        case Operand::Kind::Param:
            break;
    }
    const TVDBVariant* bound = Params.Find(operand.Text);
    if (!bound) throw EVDBException(40010, "No value for parameter '%s'", {operand.Text});
    value.Assign(*bound, true);
}

void TVDBLocalSQLProcessor::ApplyWhere(TVDBLocalCursor& cursor) const {
    if (!m_statement->Where) return;
    const std::function<void(const Operand&, TVDBVariant&)> bind = [this](const Operand& operand, TVDBVariant& value) {
        BindValue(operand, value);
    };
    std::shared_ptr<const Node> root = ConditionBuilder(cursor, bind).Build(*m_statement->Where);
    cursor.SetViewCondition([root](const uint8_t* record) { return root->Evaluate(record); });
}

std::vector<std::pair<TVDBPageItemID, std::vector<uint8_t>>> TVDBLocalSQLProcessor::MatchingRecords(
    TVDBLocalCursor& cursor) const {
    ApplyWhere(cursor);
    std::vector<std::pair<TVDBPageItemID, std::vector<uint8_t>>> records;
    cursor.InternalFirst();
    while (cursor.GetRecordBuffer(grmNext) == grrOK) records.emplace_back(cursor.RecordId, cursor.CurrentRecord);
    cursor.SetViewCondition(nullptr);
    return records;
}

void TVDBLocalSQLProcessor::RunInsert() {
    m_rowsAffected = -1;
    std::unique_ptr<TVDBLocalCursor> cursor = OpenTable();
    const TVDBFieldDefs& fields = cursor->TableFieldDefs;
    if (m_statement->Columns.empty() && static_cast<int32_t>(m_statement->Values.size()) != fields.GetCount())
        throw EVDBException(40013, "INSERT gives %d values for %d fields",
                            {static_cast<int32_t>(m_statement->Values.size()), fields.GetCount()});
    cursor->CurrentRecord.assign(static_cast<size_t>(cursor->RecordDataSize), 0);
    cursor->InternalInitRecord(cursor->CurrentRecord, true);
    for (size_t i = 0; i < m_statement->Values.size(); ++i) {
        const int32_t fieldNo = m_statement->Columns.empty() ? static_cast<int32_t>(i)
                                                             : RequireTableField(*cursor, m_statement->Columns[i].Name);
        TVDBVariant value;
        BindValue(m_statement->Values[i], value);
        if (!value.GetIsNull() && IsBLOBFieldType(fields.GetDef(fieldNo).BaseFieldType))
            throw EVDBException(40014, "BLOB field '%s' cannot take a value here", {fields.GetDef(fieldNo).Name()});
        SetFieldValue(value, fieldNo, fields, cursor->CurrentRecord.data(), 40015);
    }
    cursor->OldRecordBuffer = cursor->CurrentRecord;
    cursor->InternalPost(true);
    Vdbmain::Check(cursor->ResultCode, cursor->ResultMessage);
    m_rowsAffected = 1;
}

void TVDBLocalSQLProcessor::RunUpdate() {
    m_rowsAffected = -1;
    std::unique_ptr<TVDBLocalCursor> cursor = OpenTable();
    const TVDBFieldDefs& fields = cursor->TableFieldDefs;
    std::vector<std::pair<int32_t, std::unique_ptr<TVDBVariant>>> values;
    for (const TVDBSQLAssignment& assignment : m_statement->Assignments) {
        const int32_t fieldNo = RequireTableField(*cursor, assignment.Name);
        auto value = std::make_unique<TVDBVariant>();
        BindValue(assignment.Value, *value);
        if (!value->GetIsNull() && IsBLOBFieldType(fields.GetDef(fieldNo).BaseFieldType))
            throw EVDBException(40014, "BLOB field '%s' cannot take a value here", {fields.GetDef(fieldNo).Name()});
        values.emplace_back(fieldNo, std::move(value));
    }
    m_rowsAffected = ChangeMatchingRecords(*cursor, [&](const std::vector<uint8_t>& record) {
        cursor->InternalEdit();
        Vdbmain::Check(cursor->ResultCode, cursor->ResultMessage);
        cursor->OldRecordBuffer = record;
        for (const auto& [fieldNo, value] : values)
            SetFieldValue(*value, fieldNo, fields, cursor->CurrentRecord.data(), 40015);
        cursor->InternalPost(false);
        Vdbmain::Check(cursor->ResultCode, cursor->ResultMessage);
    });
}

void TVDBLocalSQLProcessor::RunDelete() {
    m_rowsAffected = -1;
    std::unique_ptr<TVDBLocalCursor> cursor = OpenTable();
    m_rowsAffected = ChangeMatchingRecords(*cursor, [&](const std::vector<uint8_t>&) {
        cursor->InternalDelete();
        Vdbmain::Check(cursor->ResultCode, cursor->ResultMessage);
    });
}

int32_t TVDBLocalSQLProcessor::ChangeMatchingRecords(
    TVDBLocalCursor& cursor, const std::function<void(const std::vector<uint8_t>& record)>& change) const {
    const auto records = MatchingRecords(cursor);
    BatchScope batch(cursor);
    for (const auto& [id, record] : records) {
        cursor.RecordId = id;
        cursor.CurrentRecord = record;
        cursor.IsBOF = cursor.IsEOF = false;
        change(record);
    }
    batch.Finish();
    return static_cast<int32_t>(records.size());
}

}  // namespace vyn
