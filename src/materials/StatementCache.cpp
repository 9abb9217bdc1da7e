/*
 * Prepares a statement, or reads a stored query's text, the first time it is asked for, and
 * answers later calls from the maps.
 */
#include "materials/StatementCache.h"

#include "intake/Text.h"

CStatementCache::CLoan CStatementCache::Statement(const std::string& sql) {
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        CPrepared prepared{std::make_unique<intake::CStatement>(m_db.Handle(), sql), {}};
        for (int c = 0; c < prepared.statement->ColumnCount(); ++c) {
            prepared.names.push_back(prepared.statement->ColumnName(c));
        }
        found = m_statements.emplace(sql, std::move(prepared)).first;
    }
    found->second.statement->Reset();
    // The loan refers into the map, whose elements stay in place when others are added.
    return CLoan(found->second);
}

const std::string& CStatementCache::QuerySql(const std::wstring& query) {
    const auto found = m_queries.find(query);
    if (found != m_queries.end()) {
        return found->second;
    }
    return m_queries.emplace(query, intake::ToUtf8(m_db.GetQueryDef(query).sql)).first->second;
}
