#pragma once

#include "intake/Database.h"

#include <cstdint>
#include <string>

namespace intake {

// Copies the rows a SELECT on `from` gives into a table of `to`, in the order the SELECT gives
// them, every value as `from`'s engine read it. `insertHead` is the insert up to its VALUES
// ("INSERT INTO t (a, b)", with "OVERRIDING SYSTEM VALUE" where the server must keep given
// ids) naming as many columns as the SELECT gives. Rows go many to a prepared statement, so a
// large table costs few round trips to a server. Answers the number of rows copied; a failure of
// either engine raises CDbError.
int64_t CopyRows(CDatabase& from, const std::string& select, CDatabase& to,
                 const std::string& insertHead);

} // namespace intake
