#pragma once

#include "intake/Secrets.h"

#include <string>

namespace intake {

// Copies the file project in `folder` (Project.db, Materials.db, Equipment.db, StepTemplate.WC
// when there is one, and STEP_<id>.WC of every step of the project, opened with `password` as
// the host opens them) into the server database `uri`, in one transaction: the four schemas
// from their server form, a schema per step made from the template, then every row of every
// table with its id and row key (so the order of the rows stays), each identity moved past the
// ids the file used. A database that is not empty, a step without its file, a step file of no
// step, a table or column the project's databases do not have, and a stored query that is not
// the component's own are refused before the commit with a CDbError that names them, and the
// server database is left as it was; so is any other failure.
void ImportProject(const std::wstring& folder, const CSecretText& password,
                   const std::wstring& uri);

// A new project on the server database `uri`, which must be empty: the blank project the host
// makes in a folder (`demo` false) or the sample with its process "Ethyl Acetate" (true), made
// as files in a private temporary folder and imported.
void CreateServerProject(const std::wstring& uri, bool demo);

} // namespace intake
