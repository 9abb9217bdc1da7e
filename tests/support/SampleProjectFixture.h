#pragma once

#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

// A sample project in a temporary folder, opened the way the host application opens one: the
// project database and every step database of the project are open and registered, the host's
// values are filled in, and the session runs in main-host mode. Installed for its lifetime.
class CSampleProject {
public:
    CSampleProject();
    // The same project, its host and session manager not installed as the process's defaults:
    // for a test that hands the project's context to the component on a thread of its own.
    struct CNotInstalled {};
    explicit CSampleProject(CNotInstalled);
    ~CSampleProject();
    CSampleProject(const CSampleProject&) = delete;
    CSampleProject& operator=(const CSampleProject&) = delete;

    HostApp& Host() { return m_host; }
    // The session of this project, as the component is handed it.
    const intake::CIntakeContext& Context() const { return m_ctx; }
    intake::CDatabase& ProjectDB() { return m_project; }
    // The open connection of a step's database, or null.
    intake::CDatabase* StepDB(int32_t stepID);
    const std::string& Folder() const { return m_dir.Path(); }
    std::wstring WFile(const std::string& name) const { return m_dir.WFile(name); }

    // Opens and registers a step database file, as the host does for a new step.
    intake::CDatabase& RegisterStep(int32_t stepID, const std::wstring& path);

    // Plain SQL reads for checking what was written.
    intake::CDbValue Value(intake::CDatabase& db, const std::wstring& sql);
    std::vector<std::vector<intake::CDbValue>> Rows(intake::CDatabase& db, const std::wstring& sql);

private:
    class CManager : public CSessionHubMngr {
    public:
        int GetCalledFromVantrel() override { return 1; }
    };

    CTempDir m_dir;
    intake::CDatabase m_project;
    std::vector<std::unique_ptr<intake::CDatabase>> m_steps;
    HostApp m_host;
    CManager m_manager;
    intake::CIntakeContext m_ctx{&m_host, &m_manager};
    bool m_installed = false;
    HostApp* m_previousHost = nullptr;
    CSessionHubMngr* m_previousManager = nullptr;
};
