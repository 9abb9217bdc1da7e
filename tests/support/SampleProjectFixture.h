#pragma once

#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/IntakeContext.h"
#include "support/Engine.h"
#include "support/ServerDatabase.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

// A sample project opened the way the host application opens one: the project database and
// every step database of the project are open and registered, the host's values are filled in,
// and the session runs in main-host mode. Installed for its lifetime.
//
// On files the project is a temporary folder. On the server it is a database of its own on the
// test server (dropped at the end), its host's values the addresses of its schemas: ProjectDB
// on <uri>?schema=project, EquipDBFile, MaterialsDBFile and StepTemplateFile on the schemas
// equipment, materials and step_template, each step a view of ProjectDB on step_<id> (as a host
// keeps them: one connection per host), ProjectDirectory the URI
// itself; the work and help folders stay the temporary folder. Without a test server the
// server form cannot be made: a test asks Available first and skips with
// CServerDatabase::kSkipReason (SampleProjectTest does).
class CSampleProject {
public:
    CSampleProject() : CSampleProject(CEngine::File) {}
    explicit CSampleProject(CEngine engine);
    // The same project, its host and session manager not installed as the process's defaults:
    // for a test that hands the project's context to the component on a thread of its own.
    struct CNotInstalled {};
    explicit CSampleProject(CNotInstalled) : CSampleProject(CEngine::File, CNotInstalled{}) {}
    CSampleProject(CEngine engine, CNotInstalled);
    // The project `first` made, opened by another host: connections of its own to the same
    // databases, its own host values and session, not installed; `first` must outlive it.
    CSampleProject(CSampleProject& first, CNotInstalled);
    ~CSampleProject();
    CSampleProject(const CSampleProject&) = delete;
    CSampleProject& operator=(const CSampleProject&) = delete;

    // Whether a project can be made on `engine` (the server needs INTAKE_TEST_PG_URI).
    static bool Available(CEngine engine);

    HostApp& Host() { return m_host; }
    // The session of this project, as the component is handed it.
    const intake::CIntakeContext& Context() const { return m_ctx; }
    intake::CDatabase& ProjectDB() { return m_project; }
    bool OnServer() const { return m_project.OnServer(); }
    // The open connection of a step's database, or null.
    intake::CDatabase* StepDB(int32_t stepID);
    const std::string& Folder() const { return m_dir.Path(); }
    std::wstring WFile(const std::string& name) const { return m_dir.WFile(name); }
    // The address of the project's database (ProjectDirectory): its folder, or its server URI.
    const std::wstring& Address() const { return m_host.ProjectDirectory; }
    // Where a step's database is: STEP_<id>.WC in the folder, or the schema step_<id>.
    std::wstring StepAddress(int32_t stepID) const;

    // Opens and registers a step database, as the host does for a new step (on the server a
    // view of ProjectDB).
    intake::CDatabase& RegisterStep(int32_t stepID, const std::wstring& path);
    // Opens another connection to the project database, as a second host would.
    void OpenProjectAgain(intake::CDatabase& other) const;

    // Plain SQL reads for checking what was written. Identifiers quoted ("Step", "StepID"): both
    // engines read the same text.
    intake::CDbValue Value(intake::CDatabase& db, const std::wstring& sql);
    std::vector<std::vector<intake::CDbValue>> Rows(intake::CDatabase& db, const std::wstring& sql);

private:
    class CManager : public CSessionHubMngr {
    public:
        int GetCalledFromVantrel() override { return 1; }
    };

    CTempDir m_dir;
    std::unique_ptr<CServerDatabase> m_server; // declared before the connections: dropped last
    intake::CDatabase m_project;
    std::vector<std::unique_ptr<intake::CDatabase>> m_steps;
    HostApp m_host;
    CManager m_manager;
    intake::CIntakeContext m_ctx{&m_host, &m_manager};
    bool m_installed = false;
    HostApp* m_previousHost = nullptr;
    CSessionHubMngr* m_previousManager = nullptr;
};

// A test on a sample project of either engine (the parameter), skipped on the server without a
// test server. The project is made in SetUp.
class SampleProjectTest : public ::testing::TestWithParam<CEngine> {
protected:
    void SetUp() override;
    void TearDown() override { project.reset(); }
    bool OnServer() const { return GetParam() == CEngine::Server; }
    CSampleProject& Project() { return *project; }

    std::unique_ptr<CSampleProject> project;
};
