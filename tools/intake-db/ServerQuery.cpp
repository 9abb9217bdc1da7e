#include "ServerQuery.h"

#include "SqlTokens.h"

namespace intake {

namespace {

// The words of SQL that are no names; the translation quotes every other word.
bool IsKeyword(const CSqlToken& token) {
    static constexpr std::string_view kKeywords =
        " ALL AND AS ASC BETWEEN BY CASE CAST COLLATE CROSS CURRENT_DATE CURRENT_TIME"
        " CURRENT_TIMESTAMP DESC DISTINCT ELSE END ESCAPE EXCEPT EXISTS FALSE FILTER FIRST FROM"
        " GLOB GROUP HAVING IN INNER INTERSECT IS JOIN LAST LEFT LIKE LIMIT MATCH NOT NULL NULLS"
        " OFFSET ON OR ORDER OUTER OVER PARTITION RECURSIVE REGEXP RIGHT SELECT THEN TRUE UNION"
        " USING VALUES WHEN WHERE WINDOW WITH ";
    if (token.kind != CSqlToken::Kind::Word) {
        return false;
    }
    return kKeywords.find(" " + AsciiUpper(token.text) + " ") != std::string_view::npos;
}

bool IsRowid(std::string_view name) {
    return SameSqlName(name, "rowid") || SameSqlName(name, "_rowid_") || SameSqlName(name, "oid");
}

// One ORDER BY list being read: the parenthesis depth it is at and its current term.
struct COrderBy {
    int depth = 0;
    std::vector<const CSqlToken*> term;
    bool descending = false;
    bool nullsGiven = false;
};

class CQueryTranslation {
public:
    CQueryTranslation(std::string_view sql, const std::vector<CServerTable>& tables)
        : m_sql(sql), m_tokens(SqlTokens(sql)), m_tables(tables) {
        const std::vector<CSqlToken> significant = SignificantTokens(m_tokens);
        if (significant.empty() || !(significant[0].Is("SELECT") || significant[0].Is("WITH"))) {
            Refuse("only a SELECT can be a stored query");
        }
        for (size_t i = 0; i + 1 < significant.size(); ++i) {
            if (significant[i].Is("AS") && significant[i + 1].IsName()) {
                m_aliases.push_back(significant[i + 1].text);
            }
        }
    }

    std::string Text() {
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            Translate(i);
        }
        while (!m_orders.empty()) {
            EndOrderBy();
        }
        return m_out;
    }

private:
    [[noreturn]] void Refuse(const std::string& why) const {
        throw CServerTranslationError("the query cannot run on the server as written (" + why +
                                      "): " + std::string(m_sql.substr(0, 80)));
    }

    const CSqlToken* NextSignificant(size_t i) const {
        for (size_t j = i + 1; j < m_tokens.size(); ++j) {
            if (!m_tokens[j].IsSpace()) {
                return &m_tokens[j];
            }
        }
        return nullptr;
    }

    // Emits significant text and notes it as the end the nulls order goes after.
    void Emit(const std::string& text) {
        m_out += text;
        m_significantEnd = m_out.size();
    }

    COrderBy* OrderHere() {
        return !m_orders.empty() && m_orders.back().depth == m_depth ? &m_orders.back() : nullptr;
    }

    void Translate(size_t& i) {
        const CSqlToken& token = m_tokens[i];
        if (token.IsSpace()) {
            m_out += token.text;
            return;
        }
        COrderBy* order = OrderHere();
        if (token.IsSymbol(")") || token.IsSymbol(";") || token.Is("LIMIT") || token.Is("OFFSET")) {
            if (order) {
                EndOrderBy();
            }
        } else if (token.IsSymbol(",") && order) {
            EndTerm(*order);
        } else if (order) {
            order->term.push_back(&token);
            order->descending = order->descending || token.Is("DESC");
            order->nullsGiven = order->nullsGiven || token.Is("NULLS");
        }

        if (token.IsSymbol("(")) {
            ++m_depth;
        } else if (token.IsSymbol(")")) {
            --m_depth;
        }
        if (token.Is("LIKE") || token.Is("GLOB") || token.Is("REGEXP") || token.Is("MATCH") ||
            token.Is("CAST")) {
            Refuse(token.text + " differs between the engines");
        }
        if (token.Is("COLLATE")) {
            Emit(token.text);
            const CSqlToken* name = NextSignificant(i);
            if (!name ||
                !(SameSqlName(name->text, "NOCASE") || SameSqlName(name->text, "BINARY"))) {
                Refuse("only the collations NOCASE and BINARY are known");
            }
            for (++i; &m_tokens[i] != name; ++i) {
                m_out += m_tokens[i].text; // the space between
            }
            Emit(SameSqlName(name->text, "NOCASE") ? "\"nocase\"" : "\"C\"");
            m_previous = name;
            return;
        }
        if (token.Is("BY") && m_previous && m_previous->Is("ORDER")) {
            Emit(token.text);
            m_orders.push_back({m_depth, {}, false, false});
            m_previous = &token;
            return;
        }
        if (token.IsSymbol("==")) {
            Emit("=");
        } else if (token.IsName() && !IsKeyword(token)) {
            Emit(Name(token, NextSignificant(i)));
        } else {
            Emit(token.text);
        }
        m_previous = &token;
    }

    // A name as the server must read it: a function's as written (IFNULL is COALESCE there),
    // an alias as declared, a table or column in its declared case, anything else as written.
    std::string Name(const CSqlToken& token, const CSqlToken* next) const {
        if (token.kind == CSqlToken::Kind::Word && next && next->IsSymbol("(")) {
            return token.Is("IFNULL") ? "COALESCE" : token.text;
        }
        if (IsRowid(token.text)) {
            return QuotedName("_rowid_");
        }
        if (m_previous && m_previous->Is("AS")) {
            return QuotedName(token.text);
        }
        for (const std::string& alias : m_aliases) {
            if (SameSqlName(alias, token.text)) {
                return QuotedName(alias);
            }
        }
        if (const CServerTable* table = FindTable(m_tables, token.text)) {
            return QuotedName(table->name);
        }
        for (const CServerTable& table : m_tables) {
            if (const CServerColumn* column = table.Column(token.text)) {
                return QuotedName(column->name);
            }
        }
        return QuotedName(token.text);
    }

    // Whether the term is never null: a test for null, the rowid, a column of a named table
    // that is never null, or a bare name that is never null in every table that has it (and is
    // no alias, which may stand for anything).
    bool NeverNull(const std::vector<const CSqlToken*>& term) const {
        if (term.size() >= 3 && term.back()->Is("NULL") &&
            (term[term.size() - 2]->Is("IS") || term[term.size() - 3]->Is("IS"))) {
            return true;
        }
        if (term.size() == 1 && term[0]->IsName()) {
            const std::string& name = term[0]->text;
            if (IsRowid(name)) {
                return true;
            }
            bool found = false;
            for (const std::string& alias : m_aliases) {
                if (SameSqlName(alias, name)) {
                    return false;
                }
            }
            for (const CServerTable& table : m_tables) {
                if (const CServerColumn* column = table.Column(name)) {
                    if (!column->neverNull) {
                        return false;
                    }
                    found = true;
                }
            }
            return found;
        }
        if (term.size() == 3 && term[0]->IsName() && term[1]->IsSymbol(".") && term[2]->IsName()) {
            if (IsRowid(term[2]->text)) {
                return true;
            }
            const CServerTable* table = FindTable(m_tables, term[0]->text);
            const CServerColumn* column = table ? table->Column(term[2]->text) : nullptr;
            return column && column->neverNull;
        }
        return false;
    }

    void EndTerm(COrderBy& order) {
        if (!order.term.empty() && !order.nullsGiven && !NeverNull(order.term)) {
            const std::string nulls = order.descending ? " NULLS LAST" : " NULLS FIRST";
            m_out.insert(m_significantEnd, nulls);
            m_significantEnd += nulls.size();
        }
        order = {order.depth, {}, false, false};
    }

    void EndOrderBy() {
        EndTerm(m_orders.back());
        m_orders.pop_back();
    }

    std::string_view m_sql;
    std::vector<CSqlToken> m_tokens;
    const std::vector<CServerTable>& m_tables;
    std::vector<std::string> m_aliases;
    std::vector<COrderBy> m_orders;
    const CSqlToken* m_previous = nullptr;
    std::string m_out;
    size_t m_significantEnd = 0;
    int m_depth = 0;
};

} // namespace

std::string ServerQueryText(std::string_view sqliteSql, const std::vector<CServerTable>& tables) {
    return CQueryTranslation(sqliteSql, tables).Text();
}

} // namespace intake
