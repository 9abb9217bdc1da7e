#pragma once

struct sqlite3;

namespace intake {

class CDatabase;

// The file engine's own handle of a connection, for code that measures the record layer against
// the plain engine and for tests of the engine's settings; null on a server connection or while
// closed. The component itself goes through CDatabase and CStatement.
sqlite3* SqliteHandle(const CDatabase& db);

} // namespace intake
