// The query component: a dataset over one SQL statement of the engine's dialect. It keeps the
// statement's lines and parameters, prepares the statement with the engine's SQL processor, and
// either opens the processor's result as its cursor or runs a statement that returns no records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vyn/components/data_source.h"
#include "vyn/components/query_params.h"
#include "vyn/components/sql_processor.h"
#include "vyn/components/vdb_dataset.h"

namespace vyn {

class TVDBQuery;

// The query's link to the dataset its unbound parameters come from: the query runs again when
// that dataset opens, closes or moves to another record.
class TVDBQueryDataLink : public TDataLink {
public:
    explicit TVDBQueryDataLink(TVDBQuery& query) : m_query(query) {}

protected:
    void ActiveChanged() override;
    void RecordChanged() override;

private:
    TVDBQuery& m_query;
};

class TVDBQuery : public TVDBDataSet {
public:
    explicit TVDBQuery(TComponent* owner = nullptr);
    ~TVDBQuery() override;

    const std::vector<std::string>& GetSQL() const { return m_sql; }
    // Lines of different text close and unprepare the query first; the same text changes nothing.
    void SetQuery(const std::vector<std::string>& lines);
    // The lines, each ended by CR LF.
    std::string SQLText() const;
    // The statement as the parameter parser gave it back.
    const std::string& Text() const { return m_text; }
    bool ParamCheck = true;
    void SetRequestLive(bool value);

    TQueryParams& Params() { return m_params; }
    int32_t GetParamsCount() const { return m_params.Count(); }
    TQueryParam& ParamByName(const std::string& name) const { return m_params.ParamByName(name); }
    // Every parameter the user gave no value takes the value and type of the data source's field
    // of its name and stays unbound; one left null is an integer.
    void SetParamsFromCursor();
    // Runs the query again when the data source's dataset is open and not taking a key.
    void RefreshParams();

    TDataSource* GetDataSource() const { return m_dataLink.GetDataSource(); }
    // Raises "Circular datalinks are not allowed" for a source whose dataset hangs from this query.
    void SetDataSource(TDataSource* source);
    // The master's fields that parameters name, and the query's fields of those names.
    void GetDetailLinkFields(std::vector<TField*>& masterFields, std::vector<TField*>& detailFields) const;

    void ExecSQL();
    void Prepare();
    void UnPrepare();
    void SetPrepared(bool value);
    bool GetPrepared() const { return m_prepared; }
    void PrepareSQL(const std::string& text) { GetStatementHandle(text); }
    void GetStatementHandle(const std::string& text);
    void FreeStatement() { m_processor.reset(); }
    // The processor's count while prepared; afterwards the count of the last statement that
    // returned no records; -1 before one ran.
    int32_t GetRowsAffected() const;
    void Disconnect() override;
    // Read-only results run again; live ones read their records again.
    void InternalRefresh();
    void SetDBFlag(int flag, bool value) override;

    // Whether a form description would keep the parameters ("ParamData"): when they differ from
    // the ancestor's, or without an ancestor when there are any.
    bool ParamDataStored(const TVDBQuery* ancestor = nullptr) const {
        return ancestor ? !m_params.IsEqual(ancestor->m_params) : !m_params.Empty();
    }

    // Provider operations.
    void PSExecute() { ExecSQL(); }
    const TQueryParams& PSGetParams() const { return m_params; }
    // The statement's table; empty when the statement does not parse.
    std::string PSGetTableName() const;
    // The order of the statement's ORDER BY as an index over its fields; none without one.
    std::unique_ptr<TIndexDef> PSGetDefaultOrder() const;
    void PSSetCommandText(const std::string& text);
    void PSSetParams(const TQueryParams& params);

protected:
    TVDBLocalCursor* CreateHandle() override;
    TVDBLocalCursor* CreateCursor(bool open);
    TVDBLocalCursor* GetQueryCursor(bool open);

private:
    void QueryChanged();
    // The parameters as engine values, in their order and with their names.
    void BindParams();

    TVDBQueryDataLink m_dataLink{*this};
    std::vector<std::string> m_sql;
    std::string m_text;
    TQueryParams m_params;
    bool m_requestLive = false;
    std::unique_ptr<TVDBLocalSQLProcessor> m_processor;
    bool m_prepared = false;
    int32_t m_rowsAffected = -1;
    bool m_noResultSet = false;
};

}  // namespace vyn
