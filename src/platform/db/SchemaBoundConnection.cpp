#include "platform/db/SchemaBoundConnection.h"

#include "platform/db/PgSchemaNames.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

namespace intake {

std::string CSchemaBoundConnection::Qualified(const std::string& sql) {
    if (!m_tables) {
        m_tables = m_connection->Prepare(
            "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON "
            "n.oid = c.relnamespace WHERE n.nspname = $1 AND c.relkind IN ('r', 'p', 'v', 'm')");
    }
    m_tables->Reset();
    m_tables->BindText(1, m_schema);
    std::set<std::string> tables;
    while (m_tables->Step()) {
        tables.emplace(m_tables->ColumnText(0));
    }
    m_tables->Reset();
    // A table the text makes belongs to the schema too, not to the first of the search path.
    static const std::regex made(
        R"re(\bCREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?"((?:[^"]|"")+)"(?!\s*\.))re",
        std::regex::icase);
    const std::string_view create = "create";
    const bool mayMake =
        std::search(sql.begin(), sql.end(), create.begin(), create.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        }) != sql.end();
    for (auto at = mayMake ? std::sregex_iterator(sql.begin(), sql.end(), made)
                           : std::sregex_iterator();
         at != std::sregex_iterator(); ++at) {
        std::string name = (*at)[1].str();
        for (size_t quote = name.find("\"\""); quote != std::string::npos;
             quote = name.find("\"\"", quote + 1)) {
            name.erase(quote, 1);
        }
        tables.insert(std::move(name));
    }
    return QualifiedForSchema(sql, m_schema, tables);
}

std::unique_ptr<IDbStatement> CSchemaBoundConnection::Prepare(const std::string& sql) {
    return m_connection->Prepare(Qualified(sql));
}

std::unique_ptr<IDbStatement> CSchemaBoundConnection::PrepareFromFile(const std::string& sql,
                                                                      const CFileTextOrigin& origin,
                                                                      const std::string& schema) {
    return m_connection->PrepareFromFile(sql, origin, schema.empty() ? m_schema : schema);
}

void CSchemaBoundConnection::Execute(const std::string& script) {
    m_connection->Execute(Qualified(script));
}

} // namespace intake
