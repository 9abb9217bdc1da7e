#include "materials/MaterialServices.h"

#include "intake/MaterialSet.h"

#include <atomic>

namespace {
// A count for diagnostics; entry objects may end on more than one thread.
std::atomic<int> g_releaseCount{0};
} // namespace

void ReleaseMaterialServices() {
    ++g_releaseCount;
    // Instance makes a service if there is none, so the shared sets are released even then.
    if (CMaterialSet* service = CMaterialSet::Instance()) {
        service->Destroy();
    }
}

int MaterialServicesReleaseCount() {
    return g_releaseCount.load();
}
