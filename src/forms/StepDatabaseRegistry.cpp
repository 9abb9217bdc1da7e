#include "forms/StepDatabaseRegistry.h"

#include "intake/HostSession.h"

void RegisterOpenStepDatabase(const intake::CIntakeContext& ctx, intake::CDatabase* connection,
                              int32_t stepID, const std::wstring& path) {
    if (HostApp* app = ctx.Host()) {
        app->StepRegistry.Append(stepID, connection, path);
    }
}

void UnregisterStepDatabase(const intake::CIntakeContext& ctx,
                            const intake::CDatabase* connection) {
    HostApp* app = ctx.Host();
    if (app == nullptr) {
        return;
    }
    CStepRegistry& registry = app->StepRegistry;
    for (size_t i = 0; i < registry.Size(); ++i) {
        if (registry.Connections[i] == connection) {
            const auto at = static_cast<std::ptrdiff_t>(i);
            registry.StepIDs.erase(registry.StepIDs.begin() + at);
            registry.Connections.erase(registry.Connections.begin() + at);
            registry.Paths.erase(registry.Paths.begin() + at);
            return;
        }
    }
}
