#include "materials/StatementCache.h"

#include "intake/Text.h"

#include <cstdlib>

namespace {

// The mark that leads a stored query's text, with the query's number after it. The component's
// own SQL never holds it; a file's text that holds one of its own is only the more guarded.
constexpr char kFileTextMark[] = "/*intake-file-text ";

} // namespace

CStatementCache::CLoan CStatementCache::Statement(const std::string& sql) {
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        std::unique_ptr<intake::CStatement> statement;
        if (const size_t mark = sql.find(kFileTextMark); mark != std::string::npos) {
            const size_t number =
                std::strtoul(sql.c_str() + mark + sizeof kFileTextMark - 1, nullptr, 10);
            const std::wstring query = number < m_queryNames.size() ? m_queryNames[number] : L"";
            statement = std::make_unique<intake::CStatement>(
                m_db, sql, intake::CFileTextOrigin{query, m_db.GetName()});
        } else {
            statement = std::make_unique<intake::CStatement>(m_db.Handle(), sql);
        }
        CPrepared prepared{std::move(statement), {}};
        for (int c = 0; c < prepared.statement->ColumnCount(); ++c) {
            prepared.names.push_back(prepared.statement->ColumnName(c));
        }
        found = m_statements.emplace(sql, std::move(prepared)).first;
    }
    found->second.statement->Reset();
    return CLoan(found->second);
}

const std::string& CStatementCache::QuerySql(const std::wstring& query) {
    const auto found = m_queries.find(query);
    if (found != m_queries.end()) {
        return found->second;
    }
    const intake::CQueryDefinition definition = m_db.GetQueryDef(query);
    // Checked as it stands, so that a refusal names the query rather than the engine's text of
    // a statement built around it.
    const std::string text = intake::ToUtf8(definition.sql);
    const intake::CStatement checked(m_db, text,
                                     intake::CFileTextOrigin{definition.name, m_db.GetName()});
    const std::string marked = kFileTextMark + std::to_string(m_queryNames.size()) + "*/" + text;
    m_queryNames.push_back(definition.name);
    return m_queries.emplace(query, marked).first->second;
}
