#pragma once

#include <string_view>

namespace intake {

// The stable code of CDbError for a server's SQLSTATE: the file engine's number for the same
// kind of failure (5 busy for serialization failures, deadlocks and locks not granted, 19 for
// constraints, 13 for a full disk, ...), so that callers tell failures apart the same way on
// both engines; 1 for any other error.
int PgErrorCode(std::string_view sqlstate);

} // namespace intake
