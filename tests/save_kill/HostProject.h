#pragma once

#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/IntakeContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A project opened the way the host opens one, on either engine: the project database, the
// databases of its steps registered, main-host mode installed from Install to the object's end.
// What is where (the host's values, the steps' addresses) is the engine's own to fill in.
class CHostProject {
public:
    ~CHostProject();
    CHostProject(const CHostProject&) = delete;
    CHostProject& operator=(const CHostProject&) = delete;

    intake::CDatabase& ProjectDB() { return m_project; }
    const intake::CIntakeContext& Context() const { return m_ctx; }

protected:
    CHostProject() = default;

    // The steps the project lists, in order.
    std::vector<int32_t> StepIDs(const std::string& sql);
    // Opens a step's database at `address` and registers it, as the host does.
    void RegisterStep(int32_t id, const std::wstring& address, const std::wstring& password);
    // Makes this the process's host and session manager.
    void Install();

private:
    class CManager : public CSessionHubMngr {
    public:
        int GetCalledFromVantrel() override { return 1; }
    };

protected:
    // In the order the host keeps them: the steps' connections outlive the host's registry.
    intake::CDatabase m_project;
    std::vector<std::unique_ptr<intake::CDatabase>> m_steps;
    HostApp m_host;

private:
    CManager m_manager;
    intake::CIntakeContext m_ctx{&m_host, &m_manager};
    bool m_installed = false;
    HostApp* m_previousHost = nullptr;
    CSessionHubMngr* m_previousManager = nullptr;
};
