#include "ServerTable.h"

#include "SqlTokens.h"

namespace intake {

const CServerColumn* CServerTable::Column(std::string_view column) const {
    for (const CServerColumn& c : columns) {
        if (SameSqlName(c.name, column)) {
            return &c;
        }
    }
    return nullptr;
}

const CServerColumn* CServerTable::IdentityColumn() const {
    for (const CServerColumn& c : columns) {
        if (c.identity) {
            return &c;
        }
    }
    return nullptr;
}

const CServerTable* FindTable(const std::vector<CServerTable>& tables, std::string_view name) {
    for (const CServerTable& table : tables) {
        if (SameSqlName(table.name, name)) {
            return &table;
        }
    }
    return nullptr;
}

} // namespace intake
