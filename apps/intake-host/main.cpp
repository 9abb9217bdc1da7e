// A minimal host: loads the component, calls its placeholder operation and says what happened.

#include "intake/HostSession.h"
#include "intake/IntakeExport.h"

#include <cstdio>

int main() {
    HostApp host;
    HostApp::Install(&host);
    int32_t out = -1;
    int32_t result = 0;
    {
        CIntakeExport entry;
        result = entry.AddOperation(0, 0, 0, &out);
    }
    std::printf("Intake loaded; AddOperation answered %d and left its out-argument at %d.\n",
                result, out);
    HostApp::Install(nullptr);
    return result == 1 ? 0 : 1;
}
