#pragma once

#include "intake/Database.h"

#include <memory>
#include <string>

// The connection a shared material record set works on for the materials database at `path`:
// the component's kept connection to that file (see ConnectionCache.h), opened now when there
// is none, the same one inside a transaction. The engine keeps one transaction per connection,
// so sharing is what lets a transaction begun through the property set cover the writes of the
// common set as well. Raises intake::CDbError when the file cannot be opened, std::bad_alloc
// when no connection can be made.
std::shared_ptr<intake::CDatabase> MaterialsConnection(const std::wstring& path);
