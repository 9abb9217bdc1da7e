#pragma once

// Ends the material service and releases the shared material record sets, so that they are
// rebuilt from the databases on their next use.
void ReleaseMaterialServices();

// How many times the services were released in this process (for diagnostics and tests).
int MaterialServicesReleaseCount();
