#include "materials/StatementCache.h"

#include "platform/os/Text.h"

CStatementCache::CLoan CStatementCache::Statement(const std::string& sql) {
    auto& slot = m_statements[sql];
    if (!slot) {
        try {
            slot = std::make_unique<intake::CStatement>(m_db.Handle(), sql);
        } catch (...) {
            m_statements.erase(sql);
            throw;
        }
    }
    slot->Reset();
    return CLoan(*slot);
}

const std::string& CStatementCache::QuerySql(const std::wstring& query) {
    const auto found = m_queries.find(query);
    if (found != m_queries.end()) {
        return found->second;
    }
    return m_queries.emplace(query, intake::ToUtf8(m_db.GetQueryDef(query).sql)).first->second;
}
