#include "materials/MaterialConnection.h"

#include "records/ConnectionCache.h"

std::shared_ptr<intake::CDatabase> MaterialsConnection(const std::wstring& path) {
    // Kept for the project's session like the other files opened by path, and the same one
    // inside a unit of work: the common and property sets write in one transaction.
    return CachedConnection(path, true);
}
