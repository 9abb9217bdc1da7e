#pragma once

#include <set>
#include <string>
#include <string_view>

namespace intake {

// `sql` with every quoted name of one of `tables` that is not already qualified (not preceded by
// a ".") written as "schema"."name": a stored query of a schema, run on a connection whose
// search path is another schema, then reads its own schema's tables. String literals, comments
// and unquoted words are left as they are; the server's texts of stored queries quote every
// name. A column that shares a table's name would be qualified too, which the server refuses
// loudly rather than reading another schema's table.
std::string QualifiedForSchema(std::string_view sql, const std::string& schema,
                               const std::set<std::string>& tables);

} // namespace intake
