#include "step/StepStorage.h"

#include "forms/ShowFailure.h"
#include "forms/StepDatabaseRegistry.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/ui/MessageBox.h"
#include "records/IntakeRecordset.h"
#include "records/SaveQueries.h"
#include "step/StepFiles.h"
#include "step/StepSchemas.h"

#include <new>

bool INewStepDatabase::CommittedAfterAll(intake::CDatabase& project) {
    if (!StillOurs()) {
        return false;
    }
    try {
        if (QueryRow(project, L"SELECT 1 FROM \"ProjectStep\" WHERE \"StepID\" = :id",
                     {{L"id", int64_t{m_stepID}}})) {
            Keep();
            return true;
        }
    } catch (const intake::CDbError&) {
        Keep();
    }
    return false;
}

std::unique_ptr<CStepStorage> StepStorageAt(const std::wstring& projectAddress,
                                            intake::CDatabase* projectConnection) {
    if (intake::CConnectString::IsServer(projectAddress)) {
        return std::make_unique<CStepSchemas>(projectAddress, projectConnection);
    }
    return std::make_unique<CStepFiles>(projectAddress);
}

std::unique_ptr<CStepStorage> StepStorageOf(const intake::CIntakeContext& ctx) {
    return StepStorageAt(SessionProjectDirectory(ctx), SessionProjectDB(ctx));
}

namespace intake {

std::unique_ptr<IStepStorage> StepStorageFor(const std::wstring& projectAddress,
                                             CDatabase* projectConnection) {
    return StepStorageAt(projectAddress, projectConnection);
}

} // namespace intake

bool OpenAndRegisterStep(const intake::CIntakeContext& ctx, int32_t stepID) {
    const std::unique_ptr<CStepStorage> storage = StepStorageOf(ctx);
    std::shared_ptr<intake::CDatabase> connection;
    try {
        connection = storage->OpenStep(stepID);
    } catch (const std::bad_alloc&) {
        intake::ui::ShowMessage(ctx, kNotEnoughMemoryText);
        return false;
    } catch (const intake::CDbError& error) {
        ShowDatabaseError(ctx, error);
        return false;
    }
    // The registry holds the connection; the host application owns it with its registry.
    // Without a host application nothing is registered and the connection closes here.
    RegisterOpenStepDatabase(ctx, connection.get(), stepID, storage->StepAddress(stepID));
    if (HostApp* app = ctx.Host()) {
        app->OwnedStepDatabases.push_back(std::move(connection));
    }
    return true;
}

CSavingStepDatabase::CSavingStepDatabase(const intake::CIntakeContext& ctx, int32_t stepID,
                                         intake::CDatabase* connection, const std::wstring& address)
    : m_connection(connection), m_ctx(ctx) {
    HostApp* app = m_ctx.Host();
    if (app == nullptr) {
        return;
    }
    CStepRegistry& registry = app->StepRegistry;
    const int at = registry.Find(stepID);
    if (at >= 0) {
        m_hosts = registry.Connections[static_cast<size_t>(at)];
        registry.Connections[static_cast<size_t>(at)] = connection;
    } else {
        registry.Append(stepID, connection, address);
    }
}

CSavingStepDatabase::~CSavingStepDatabase() {
    HostApp* app = m_ctx.Host();
    if (app == nullptr) {
        return;
    }
    if (m_hosts == nullptr) {
        UnregisterStepDatabase(m_ctx, m_connection);
        return;
    }
    for (intake::CDatabase*& listed : app->StepRegistry.Connections) {
        if (listed == m_connection) {
            listed = m_hosts;
        }
    }
}
