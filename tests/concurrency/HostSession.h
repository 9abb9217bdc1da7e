#pragma once

#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/StepStorage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One host's session on a project, as a host process of its own keeps it: its own connection
// to the project's database, the steps' databases opened when the component first asks for
// them (another host's new step included; on a server views of the project's connection), the
// host's values filled in for main-host mode, a scripted user and the entry object with its
// context. `address` is the project folder or the server database's URI.
//
// The material service and the unit conversion read the host the process installed, so the
// session installs its host, session manager and scripted user as the process's: one session
// per process, for its lifetime.
class CHostSession {
public:
    explicit CHostSession(const std::wstring& address);
    ~CHostSession();
    CHostSession(const CHostSession&) = delete;
    CHostSession& operator=(const CHostSession&) = delete;

    CIntakeExport& Entry() { return m_entry; }
    const intake::CIntakeContext& Context() const { return *m_context; }
    intake::ui::CScriptedUi& User() { return *m_user; }
    // A new scripted user in place of the last one, for the next save.
    intake::ui::CScriptedUi& NewUser();
    intake::CDatabase& Project() { return m_project; }
    const std::wstring& Address() const { return m_address; }
    // The project's folder with its separator (the host's ProjectDirectory on files), or the URI.
    std::wstring CommentFolder() const;

private:
    class CManager : public CSessionHubMngr {
    public:
        int GetCalledFromVantrel() override { return 1; }
    };

    void OpenStep(int32_t stepID);

    std::wstring m_address;
    bool m_onServer;
    std::unique_ptr<intake::IStepStorage> m_storage;
    intake::CDatabase m_project;
    std::vector<std::unique_ptr<intake::CDatabase>> m_steps;
    HostApp m_host;
    CManager m_manager;
    std::optional<intake::ui::CScriptedUi> m_user; // installed: the material service's
                                                   // messages reach it
    std::shared_ptr<intake::CIntakeContext> m_context;
    CIntakeExport m_entry;
    HostApp* m_previousHost = nullptr;
    CSessionHubMngr* m_previousManager = nullptr;
};
