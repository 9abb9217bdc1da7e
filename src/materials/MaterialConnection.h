#pragma once

#include "intake/Database.h"

#include <memory>
#include <string>

// The connection a shared material record set works on for the materials database at `path`:
// the one another material set already holds open on that same path, else a new one, not yet
// open, that later sets on the path will share. The engine keeps one transaction per
// connection, so sharing is what lets a transaction begun through the property set cover the
// writes of the common set as well. Raises std::bad_alloc when no connection can be made.
std::shared_ptr<intake::CDatabase> MaterialsConnection(const std::wstring& path);
