#include "vyn/engine/tables/database_data.h"

#include <algorithm>

#include "vyn/engine/page_cache.h"
#include "vyn/engine/records/base_session.h"
#include "vyn/engine/tables/cursor.h"
#include "vyn/engine/tables/table_data.h"
#include "vyn/engine/values/collation.h"

namespace vyn {

TVDBDatabaseData::TVDBDatabaseData() = default;

TVDBDatabaseData::~TVDBDatabaseData() = default;

void TVDBDatabaseData::ConnectSession(TVDBBaseSession& session) {
    std::lock_guard guard(m_lock);
    m_sessions.push_back(&session);
    session.SessionId = 0;
}

void TVDBDatabaseData::DisconnectSession(TVDBBaseSession& session) {
    std::lock_guard guard(m_lock);
    std::erase(m_sessions, &session);
}

void TVDBDatabaseData::GetTablesList(std::vector<std::string>& names) {
    std::lock_guard guard(m_lock);
    for (const auto& table : m_tables) names.push_back(table->TableName());
}

bool TVDBDatabaseData::TableExists(const std::string& name) {
    std::vector<std::string> names;
    GetTablesList(names);
    const std::string wanted = UpperCaseAnsi(name);
    return std::any_of(names.begin(), names.end(), [&](const auto& n) { return UpperCaseAnsi(n) == wanted; });
}

TVDBTableData* TVDBDatabaseData::FindTableData(const TVDBCursor& cursor) {
    std::lock_guard guard(m_lock);
    const std::string wanted = UpperCaseAnsi(cursor.TableName);
    for (const auto& table : m_tables)
        if (UpperCaseAnsi(table->TableName()) == wanted) return table.get();
    return nullptr;
}

TVDBTableData& TVDBDatabaseData::FindOrCreateTableData(TVDBCursor& cursor) {
    std::lock_guard guard(m_lock);
    if (TVDBTableData* found = FindTableData(cursor)) return *found;
    return CreateTableData(cursor);
}

TVDBTableData& TVDBDatabaseData::AddTableData(std::unique_ptr<TVDBTableData> table) {
    m_tables.push_back(std::move(table));
    return *m_tables.back();
}

void TVDBDatabaseData::FreeIfNoCursorsConnected(TVDBTableData& table) {
    std::lock_guard guard(m_lock);
    if (table.HasCursors()) return;
    std::erase_if(m_tables, [&table](const auto& held) { return held.get() == &table; });
}

void TVDBDatabaseData::Commit(int32_t sessionId, bool) {
    std::lock_guard guard(m_lock);
    if (TVDBPageManager* pages = PageManager()) pages->ApplyChanges(sessionId);
}

void TVDBDatabaseData::Rollback(int32_t sessionId) {
    std::lock_guard guard(m_lock);
    if (TVDBPageManager* pages = PageManager()) pages->CancelChanges(sessionId);
    for (const auto& table : m_tables) table->Rollback(sessionId);
}

}  // namespace vyn
