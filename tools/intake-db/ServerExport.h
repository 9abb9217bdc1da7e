#pragma once

#include "intake/Secrets.h"

#include <string>

namespace intake {

// Writes the project of the server database `uri` into `folder` as a file project the host
// opens: Project.db, Materials.db, Equipment.db, StepTemplate.WC and STEP_<id>.WC of every step,
// encrypted with `password` unless it is empty. Each file is made from its database's SQLite
// script (so its stored queries are the script's own), then holds the server's rows with their
// ids, in the order of their row keys, and each counter of ids where the server's stands. The
// server is read in one snapshot. The files are made in a new folder of the owner's alone beside
// `folder` and renamed to it at the end, so a failure leaves nothing behind. A `folder` that
// exists and is not an empty folder, a server database without a project, a step without its
// schema, a step schema of no step and a stored query the script lacks are refused with a
// CDbError that names them.
void ExportProject(const std::wstring& uri, const std::wstring& folder,
                   const CSecretText& password);

} // namespace intake
