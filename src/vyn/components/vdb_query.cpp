#include "vyn/components/vdb_query.h"

#include "vyn/components/database.h"
#include "vyn/components/vdb_table.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/sql/sql_parser.h"
#include "vyn/engine/values/engine_dates.h"

namespace vyn {

namespace {

// The parameter parser would take a colon between double quotes for a parameter's start.
const std::string kQuotedColon = "\":\"";
const std::string kCutColon = "\"<cut colon>\"";

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void ParamToVariant(const TQueryParam& param, TVDBVariant& value) {
    if (param.DataType != ftUnknown)
        value.SetNull(AdvancedFieldTypeToBaseFieldType(FieldTypeToVDBAdvFieldType(param.DataType)));
    if (param.IsNull()) return;
    if (param.DataType == ftTime) return value.SetDataAsTTime(param.AsFloat());
    if (param.DataType == ftBlob || param.DataType == ftGraphic) {
        const std::string bytes = param.AsString();
        return value.SetData(bytes.data(), static_cast<int32_t>(bytes.size()), bftBlob, true);
    }
    if (param.DataType == ftDate) return value.SetDataAsTDate(param.AsFloat());
    if (param.DataType == ftDateTime) return value.SetDataAsTDateTime(param.AsFloat());
    const TQueryParam::Value& held = param.GetValue();
    if (const auto* whole = std::get_if<int64_t>(&held)) return value.SetDataAsSignedInt64(*whole);
    if (const auto* number = std::get_if<double>(&held)) return value.SetDataAsDouble(*number);
    if (const auto* truth = std::get_if<bool>(&held)) return value.SetDataAsBoolean(*truth);
    value.SetDataAsString(std::get<std::string>(held));
}

}  // namespace

TVDBQuery::TVDBQuery(TComponent* owner) : TVDBDataSet(owner) {}

TVDBQuery::~TVDBQuery() {
    BeginDestroy();
    try {
        Disconnect();
    } catch (const std::exception&) {
        // See the dataset's destructor.
    }
}

std::string TVDBQuery::SQLText() const {
    std::string text;
    for (const std::string& line : m_sql) text += line + "\r\n";
    return text;
}

void TVDBQuery::SetQuery(const std::vector<std::string>& lines) {
    if (lines == m_sql) return;
    Disconnect();
    m_sql = lines;
    QueryChanged();
}

void TVDBQuery::SetRequestLive(bool value) {
    CheckInactive();
    m_requestLive = value;
}

void TVDBQuery::QueryChanged() {
    Disconnect();
    if (ParamCheck) {
        TQueryParams parsedParams;
        const std::string parsed = parsedParams.ParseSQL(ReplaceAll(SQLText(), kQuotedColon, kCutColon), true);
        m_text = ReplaceAll(parsed, kCutColon, kQuotedColon);
        parsedParams.AssignValues(m_params);
        m_params = parsedParams;
    } else {
        m_text = SQLText();
    }
    DataEvent(dePropertyChange, 0);
}

// ---- preparing ----

void TVDBQuery::GetStatementHandle(const std::string& text) {
    TVDBLocalSession* session = GetDBHandle();
    if (!session || !session->DatabaseData()) DatabaseError("Cannot perform this operation on a closed database", this);
    auto processor = std::make_unique<TVDBLocalSQLProcessor>(*session, m_requestLive, GetInMemory());
    processor->Prepare(text);
    m_processor = std::move(processor);
}

void TVDBQuery::SetPrepared(bool value) {
    if (Handle) {
        if (value) throw EVDBException(30141, "Cannot perform this operation on an open dataset");
        // The result belongs to the processor, which goes now: the dataset must not keep reading it.
        Close();
    }
    if (value == m_prepared) return;
    if (value) {
        m_rowsAffected = -1;
        m_noResultSet = true;
        const std::string text = SQLText();
        if (text.size() < 2) throw EVDBException(30142, "No SQL statement available");
        PrepareSQL(text);
    } else {
        if (m_noResultSet && m_processor) m_rowsAffected = m_processor->RowsAffected();
        FreeStatement();
    }
    m_prepared = value;
}

void TVDBQuery::Prepare() {
    SetDBFlag(1, true);
    try {
        SetPrepared(true);
    } catch (...) {
        SetDBFlag(1, false);
        throw;
    }
}

void TVDBQuery::UnPrepare() {
    SetPrepared(false);
    SetDBFlag(1, false);
}

void TVDBQuery::SetDBFlag(int flag, bool value) {
    if (!value && DBFlags.test(static_cast<size_t>(flag)) && DBFlags.count() == 1) SetPrepared(false);
    TVDBDataSet::SetDBFlag(flag, value);
}

// ---- opening and running ----

TVDBLocalCursor* TVDBQuery::CreateCursor(bool open) {
    if (SQLText().empty()) throw EVDBException(20034, "No SQL statement available");
    SetPrepared(true);
    if (GetDataSource()) SetParamsFromCursor();
    TVDBLocalCursor* cursor = GetQueryCursor(open);
    m_noResultSet = cursor == nullptr;
    return cursor;
}

void TVDBQuery::BindParams() {
    TVDBSQLParams& engineParams = m_processor->Params;
    engineParams.Clear();
    for (int32_t i = 0; i < m_params.Count(); ++i) ParamToVariant(m_params[i], engineParams.Add(m_params[i].Name));
}

TVDBLocalCursor* TVDBQuery::GetQueryCursor(bool open) {
    if (!m_params.Empty()) BindParams();
    if (!open) {
        m_processor->Execute();
        return nullptr;
    }
    TVDBLocalCursor* cursor = m_processor->Open();
    if (cursor) {
        ExternalCursor = cursor;
        ReadOnly = m_processor->ResultReadOnly() || (Database && Database->GetReadOnly());
    }
    return cursor;
}

TVDBLocalCursor* TVDBQuery::CreateHandle() {
    struct Silent {
        TVDBDatabase* database;
        bool was;
        ~Silent() {
            if (database) database->SilentMode = was;
        }
    } silent{Database, Database && Database->SilentMode};
    if (Database) Database->SilentMode = true;
    if (ExternalCursor) return ExternalCursor;
    return CreateCursor(true);
}

void TVDBQuery::ExecSQL() {
    CheckInactive();
    SetDBFlag(2, true);
    try {
        CreateCursor(false);
    } catch (...) {
        SetDBFlag(2, false);
        throw;
    }
    SetDBFlag(2, false);
}

int32_t TVDBQuery::GetRowsAffected() const {
    return m_prepared && m_processor ? m_processor->RowsAffected() : m_rowsAffected;
}

void TVDBQuery::Disconnect() {
    Close();
    UnPrepare();
}

void TVDBQuery::InternalRefresh() {
    if (!Active()) return;
    if (ReadOnly) {
        Close();
        Open();
        return;
    }
    Resync();
}

// ---- parameters from a master dataset ----

void TVDBQueryDataLink::ActiveChanged() {
    if (m_query.Active()) m_query.RefreshParams();
}

void TVDBQueryDataLink::RecordChanged() {
    if (m_query.Active()) m_query.RefreshParams();
}

namespace {

void TakeFieldValue(const TField& field, TQueryParam& param) {
    switch (field.DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
            param.SetAsInteger(field.AsLargeInt());
            break;
        case ftBoolean:
            param.SetAsBoolean(field.AsLargeInt() != 0);
            break;
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            param.SetAsFloat(field.AsFloat());
            break;
        default:
            param.SetAsString(field.AsString());
            break;
    }
}

}  // namespace

void TVDBQuery::SetParamsFromCursor() {
    TDataSet* master = m_dataLink.GetDataSet();
    if (!master) return;
    master->UpdateFieldDefs();
    for (int32_t i = 0; i < m_params.Count(); ++i) {
        TQueryParam& param = m_params[i];
        if (param.Bound) continue;
        const TField& field = master->FieldByName(param.Name);
        if (field.IsNull())
            param.Clear();
        else
            TakeFieldValue(field, param);
        param.DataType = field.IsNull() ? ftInteger : field.DataType();
        param.Bound = false;
    }
}

void TVDBQuery::RefreshParams() {
    TDataSet* master = m_dataLink.GetDataSet();
    if (!master || !master->Active() || master->State() == dsSetKey) return;
    Close();
    Open();
}

namespace {

// The data source a query or a table takes values from; none for other datasets.
const TDataSource* SourceOf(const TDataSet* dataSet) {
    if (const auto* query = dynamic_cast<const TVDBQuery*>(dataSet)) return query->GetDataSource();
    if (const auto* table = dynamic_cast<const TVDBTable*>(dataSet)) return table->GetDataSource();
    return nullptr;
}

// Whether the dataset takes values from the master, directly or through further sources. A chain
// longer than any a form would build is taken for a circle that others let form.
bool HangsFrom(const TDataSet* dataSet, const TDataSet* master) {
    int steps = 0;
    for (const TDataSource* source = SourceOf(dataSet); source && source->GetDataSet();
         source = SourceOf(source->GetDataSet()))
        if (source->GetDataSet() == master || ++steps > 64) return true;
    return false;
}

}  // namespace

void TVDBQuery::SetDataSource(TDataSource* source) {
    const TDataSet* dataSet = source ? source->GetDataSet() : nullptr;
    if (dataSet && (dataSet == this || HangsFrom(dataSet, this)))
        DatabaseError("Circular datalinks are not allowed", this);
    m_dataLink.SetDataSource(source);
}

void TVDBQuery::GetDetailLinkFields(std::vector<TField*>& masterFields, std::vector<TField*>& detailFields) const {
    masterFields.clear();
    detailFields.clear();
    TDataSet* master = m_dataLink.GetDataSet();
    if (!master) return;
    for (int32_t i = 0; i < m_params.Count(); ++i) {
        TField* field = master->FindField(m_params[i].Name);
        if (!field) continue;
        masterFields.push_back(field);
        if (TField* own = FindField(m_params[i].Name)) detailFields.push_back(own);
    }
}

// ---- provider operations ----

std::string TVDBQuery::PSGetTableName() const {
    try {
        return ParseSQL(SQLText()).TableName;
    } catch (const EVDBException&) {
        return {};
    }
}

std::unique_ptr<TIndexDef> TVDBQuery::PSGetDefaultOrder() const {
    std::vector<TVDBSQLOrder> orders;
    try {
        orders = ParseSQL(SQLText()).OrderBy;
    } catch (const EVDBException&) {
        return nullptr;
    }
    if (orders.empty()) return nullptr;
    auto index = std::make_unique<TIndexDef>();
    for (const TVDBSQLOrder& order : orders) {
        index->Fields += (index->Fields.empty() ? "" : ";") + order.Name;
        if (order.Descending) index->DescFields += (index->DescFields.empty() ? "" : ";") + order.Name;
    }
    return index;
}

void TVDBQuery::PSSetCommandText(const std::string& text) {
    if (!text.empty()) SetQuery({text});
}

void TVDBQuery::PSSetParams(const TQueryParams& params) {
    if (!params.Empty()) m_params = params;
    Close();
}

}  // namespace vyn
