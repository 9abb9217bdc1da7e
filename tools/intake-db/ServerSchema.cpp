#include "ServerSchema.h"

#include "CommitNotices.h"
#include "ServerQuery.h"
#include "SqlTokens.h"
#include "StepSchemaCopy.h"
#include "intake/Text.h"

namespace intake {

namespace {

// Reads one statement's significant tokens front to back.
class CStatementReader {
public:
    explicit CStatementReader(std::vector<CSqlToken> tokens) : m_tokens(std::move(tokens)) {}

    bool AtEnd() const { return m_at >= m_tokens.size(); }
    const CSqlToken* Peek() const { return AtEnd() ? nullptr : &m_tokens[m_at]; }
    bool PeekIs(std::string_view word) const { return Peek() && Peek()->Is(word); }
    bool PeekSymbol(std::string_view symbol) const { return Peek() && Peek()->IsSymbol(symbol); }

    const CSqlToken& Take() {
        if (AtEnd()) {
            Refuse("it ends early");
        }
        return m_tokens[m_at++];
    }
    bool Accept(std::string_view word) {
        if (PeekIs(word) || PeekSymbol(word)) {
            ++m_at;
            return true;
        }
        return false;
    }
    void Expect(std::string_view word) {
        if (!Accept(word)) {
            Refuse("expected " + std::string(word));
        }
    }
    std::string Name() {
        const CSqlToken& token = Take();
        if (!token.IsName()) {
            Refuse("expected a name, not " + token.text);
        }
        return token.text;
    }

    [[noreturn]] void Refuse(const std::string& why) const {
        std::string text;
        for (size_t i = 0; i < m_tokens.size() && text.size() < 80; ++i) {
            text += (i == 0 ? "" : " ") + m_tokens[i].text;
        }
        const std::string where = AtEnd() ? "the end" : "\"" + m_tokens[m_at].text + "\"";
        throw CServerTranslationError("cannot make the server form of \"" + text + "\": " + why +
                                      ", at " + where);
    }

private:
    std::vector<CSqlToken> m_tokens;
    size_t m_at = 0;
};

// SQLite's type affinity of a declared type, as the server's type.
std::string ServerType(const std::string& declared, const CStatementReader& reader) {
    const std::string upper = AsciiUpper(declared);
    const auto has = [&](const char* part) { return upper.find(part) != std::string::npos; };
    if (has("INT")) {
        return "integer";
    }
    if (has("CHAR") || has("CLOB") || has("TEXT")) {
        return "text";
    }
    if (has("BLOB")) {
        return "bytea";
    }
    if (has("REAL") || has("FLOA") || has("DOUB")) {
        return "double precision";
    }
    reader.Refuse(declared.empty() ? "a column without a type" : "the type " + declared);
}

bool IsColumnConstraint(const CSqlToken& token) {
    for (const char* word : {"PRIMARY", "NOT", "NULL", "UNIQUE", "DEFAULT", "COLLATE", "CHECK",
                             "REFERENCES", "CONSTRAINT", "GENERATED", "AS"}) {
        if (token.Is(word)) {
            return true;
        }
    }
    return false;
}

// A literal value as written: a number (signed or not), a string or NULL.
std::string Literal(CStatementReader& reader) {
    std::string sign;
    if (reader.PeekSymbol("-") || reader.PeekSymbol("+")) {
        sign = reader.Take().text;
    }
    const CSqlToken& value = reader.Take();
    if (value.kind == CSqlToken::Kind::Number ||
        (sign.empty() && (value.kind == CSqlToken::Kind::String || value.Is("NULL")))) {
        return sign + value.text;
    }
    reader.Refuse("only numbers, strings and NULL are taken as values");
}

class CScriptTranslation {
public:
    explicit CScriptTranslation(CServerSchema& schema) : m_schema(schema) {}

    void Script(std::wstring_view script, bool rowsOnly) {
        std::vector<CSqlToken> statement;
        for (CSqlToken& token : SqlTokens(ToUtf8(script))) {
            if (token.IsSymbol(";")) {
                Statement(std::move(statement), rowsOnly);
                statement.clear();
            } else if (!token.IsSpace()) {
                statement.push_back(std::move(token));
            }
        }
        Statement(std::move(statement), rowsOnly);
        for (const std::string& name : m_explicitIds) {
            const CServerTable& table = *FindTable(m_schema.tables, name);
            const std::string column = table.IdentityColumn()->name;
            m_schema.rows += "SELECT setval(pg_get_serial_sequence(" +
                             QuotedString(Qualified(table.name)) + ", " + QuotedString(column) +
                             "), max(" + QuotedName(column) + ")) FROM " + Qualified(table.name) +
                             ";\n";
        }
        m_explicitIds.clear();
    }

private:
    std::string Qualified(const std::string& table) const {
        return QuotedName(m_schema.name) + "." + QuotedName(table);
    }

    void Statement(std::vector<CSqlToken> tokens, bool rowsOnly) {
        if (tokens.empty()) {
            return;
        }
        CStatementReader reader(std::move(tokens));
        if (reader.PeekIs("INSERT")) {
            Insert(reader);
            return;
        }
        if (!rowsOnly && reader.Accept("CREATE")) {
            const bool unique = reader.Accept("UNIQUE");
            if (!unique && reader.Accept("TABLE")) {
                CreateTable(reader);
                return;
            }
            if (reader.Accept("INDEX")) {
                CreateIndex(reader, unique);
                return;
            }
        }
        reader.Refuse(rowsOnly ? "only INSERT statements are rows"
                               : "only CREATE TABLE, CREATE INDEX and INSERT are translated");
    }

    void CreateTable(CStatementReader& reader) {
        CServerTable table{reader.Name(), {}};
        if (FindTable(m_schema.tables, table.name)) {
            reader.Refuse("the table exists already");
        }
        reader.Expect("(");
        std::vector<std::string> definitions;
        std::vector<std::string> constraints;
        do {
            if (reader.PeekIs("PRIMARY") || reader.PeekIs("UNIQUE")) {
                constraints.push_back(TableConstraint(reader, table));
            } else {
                definitions.push_back(Column(reader, table));
            }
        } while (reader.Accept(","));
        reader.Expect(")");
        if (!reader.AtEnd()) {
            reader.Refuse("table options are not translated");
        }
        definitions.push_back(QuotedName("_rowid_") +
                              " bigint GENERATED ALWAYS AS IDENTITY UNIQUE");
        definitions.insert(definitions.end(), constraints.begin(), constraints.end());
        m_schema.ddl += "\nCREATE TABLE " + Qualified(table.name) + " (";
        for (size_t i = 0; i < definitions.size(); ++i) {
            m_schema.ddl += (i == 0 ? "\n    " : ",\n    ") + definitions[i];
        }
        m_schema.ddl += "\n);\n";
        m_schema.tables.push_back(std::move(table));
    }

    std::string Column(CStatementReader& reader, CServerTable& table) {
        CServerColumn column;
        column.name = reader.Name();
        if (table.Column(column.name) || SameSqlName(column.name, "_rowid_")) {
            reader.Refuse("the column " + column.name + " is there already");
        }
        std::string declared;
        while (reader.Peek() && reader.Peek()->kind == CSqlToken::Kind::Word &&
               !IsColumnConstraint(*reader.Peek())) {
            declared += (declared.empty() ? "" : " ") + reader.Take().text;
        }
        if (reader.Accept("(")) { // sizes, as in VARCHAR(20), mean nothing to SQLite
            while (!reader.Accept(")")) {
                reader.Take();
            }
        }
        column.type = ServerType(declared, reader);
        std::string constraints;
        while (!reader.PeekSymbol(",") && !reader.PeekSymbol(")")) {
            if (reader.Accept("PRIMARY")) {
                reader.Expect("KEY");
                reader.Accept("ASC");
                const bool autoincrement = reader.Accept("AUTOINCREMENT");
                column.identity = column.type == "integer";
                column.autoincrement = autoincrement;
                column.neverNull = true;
                if (autoincrement && !column.identity) {
                    reader.Refuse("AUTOINCREMENT needs an INTEGER column");
                }
                constraints += column.identity ? " GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                                               : " PRIMARY KEY";
            } else if (reader.Accept("NOT")) {
                reader.Expect("NULL");
                column.neverNull = true;
                constraints += " NOT NULL";
            } else if (reader.Accept("NULL")) {
            } else if (reader.Accept("UNIQUE")) {
                constraints += " UNIQUE";
            } else if (reader.Accept("DEFAULT")) {
                constraints += " DEFAULT " + Literal(reader);
            } else if (reader.Accept("COLLATE")) {
                const std::string collation = reader.Name();
                if (SameSqlName(collation, "NOCASE")) {
                    column.noCase = true;
                } else if (!SameSqlName(collation, "BINARY")) {
                    reader.Refuse("the collation " + collation);
                }
            } else {
                reader.Refuse("the column constraint is not translated");
            }
        }
        const std::string collate =
            column.noCase ? " COLLATE " + QuotedName(m_schema.name) + ".\"nocase\"" : "";
        std::string definition =
            QuotedName(column.name) + " " + column.type + collate + constraints;
        table.columns.push_back(std::move(column));
        return definition;
    }

    // The columns of a parenthesised list, in their declared case.
    std::vector<std::string> ColumnList(CStatementReader& reader, const CServerTable& table,
                                        bool orders) {
        std::vector<std::string> columns;
        reader.Expect("(");
        do {
            const std::string name = reader.Name();
            const CServerColumn* column = table.Column(name);
            if (!column) {
                reader.Refuse("the table " + table.name + " has no column " + name);
            }
            columns.push_back(QuotedName(column->name));
            if (orders && reader.Accept("DESC")) {
                columns.back() += " DESC";
            } else if (orders) {
                reader.Accept("ASC");
            }
        } while (reader.Accept(","));
        reader.Expect(")");
        return columns;
    }

    static std::string Joined(const std::vector<std::string>& parts) {
        std::string joined;
        for (const std::string& part : parts) {
            joined += (joined.empty() ? "" : ", ") + part;
        }
        return joined;
    }

    std::string TableConstraint(CStatementReader& reader, CServerTable& table) {
        const bool primary = reader.Accept("PRIMARY");
        if (primary) {
            reader.Expect("KEY");
        } else {
            reader.Expect("UNIQUE");
        }
        const std::vector<std::string> columns = ColumnList(reader, table, false);
        if (primary) {
            for (const std::string& quoted : columns) {
                for (CServerColumn& column : table.columns) {
                    column.neverNull = column.neverNull || QuotedName(column.name) == quoted;
                }
            }
        }
        return (primary ? "PRIMARY KEY (" : "UNIQUE (") + Joined(columns) + ")";
    }

    void CreateIndex(CStatementReader& reader, bool unique) {
        const std::string name = reader.Name();
        reader.Expect("ON");
        const std::string tableName = reader.Name();
        const CServerTable* table = FindTable(m_schema.tables, tableName);
        if (!table) {
            reader.Refuse("there is no table " + tableName);
        }
        const std::vector<std::string> columns = ColumnList(reader, *table, true);
        if (!reader.AtEnd()) {
            reader.Refuse("only plain column indexes are translated");
        }
        m_schema.ddl += std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                        QuotedName(name) + " ON " + Qualified(table->name) + " (" +
                        Joined(columns) + ");\n";
    }

    void Insert(CStatementReader& reader) {
        reader.Expect("INSERT");
        reader.Expect("INTO");
        const std::string tableName = reader.Name();
        const CServerTable* table = FindTable(m_schema.tables, tableName);
        if (!table) {
            reader.Refuse("there is no table " + tableName);
        }
        std::vector<const CServerColumn*> columns;
        std::string list;
        if (reader.PeekSymbol("(")) {
            for (const std::string& quoted : ColumnList(reader, *table, false)) {
                for (const CServerColumn& column : table->columns) {
                    if (QuotedName(column.name) == quoted) {
                        columns.push_back(&column);
                    }
                }
            }
            list = " (" + Joined(ColumnList(columns)) + ")";
        } else {
            for (const CServerColumn& column : table->columns) {
                columns.push_back(&column);
            }
        }
        reader.Expect("VALUES");
        std::string values;
        do {
            reader.Expect("(");
            std::vector<std::string> row;
            do {
                if (row.size() == columns.size()) {
                    reader.Refuse("more values than columns");
                }
                std::string value = Literal(reader);
                if (SameSqlName(table->name, "StoredQuery") &&
                    SameSqlName(columns[row.size()]->name, "Sql") && value.front() == '\'') {
                    value = QuotedString(ServerQueryText(StringValue(value), m_schema.tables));
                }
                if (columns[row.size()]->identity && !SameSqlName(value, "NULL")) {
                    NoteExplicitId(table->name);
                }
                row.push_back(std::move(value));
            } while (reader.Accept(","));
            reader.Expect(")");
            values += (values.empty() ? "\n    (" : ",\n    (") + Joined(row) + ")";
        } while (reader.Accept(","));
        if (!reader.AtEnd()) {
            reader.Refuse("only INSERT ... VALUES is translated");
        }
        m_schema.rows +=
            "INSERT INTO " + Qualified(table->name) + list + " VALUES" + values + ";\n";
    }

    static std::vector<std::string> ColumnList(const std::vector<const CServerColumn*>& columns) {
        std::vector<std::string> names;
        for (const CServerColumn* column : columns) {
            names.push_back(QuotedName(column->name));
        }
        return names;
    }

    void NoteExplicitId(const std::string& table) {
        for (const std::string& noted : m_explicitIds) {
            if (noted == table) {
                return;
            }
        }
        m_explicitIds.push_back(table);
    }

    CServerSchema& m_schema;
    std::vector<std::string> m_explicitIds;
};

void CheckSchemaName(std::string_view schema) {
    bool plain = !schema.empty() && schema.size() < 64 && !(schema[0] >= '0' && schema[0] <= '9');
    for (char c : schema) {
        plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    }
    if (!plain) {
        throw CServerTranslationError("\"" + std::string(schema) +
                                      "\" is no schema name (lower-case letters, digits and _)");
    }
}

} // namespace

CServerSchema TranslateSchema(std::wstring_view script, std::string_view schema) {
    CheckSchemaName(schema);
    CServerSchema server{std::string(schema), {}, {}, {}};
    // ICU's level 2 compares letters ignoring case but not accents; being nondeterministic,
    // equality, keys and unique indexes follow it too, not only the order.
    server.ddl =
        "CREATE SCHEMA " + QuotedName(server.name) + ";\nCREATE COLLATION " +
        QuotedName(server.name) +
        ".\"nocase\" (provider = icu, locale = 'und-u-ks-level2', deterministic = false);\n";
    CScriptTranslation(server).Script(script, false);
    return server;
}

std::string TranslateRows(std::wstring_view inserts, const CServerSchema& schema) {
    CServerSchema rows{schema.name, schema.tables, {}, {}};
    CScriptTranslation(rows).Script(inserts, true);
    return rows.rows;
}

std::string ServerSchemaName(SchemaKind kind) {
    return kind == SchemaKind::StepTemplate ? "step_template" : ToUtf8(SchemaName(kind));
}

CServerSchema ServerSchema(SchemaKind kind) {
    CServerSchema schema = TranslateSchema(SchemaScript(kind), ServerSchemaName(kind));
    if (kind == SchemaKind::StepTemplate) {
        schema.ddl += StepSchemaFunction(schema.name);
    }
    // The tree of every host on the project shows what another saves: processes and steps.
    if (kind == SchemaKind::Project || kind == SchemaKind::StepTemplate) {
        schema.ddl += CommitNotices(schema);
    }
    return schema;
}

} // namespace intake
