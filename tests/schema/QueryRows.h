#pragma once

#include "intake/Database.h"

#include <map>
#include <string>
#include <vector>

// Rows of a SELECT as texts, one per row, values joined by "|": integers in decimal, floating
// point in shortest form, null as NULL. Parameters bind by name as in the stored queries.
std::vector<std::string> QueryRows(intake::CDatabase& db, const std::wstring& sql,
                                   const std::map<std::wstring, intake::CDbValue>& params = {});

// The same for a stored query of the database, by name.
std::vector<std::string>
StoredQueryRows(intake::CDatabase& db, const std::wstring& name,
                const std::map<std::wstring, intake::CDbValue>& params = {});

// The column names a SELECT yields, in order.
std::vector<std::string> ColumnNames(intake::CDatabase& db, const std::wstring& sql);

// The columns of a table as "name|declared type", in order.
std::vector<std::string> TableColumns(intake::CDatabase& db, const std::wstring& table);
