#include "forms/StepDatabaseRegistry.h"

#include "intake/HostSession.h"

void RegisterOpenStepDatabase(intake::CDatabase* connection, int32_t stepID,
                              const std::wstring& path) {
    if (HostApp* app = HostApp::Get()) {
        app->StepRegistry.Append(stepID, connection, path);
    }
}
