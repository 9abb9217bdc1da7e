#pragma once

#include "ServerTable.h"
#include "intake/Database.h"

#include <map>
#include <string>

namespace intake {

// Small pieces of SQL and of values that the copies between a folder and a server share.

// "schema"."table".
std::string QualifiedName(const std::string& schema, const std::string& table);
// The table's columns, quoted, in their order, joined by ", ".
std::string ColumnList(const CServerTable& table);
// A text value, or empty for any other.
std::wstring TextOf(const CDbValue& value);
// An engine's text as a sentence of a message: with its full stop.
std::wstring AsSentence(std::wstring text);
// The first value of a query's first row; null when it gives none.
CDbValue FirstValue(CDatabase& db, const std::string& sql,
                    const std::map<std::wstring, CDbValue>& params = {});

} // namespace intake
