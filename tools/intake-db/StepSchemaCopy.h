#pragma once

#include <string>
#include <string_view>

namespace intake {

// The SQL that creates the function `<templateSchema>.make_step_schema(step_id integer)`. A call
// makes the schema "step_<step_id>" as a copy of the template schema as it is at that moment:
// its collation (which the copy's columns use, so the copy does not depend on the template),
// every table with its columns, defaults, identities, keys and indexes under the template's
// names, and its rows (with their "_rowid_" values), each identity moved past the copied ids, and
// the triggers that tell its commits (CommitNotices.h), with a function of its own. It
// answers the new schema's name. Being one statement it commits or rolls back with the caller's
// transaction, together with the step's other rows. An existing schema of that name, or a step id
// below 1, is refused with an error and nothing is made.
std::string StepSchemaFunction(std::string_view templateSchema);

} // namespace intake
