#include "step/StepDatabaseFile.h"

#include "forms/StepDatabaseRegistry.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "platform/os/Files.h"
#include "platform/ui/MessageBox.h"
#include "records/IntakeRecordset.h"

#include <memory>
#include <new>

std::wstring StepDatabasePath(int32_t stepID) {
    return intake::JoinPath(SessionProjectDirectory(), L"STEP_" + std::to_wstring(stepID) + L".WC");
}

bool OpenAndRegisterStepDatabase(int32_t stepID, const std::wstring& path) {
    std::shared_ptr<intake::CDatabase> connection;
    try {
        connection = std::make_shared<intake::CDatabase>();
    } catch (const std::bad_alloc&) {
        intake::ui::ShowMessage(kNotEnoughMemoryText);
        return false;
    }
    try {
        connection->Open(intake::CConnectString::Make(path, intake::DatabasePassword()));
    } catch (const intake::CDbError& error) {
        ShowDatabaseError(error);
        return false;
    }
    // The registry holds the connection; the host application owns it with its registry.
    // Without a host application nothing is registered and the connection closes here.
    RegisterOpenStepDatabase(connection.get(), stepID, path);
    if (HostApp* app = HostApp::Get()) {
        app->OwnedStepDatabases.push_back(std::move(connection));
    }
    return true;
}
