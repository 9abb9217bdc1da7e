/*
 * Counts each release and destroys the material service, which also releases the shared record
 * sets.
 */
#include "materials/MaterialServices.h"

#include "intake/MaterialSet.h"

namespace {
int g_releaseCount = 0;
}

void ReleaseMaterialServices() {
    ++g_releaseCount;
    // Instance makes a service if there is none, so the shared sets are released even then.
    if (CMaterialSet* service = CMaterialSet::Instance()) {
        service->Destroy();
    }
}

int MaterialServicesReleaseCount() {
    return g_releaseCount;
}
