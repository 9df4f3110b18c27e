// The engine's SQL processor for one statement at a time: it prepares the statement text, takes
// the values of its named parameters as engine values, and runs it on the tables of its session's
// database. A SELECT opens a cursor on its table that shows the chosen fields, in the ORDER BY
// order (through an index that serves it, made as a temporary index when none does), and only the
// records its WHERE conditions keep; INSERT, UPDATE and DELETE change the table and count the rows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vyn/engine/sql/sql_statement.h"
#include "vyn/engine/tables/local_cursor.h"
#include "vyn/engine/tables/local_session.h"
#include "vyn/engine/values/variant.h"

namespace vyn {

// The statement's parameter values, each with its name; names are compared without regard to case.
class TVDBSQLParams {
public:
    void Clear() { m_items.clear(); }
    TVDBVariant& Add(const std::string& name);
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    const std::string& Name(int32_t index) const { return m_items.at(static_cast<size_t>(index)).first; }
    TVDBVariant& Value(int32_t index) const { return *m_items.at(static_cast<size_t>(index)).second; }
    // The first value of the name; none when there is none.
    const TVDBVariant* Find(const std::string& name) const;

private:
    std::vector<std::pair<std::string, std::unique_ptr<TVDBVariant>>> m_items;
};

class TVDBLocalSQLProcessor {
public:
    // liveResult asks for a result whose records can be edited; inMemory is handed to the cursor.
    TVDBLocalSQLProcessor(TVDBLocalSession& session, bool liveResult, bool inMemory);
    ~TVDBLocalSQLProcessor();
    TVDBLocalSQLProcessor(const TVDBLocalSQLProcessor&) = delete;
    TVDBLocalSQLProcessor& operator=(const TVDBLocalSQLProcessor&) = delete;

    // Raises 40001 to 40004 for a text that is no statement of the dialect.
    void Prepare(const std::string& text);
    // A SELECT's cursor, owned by the processor until the next run or its end; other statements
    // run and answer none. Raises 40005 unprepared, 40010 for a parameter without a value, 40011
    // for a name of no field, 40012 for a comparison this processor cannot make, and the engine's
    // own errors (a missing table, a refused lock, a failed conversion).
    TVDBLocalCursor* Open();
    // Runs the statement; a SELECT opens nothing and changes no row. A failed INSERT, UPDATE or
    // DELETE raises the dataset's error for the cursor's result code and leaves the table as it was.
    void Execute();
    // Whether the records of the opened result cannot be edited: unless a live result was asked
    // for and the statement shows every field of its table.
    bool ResultReadOnly() const;
    // Rows the last INSERT, UPDATE or DELETE changed; -1 before one ran.
    int32_t RowsAffected() const { return m_rowsAffected; }
    const TVDBSQLStatement* Statement() const { return m_statement.get(); }

    TVDBSQLParams Params;

private:
    std::unique_ptr<TVDBLocalCursor> OpenTable() const;
    std::unique_ptr<TVDBLocalCursor> OpenSelect() const;
    void RunInsert();
    void RunUpdate();
    void RunDelete();
    // The WHERE conditions, with every parameter's value bound, kept by the cursor's filter.
    void ApplyWhere(TVDBLocalCursor& cursor) const;
    // The records the WHERE conditions keep, each with its id, walked in page order.
    std::vector<std::pair<TVDBPageItemID, std::vector<uint8_t>>> MatchingRecords(TVDBLocalCursor& cursor) const;
    // Puts the cursor on each record the WHERE conditions keep and changes it there, all in one
    // batch that a failure cancels whole; the number of records changed.
    int32_t ChangeMatchingRecords(TVDBLocalCursor& cursor,
                                  const std::function<void(const std::vector<uint8_t>& record)>& change) const;
    void BindValue(const TVDBSQLOperand& operand, TVDBVariant& value) const;
    const TVDBSQLStatement& Required() const;

    TVDBLocalSession& m_session;
    bool m_liveResult;
    bool m_inMemory;
    std::unique_ptr<TVDBSQLStatement> m_statement;
    std::unique_ptr<TVDBLocalCursor> m_result;
    int32_t m_rowsAffected = -1;
};

}  // namespace vyn
