#pragma once

#include "ServerSchema.h"

#include <string>
#include <string_view>

namespace intake {

// What makes a server schema tell its commits: the function "<schema>".notify_commit() and, on
// each of its tables, a statement trigger "notify_commit" after INSERT, UPDATE, DELETE or
// TRUNCATE that calls it. The function notifies the channel kCommitChannel with the schema's
// name, which the server delivers to the listeners when the transaction commits (once per
// schema and transaction), and never when it rolls back. Every writer is heard so, whichever
// program it is.
std::string CommitNotices(const CServerSchema& schema);

// The body of notify_commit, for the copies make_step_schema makes of it.
std::string CommitNoticeBody();

} // namespace intake
