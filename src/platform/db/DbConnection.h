#pragma once

#include "platform/db/DbStatement.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace intake {

class CSecretText;
struct CFileTextOrigin;

// A mark that moves with every commit of any connection to a database.
using CCommitMark = std::array<unsigned char, 16>;

// An open connection of one engine: what CDatabase and the record sets need of a driver. The
// object is shared by the statements made on it, which a record set may keep after the
// connection closed; Close ends the connection for every further use. Every engine failure
// raises CDbError.
class IDbConnection {
public:
    virtual ~IDbConnection() = default;

    // The component's own statement.
    virtual std::unique_ptr<IDbStatement> Prepare(const std::string& sql) = 0;
    // A text read out of the database (a stored query of `origin`), run as the engine can keep
    // it to one statement that only reads; `schema` names the attached schema it belongs to,
    // empty for the connection's own.
    virtual std::unique_ptr<IDbStatement> PrepareFromFile(const std::string& sql,
                                                          const CFileTextOrigin& origin,
                                                          const std::string& schema) = 0;
    // Runs a script of the component's own statements, without parameters.
    virtual void Execute(const std::string& script) = 0;
    virtual void Close() = 0;

    virtual void Begin() = 0;
    // Begins with the write lock taken, waiting for it up to the busy timeout.
    virtual void BeginWrite() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Whether the engine holds a transaction open (an error may have ended one).
    virtual bool InTransaction() const = 0;

    // The row key of the row this connection inserted last.
    virtual int64_t LastInsertKey() const = 0;
    // Rows this connection has written since it opened: it moves with every write.
    virtual int64_t TotalChanges() const = 0;
    // The mark of the database's commits, read without a transaction; nullopt where the engine
    // gives none, which makes the record sets read their rows again.
    virtual std::optional<CCommitMark> CommitMark() = 0;
    // Looks again where the commits show (a journal mode may have changed), before a set relies
    // on CommitMark to keep the values it listed.
    virtual void WatchCommits() = 0;

    // The dialect of the SQL the record sets make. `prefix` is a quoted schema name and a dot,
    // or empty for the connection's own. Both engines know a table's row key as _rowid_.
    // A SELECT of one parameter, a table's name in any case, giving its exact name.
    virtual std::string TableProbeSql(const std::string& prefix) const = 0;
    // A SELECT of a table's columns in their order: the name in column 1 and the place in the
    // primary key (1, 2, ..., 0 for none) in column 5, as the file engine's table_info gives.
    virtual std::string TableColumnsSql(const std::string& prefix,
                                        const std::string& table) const = 0;
    // What ends an INSERT so that LastInsertKey then gives the new row's key.
    virtual std::string InsertKeyClause() const = 0;
    // A SELECT of one parameter, a table as the record sets name it (prefix and quoted name),
    // giving the names of the columns the table numbers itself; an insert leaves such a column
    // out when it is given no value. Empty where a null already numbers the row (the file
    // engine's integer primary key takes the next rowid).
    virtual std::string IdentityColumnsSql() const { return {}; }
    // A SELECT of :v that moves the numbering of `column` of `table` (named as above) past the
    // table's highest value of it and past :v (an id an insert is about to give it; null for
    // none), so that a row the table numbers never collides with ids given by hand. Empty where
    // the engine numbers past the highest key by itself.
    virtual std::string IdentityFloorSql(const std::string& table,
                                         const std::string& column) const {
        (void)table;
        (void)column;
        return {};
    }
    // What follows a column in ORDER BY for a sort that ignores case.
    virtual std::string NoCaseClause() const = 0;

    // The file engine's attach of another database file (outside a transaction) and the file
    // of an attached schema; a server database has neither, and says so.
    virtual void Attach(const std::wstring& path, const CSecretText& password,
                        const std::string& schema) = 0;
    virtual void Detach(const std::string& schema) = 0;
    virtual std::wstring SchemaFile(const std::string& schema) const = 0;
};

} // namespace intake
