#pragma once

#include <cstdint>
#include <string>

// The database file of a step: "STEP_" + identifier + ".WC" in the session's project directory.
std::wstring StepDatabasePath(int32_t stepID);

// Opens the step database file at `path` with the connect string of the path and the database
// password, and registers the open connection for `stepID` with the host, which owns it from
// then on. Failures are shown; false then, and nothing is registered.
bool OpenAndRegisterStepDatabase(int32_t stepID, const std::wstring& path);
