#pragma once

#include "intake/Export.h"

class HostApp;
class CSessionHubMngr;

namespace intake {

// What one use of the component works in: the host application and the session manager it
// reads the session from. Every editor, page, record set and helper that needs them is handed
// the context; nothing in the component reaches them any other way. Not copied: the objects
// that share one (the copies of a CIntakeExport) hold it through a shared pointer.
class INTAKE_EXPORT CIntakeContext {
public:
    // Neither a host nor a session manager: every session request yields none.
    CIntakeContext() = default;
    // The host's objects; the host keeps ownership and keeps them alive as long as the context.
    CIntakeContext(HostApp* host, CSessionHubMngr* sessionManager);
    // The host and session manager installed as the process-wide defaults (HostApp::Install,
    // CSessionHubMngr::Install), taken once now: for callers that build no context themselves.
    static CIntakeContext FromInstalled();

    CIntakeContext(const CIntakeContext&) = delete;
    CIntakeContext& operator=(const CIntakeContext&) = delete;

    HostApp* Host() const { return m_host; }
    CSessionHubMngr* SessionManager() const { return m_sessionManager; }
    // The session manager says the host application provides the session.
    bool MainHostMode() const;

private:
    HostApp* m_host = nullptr;
    CSessionHubMngr* m_sessionManager = nullptr;
};

} // namespace intake
