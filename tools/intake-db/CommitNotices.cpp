#include "CommitNotices.h"

#include "SqlTokens.h"
#include "intake/CommitListener.h"

namespace intake {

std::string CommitNoticeBody() {
    return "BEGIN PERFORM pg_notify(" + QuotedString(kCommitChannel) +
           ", TG_TABLE_SCHEMA); RETURN NULL; END";
}

std::string CommitNotices(const CServerSchema& schema) {
    const std::string function = QuotedName(schema.name) + ".notify_commit()";
    std::string sql = "\nCREATE FUNCTION " + function +
                      " RETURNS trigger LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp "
                      "AS $notice$" +
                      CommitNoticeBody() + "$notice$;\n";
    for (const CServerTable& table : schema.tables) {
        sql += "CREATE TRIGGER notify_commit AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " +
               QuotedName(schema.name) + "." + QuotedName(table.name) +
               " FOR EACH STATEMENT EXECUTE FUNCTION " + function + ";\n";
    }
    return sql;
}

} // namespace intake
