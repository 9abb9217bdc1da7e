#pragma once

#include "intake/Export.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class HostApp;
class CSessionHubMngr;
class CConnectionCache;

namespace intake::ui {
class IBackend;
class IMessageHandler;
struct CResourceSource;
} // namespace intake::ui

namespace intake {

// What one use of the component works in: the host application and the session manager it
// reads the session from, the form backend its forms run on, the handler its messages go to,
// the resource source its forms are built from and the help viewer; it owns the connections
// the component keeps to the files it opens by path. Every editor, page, record set and helper
// that needs them is handed the context; nothing in the component reaches them any other way.
// Not copied: the objects that share one (the copies of a CIntakeExport) hold it through a
// shared pointer. One context serves one thread at a time.
class INTAKE_EXPORT CIntakeContext {
public:
    // Neither a host nor a session manager: every session request yields none.
    CIntakeContext();
    // The host's objects; the host keeps ownership and keeps them alive as long as the context.
    CIntakeContext(HostApp* host, CSessionHubMngr* sessionManager);
    ~CIntakeContext();
    // The host and session manager installed as the process-wide defaults (HostApp::Install,
    // CSessionHubMngr::Install), taken once now: for callers that build no context themselves.
    static CIntakeContext FromInstalled();

    CIntakeContext(const CIntakeContext&) = delete;
    CIntakeContext& operator=(const CIntakeContext&) = delete;

    HostApp* Host() const { return m_host; }
    CSessionHubMngr* SessionManager() const { return m_sessionManager; }
    // The session manager says the host application provides the session.
    bool MainHostMode() const;

    // The backend and message handler of this context (the caller keeps ownership). Without
    // one, the process-wide ones (ui::SetBackend, ui::SetMessageHandler) at the time of use.
    void UseBackend(ui::IBackend* backend) { m_backend = backend; }
    void UseMessageHandler(ui::IMessageHandler* handler) { m_messages = handler; }
    ui::IBackend* Backend() const;
    ui::IMessageHandler* MessageHandler() const;
    // The ones this context names itself; null where it names none.
    ui::IBackend* NamedBackend() const { return m_backend; }
    ui::IMessageHandler* NamedMessageHandler() const { return m_messages; }

    // The source the forms are built from now; null before a CIntakeExport made its own
    // current. Makes `source` current and answers the one it replaces: the forms of a sibling
    // library are current while its dialog runs, inside a call that holds the context const.
    const ui::CResourceSource* ResourceSource() const { return m_resources; }
    const ui::CResourceSource* SetResourceSource(const ui::CResourceSource* source) const;

    // The help viewer of this context; without one, the one installed with HelpPortal.
    using HelpViewer = std::function<void(const std::wstring& helpFile, int32_t topic)>;
    void UseHelpViewer(HelpViewer viewer) { m_helpViewer = std::move(viewer); }
    const HelpViewer& GetHelpViewer() const { return m_helpViewer; }

    // The connections kept to the files the component opened by path in this context (see
    // records/ConnectionCache.h); they close with the context, or when CIntakeExport ends.
    CConnectionCache& Connections() const { return *m_connections; }

private:
    HostApp* m_host = nullptr;
    CSessionHubMngr* m_sessionManager = nullptr;
    ui::IBackend* m_backend = nullptr;
    ui::IMessageHandler* m_messages = nullptr;
    mutable const ui::CResourceSource* m_resources = nullptr;
    HelpViewer m_helpViewer;
    std::unique_ptr<CConnectionCache> m_connections;
};

} // namespace intake
