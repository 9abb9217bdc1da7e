#include "materials/MaterialServices.h"

namespace {
int g_releaseCount = 0;
}

void ReleaseMaterialServices() { ++g_releaseCount; }

int MaterialServicesReleaseCount() { return g_releaseCount; }
