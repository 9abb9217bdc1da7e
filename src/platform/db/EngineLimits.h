#pragma once

struct sqlite3;

namespace intake {

// The engine's own defences on a connection, set before anything of its file is read: limits
// well above what the component's files need (the widest table has 40 columns, the longest
// stored comment 64 000 characters, no query is compound, the largest statement binds 64
// values) but far below what lets a crafted file or query take the process's memory or stack;
// page checks on every cell read (cell_size_check); and no tokenizer may be registered from
// SQL. Raises CDbError when the connection refuses one of them.
void SetEngineLimits(sqlite3* db);

} // namespace intake
