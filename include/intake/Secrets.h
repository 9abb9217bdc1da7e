#pragma once

#include "intake/Export.h"

#include <string>

// Keeping a secret (the database password) out of places it could be read from later.

namespace intake {

// Overwrites the text's characters with zeros, in a way the compiler does not drop, and empties
// it. Copies made before stay as they are: wipe each buffer that held the secret.
INTAKE_EXPORT void WipeSecret(std::string& text);
INTAKE_EXPORT void WipeSecret(std::wstring& text);

// The process holds a secret from now on: no core file is written and no other process of the
// user may read its memory (core size limit 0, not dumpable). Lasts for the process's life.
INTAKE_EXPORT void KeepOutOfCoreDumps();

} // namespace intake
