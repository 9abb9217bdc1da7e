#pragma once

#include "intake/Database.h"
#include "intake/HostSession.h"

#include <memory>
#include <string>
#include <vector>

// The open project of the host: the connections it owns and the host values it fills in for the
// component, in main-host mode.

namespace intake::host {

// The host application object: its busy cursor is the form backend's.
class CHostApplication : public HostApp {
protected:
    void OnBusyCursor(bool busy) override;
};

// The session manager of main-host mode: paths and connections come from the host application.
class CMainHostManager : public CSessionHubMngr {
public:
    int GetCalledFromVantrel() override { return 1; }
};

// The files of a project folder.
struct CProjectFiles {
    std::wstring Folder;
    std::wstring Project;
    std::wstring Materials;
    std::wstring Equipment;
    std::wstring StepTemplate;
    // STEP_<id>.WC in the folder.
    std::wstring StepFile(int32_t stepID) const;
    static CProjectFiles In(const std::wstring& folder);
};

// What the host needs besides the project folder.
struct CSessionOptions {
    intake::CSecretText Password; // of protected database files
    std::wstring HelpFolder;      // the host's help pages
    std::wstring WorkFolder;      // ends with a slash
    double AtmosphericPressure = 101325.0;
};

class CProjectSession {
public:
    // Opens the project database of `folder` and the database of every step of the project,
    // registers the steps and fills the values of `host`. A project database that cannot be
    // opened raises CDbError; a step whose file cannot be opened is left out and named in
    // Warnings().
    CProjectSession(HostApp& host, const std::wstring& folder, const CSessionOptions& options);
    // Empties the host's values and the step registry, then closes every step connection (also
    // those the component opened) and the project's.
    ~CProjectSession();
    CProjectSession(const CProjectSession&) = delete;
    CProjectSession& operator=(const CProjectSession&) = delete;

    const CProjectFiles& Files() const { return m_files; }
    intake::CDatabase& ProjectDB() { return m_project; }
    int32_t ProjectID() const { return m_projectID; }
    const std::wstring& ProjectName() const { return m_projectName; }
    const std::vector<std::wstring>& Warnings() const { return m_warnings; }

    // The registered connection of a step's database, or null.
    intake::CDatabase* StepDB(int32_t stepID) const;

    // Opens and registers the database of every step of the project that has a file but no
    // entry in the step registry, such as a step the component created without registering it;
    // the session owns these connections. The ones the component opened and registered itself
    // are in the host's OwnedStepDatabases. Answers how many were opened.
    int RegisterUnregisteredSteps();

private:
    void Warn(const std::wstring& text);

    HostApp& m_host;
    CProjectFiles m_files;
    intake::CDatabase m_project;
    std::vector<std::unique_ptr<intake::CDatabase>> m_steps;
    int32_t m_projectID = -1;
    std::wstring m_projectName;
    intake::CSecretText m_password;
    std::vector<std::wstring> m_warnings;
};

} // namespace intake::host

namespace intake::host {

// Creates the sample project in `folder` unless the folder holds a project database already;
// answers whether it created one. Raises CDbError when it cannot.
bool EnsureSampleProject(const std::wstring& folder, const std::wstring& password);

} // namespace intake::host
