#include "intake/HostSession.h"

#include "intake/ui/Backend.h"

namespace {

// The host's objects, installed by the host; the component never creates them.
HostApp* g_hostApp = nullptr;
CSessionHubMngr* g_sessionManager = nullptr;

bool MainHostMode() {
    CSessionHubMngr* manager = CSessionHubMngr::Instance();
    return manager != nullptr && manager->GetCalledFromVantrel() != 0;
}

} // namespace

void CStepRegistry::Append(int32_t stepID, intake::CDatabase* connection,
                           const std::wstring& path) {
    StepIDs.push_back(stepID);
    Connections.push_back(connection);
    Paths.push_back(path);
}

int CStepRegistry::Find(int32_t stepID) const {
    for (size_t i = 0; i < StepIDs.size(); ++i) {
        if (StepIDs[i] == stepID) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CStepRegistry::FindOrOpen(int32_t stepID) {
    const int at = Find(stepID);
    if (at >= 0 || !OpenOnDemand) {
        return at;
    }
    OpenOnDemand(stepID);
    return Find(stepID);
}

void HostApp::BeginWaitCursor() {
    if (m_waitCount++ == 0) {
        OnBusyCursor(true);
    }
}

void HostApp::EndWaitCursor() {
    if (m_waitCount > 0 && --m_waitCount == 0) {
        OnBusyCursor(false);
    }
}

void HostApp::OnBusyCursor(bool busy) {
    intake::ui::ShowBusyCursor(busy);
}

HostApp* HostApp::Get() {
    return g_hostApp;
}

HostApp* HostApp::Install(HostApp* app) {
    HostApp* previous = g_hostApp;
    g_hostApp = app;
    return previous;
}

CSessionHubMngr* CSessionHubMngr::Instance() {
    return g_sessionManager;
}

CSessionHubMngr* CSessionHubMngr::Install(CSessionHubMngr* manager) {
    CSessionHubMngr* previous = g_sessionManager;
    g_sessionManager = manager;
    return previous;
}

intake::CDatabase* SessionProjectDB() {
    if (MainHostMode()) {
        HostApp* app = HostApp::Get();
        return app ? app->ProjectDB : nullptr;
    }
    CSessionHubMngr* manager = CSessionHubMngr::Instance();
    return manager ? manager->GetProjectDB() : nullptr;
}

intake::CDatabase* SessionStepDB(int32_t stepID) {
    if (MainHostMode()) {
        HostApp* app = HostApp::Get();
        if (app == nullptr) {
            return nullptr;
        }
        const int at = app->StepRegistry.FindOrOpen(stepID);
        return at < 0 ? nullptr : app->StepRegistry.Connections[static_cast<size_t>(at)];
    }
    CSessionHubMngr* manager = CSessionHubMngr::Instance();
    return manager ? manager->GetStepDB(stepID) : nullptr;
}

std::wstring SessionStepDBFile(int32_t stepID) {
    if (MainHostMode()) {
        HostApp* app = HostApp::Get();
        if (app == nullptr) {
            return {};
        }
        const int at = app->StepRegistry.FindOrOpen(stepID);
        return at < 0 ? std::wstring() : app->StepRegistry.Paths[static_cast<size_t>(at)];
    }
    CSessionHubMngr* manager = CSessionHubMngr::Instance();
    return manager ? manager->GetStepDBPath(stepID) : std::wstring();
}

namespace {

// A text value from the host in main-host mode, else from the session manager.
template <typename FromHost, typename FromManager>
std::wstring SessionText(FromHost fromHost, FromManager fromManager) {
    if (MainHostMode()) {
        HostApp* app = HostApp::Get();
        return app ? fromHost(*app) : std::wstring();
    }
    CSessionHubMngr* manager = CSessionHubMngr::Instance();
    return manager ? fromManager(*manager) : std::wstring();
}

} // namespace

std::wstring SessionEquipDBFile() {
    return SessionText([](HostApp& a) { return a.EquipDBFile; },
                       [](CSessionHubMngr& m) { return m.GetEquipDBPath(); });
}

std::wstring SessionMaterialsDBFile() {
    return SessionText([](HostApp& a) { return a.MaterialsDBFile; },
                       [](CSessionHubMngr& m) { return m.GetMaterialsDBPath(); });
}

std::wstring SessionProjectDirectory() {
    return SessionText([](HostApp& a) { return a.ProjectDirectory; },
                       [](CSessionHubMngr& m) { return m.GetProjectDirectory(); });
}

void SessionNoteStepChanged() {
    if (MainHostMode() && HostApp::Get() != nullptr) {
        HostApp::Get()->StepDataChanged = 1;
    }
}

void SessionNoteCellTypesChanged() {
    if (MainHostMode() && HostApp::Get() != nullptr) {
        HostApp::Get()->CellTypesChanged = 1;
    }
}

void SendHostMessage(HostMessage message, intptr_t wParam) {
    HostApp* app = HostApp::Get();
    if (app != nullptr && app->MainWindow != nullptr) {
        app->MainWindow->SendMessage(message, wParam);
    }
}

CHostWaitCursor::CHostWaitCursor() : m_app(HostApp::Get()) {
    if (m_app != nullptr) {
        m_app->BeginWaitCursor();
    }
}

CHostWaitCursor::~CHostWaitCursor() {
    if (m_app != nullptr) {
        m_app->EndWaitCursor();
    }
}
