#include "intake/HostSession.h"

#include "intake/IntakeContext.h"
#include "intake/ui/Backend.h"
#include "intake/ui/MessageBox.h"

namespace {

// The process-wide defaults for callers that build no context (documented in the header); the
// component reads the session only through the context it is handed.
HostApp* g_hostApp = nullptr;
CSessionHubMngr* g_sessionManager = nullptr;

} // namespace

// The three arrays are parallel: an index from Find is used on Connections and Paths as well, so
// they must grow together.
void CStepRegistry::Append(int32_t stepID, intake::CDatabase* connection,
                           const std::wstring& path) {
    StepIDs.push_back(stepID);
    Connections.push_back(connection);
    Paths.push_back(path);
}

// Gives the position, not the identifier. The first match wins: with StepIDs 7, 9, 7 a search for
// 7 gives 0, and a search for 4 gives -1.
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
    BeginWaitCursor(nullptr);
}

void HostApp::BeginWaitCursor(intake::ui::IBackend* backend) {
    if (m_waitCount++ == 0) {
        m_cursorBackend = backend;
        OnBusyCursor(true);
    }
}

void HostApp::EndWaitCursor() {
    // An end without a begin is ignored. A count below zero would keep the next begin from showing
    // the cursor.
    if (m_waitCount > 0 && --m_waitCount == 0) {
        OnBusyCursor(false);
    }
}

void HostApp::OnBusyCursor(bool busy) {
    if (m_cursorBackend != nullptr) {
        m_cursorBackend->ShowBusyCursor(busy);
    } else {
        intake::ui::ShowBusyCursor(busy);
    }
}

HostApp* HostApp::Get() {
    return g_hostApp;
}

// Returns the former host so that the caller can put it back; nothing is deleted here.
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

intake::CDatabase* SessionProjectDB(const intake::CIntakeContext& ctx) {
    if (ctx.MainHostMode()) {
        HostApp* app = ctx.Host();
        return app ? app->ProjectDB : nullptr;
    }
    CSessionHubMngr* manager = ctx.SessionManager();
    return manager ? manager->GetProjectDB() : nullptr;
}

intake::CDatabase* SessionStepDB(const intake::CIntakeContext& ctx, int32_t stepID) {
    if (ctx.MainHostMode()) {
        HostApp* app = ctx.Host();
        if (app == nullptr) {
            return nullptr;
        }
        const int at = app->StepRegistry.FindOrOpen(stepID);
        return at < 0 ? nullptr : app->StepRegistry.Connections[static_cast<size_t>(at)];
    }
    CSessionHubMngr* manager = ctx.SessionManager();
    return manager ? manager->GetStepDB(stepID) : nullptr;
}

std::wstring SessionStepDBFile(const intake::CIntakeContext& ctx, int32_t stepID) {
    if (ctx.MainHostMode()) {
        HostApp* app = ctx.Host();
        if (app == nullptr) {
            return {};
        }
        const int at = app->StepRegistry.FindOrOpen(stepID);
        return at < 0 ? std::wstring() : app->StepRegistry.Paths[static_cast<size_t>(at)];
    }
    CSessionHubMngr* manager = ctx.SessionManager();
    return manager ? manager->GetStepDBPath(stepID) : std::wstring();
}

namespace {

// A text value from the host in main-host mode, else from the session manager.
template <typename FromHost, typename FromManager>
std::wstring SessionText(const intake::CIntakeContext& ctx, FromHost fromHost,
                         FromManager fromManager) {
    if (ctx.MainHostMode()) {
        HostApp* app = ctx.Host();
        return app ? fromHost(*app) : std::wstring();
    }
    CSessionHubMngr* manager = ctx.SessionManager();
    return manager ? fromManager(*manager) : std::wstring();
}

} // namespace

std::wstring SessionEquipDBFile(const intake::CIntakeContext& ctx) {
    return SessionText(
        ctx, [](HostApp& a) { return a.EquipDBFile; },
        [](CSessionHubMngr& m) { return m.GetEquipDBPath(); });
}

std::wstring SessionMaterialsDBFile(const intake::CIntakeContext& ctx) {
    return SessionText(
        ctx, [](HostApp& a) { return a.MaterialsDBFile; },
        [](CSessionHubMngr& m) { return m.GetMaterialsDBPath(); });
}

std::wstring SessionProjectDirectory(const intake::CIntakeContext& ctx) {
    return SessionText(
        ctx, [](HostApp& a) { return a.ProjectDirectory; },
        [](CSessionHubMngr& m) { return m.GetProjectDirectory(); });
}

void SessionNoteStepChanged(const intake::CIntakeContext& ctx) {
    if (ctx.MainHostMode() && ctx.Host() != nullptr) {
        ctx.Host()->StepDataChanged = 1;
    }
}

void SessionNoteCellTypesChanged(const intake::CIntakeContext& ctx) {
    if (ctx.MainHostMode() && ctx.Host() != nullptr) {
        ctx.Host()->CellTypesChanged = 1;
    }
}

void SendHostMessage(const intake::CIntakeContext& ctx, HostMessage message, intptr_t wParam) {
    HostApp* app = ctx.Host();
    if (app != nullptr && app->MainWindow != nullptr) {
        app->MainWindow->SendMessage(message, wParam);
    }
}

CHostWaitCursor::CHostWaitCursor(const intake::CIntakeContext& ctx) : m_app(ctx.Host()) {
    if (m_app != nullptr) {
        m_app->BeginWaitCursor(ctx.Backend());
    }
}

CHostWaitCursor::~CHostWaitCursor() {
    if (m_app != nullptr) {
        m_app->EndWaitCursor();
    }
}
