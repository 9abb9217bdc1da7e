#pragma once

#include "intake/CommitListener.h"
#include "intake/Database.h"
#include "intake/HostSession.h"

#include <map>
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

// The databases of a project: the files of a folder, or the schemas of a server database.
struct CProjectFiles {
    std::wstring Folder; // the folder, or the server address of the project's database
    std::wstring Project;
    std::wstring Materials;
    std::wstring Equipment;
    std::wstring StepTemplate;
    bool OnServer = false;
    // STEP_<id>.WC in the folder; on a server, the address of the schema step_<id>.
    std::wstring StepFile(int32_t stepID) const;
    // The files of `folder`, or the schemas of the server database a server address names (a
    // schema parameter it has aside). An address that holds a password raises CDbError.
    static CProjectFiles In(const std::wstring& folder);
};

// What the host needs besides the project folder.
struct CSessionOptions {
    intake::CSecretText Password; // of protected database files
    std::wstring HelpFolder;      // the host's help pages
    std::wstring WorkFolder;      // ends with a slash
    double AtmosphericPressure = 101325.0;
};

// What the host knows of a step's database.
enum class StepFileState {
    NotOpened,  // never asked for: the project opens without touching step files
    Open,       // opened and kept for the session
    Missing,    // the project has the step, its file is not there
    Unreadable, // the file is there and cannot be opened (StepError says why)
};

class CProjectSession {
public:
    // Opens the project database of `folder` (or of a server address) and fills the values of
    // `host`; on a server it also listens for the commits of other hosts. Step databases
    // are opened when they are first asked for (StepDB, or the component through the host's
    // step registry) and then kept; on a server they are schema views of the project's
    // connection, the session's one connection. A project database that cannot be opened
    // raises CDbError.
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
    const intake::CSecretText& Password() const { return m_password; }

    // The open database of a step, opened now when it was not yet; null when it cannot be.
    intake::CDatabase* StepDB(int32_t stepID);
    // The database of a step when it is open already; never opens one.
    intake::CDatabase* OpenedStepDB(int32_t stepID) const;
    StepFileState StepState(int32_t stepID) const;
    // Why the step's file could not be opened; empty when it was.
    std::wstring StepError(int32_t stepID) const;
    // The project's steps, counted in the project database alone.
    int64_t StepCount();

    // Drops the registry's entries of the step and closes the host's connection to its file,
    // before the file is removed.
    void ForgetStep(int32_t stepID);
    // Lets steps whose files could not be opened be tried again (a reload).
    void ForgetFailedSteps();

    // Whether another connection (another host) has changed the project database or an open
    // step database since the last call; the first call only takes note. On a server: whether
    // another connection's commit to the project or a step was heard since the last call.
    bool ChangedElsewhere();
    // What to watch for reading, so that a server project's commits are heard when they come;
    // -1 for a folder, or when the server's notices cannot be had.
    int CommitSocket() const { return m_listener ? m_listener->Socket() : -1; }
    // Takes in the commits heard on CommitSocket() since, for ChangedElsewhere; never waits and
    // runs nothing on the project's connections, so it may run while an editor is open.
    void HearCommits();

private:
    void Warn(const std::wstring& text);
    // The registry's opener: registers the step's file when it has one.
    void OpenStep(int32_t stepID);
    bool StepSchemaExists(int32_t stepID);
    // Whether a commit of a connection other than this session's was heard.
    bool HeardOtherCommits();

    HostApp& m_host;
    CProjectFiles m_files;
    intake::CDatabase m_project;
    std::vector<std::unique_ptr<intake::CDatabase>> m_steps;
    std::map<int32_t, std::wstring> m_stepErrors;           // unreadable or missing files
    std::map<const intake::CDatabase*, int64_t> m_versions; // data_version last seen
    // On a server: the listener, and the server process of each of the session's connections.
    std::unique_ptr<intake::CCommitListener> m_listener;
    std::map<const intake::CDatabase*, int64_t> m_serverProcesses;
    std::vector<intake::CCommitNotice> m_heard;
    int32_t m_projectID = -1;
    std::wstring m_projectName;
    intake::CSecretText m_password;
    std::vector<std::wstring> m_warnings;
};

} // namespace intake::host

namespace intake::host {

// Creates the sample project in `folder` unless the folder holds a project database already;
// answers whether it created one. Raises CDbError when it cannot.
bool EnsureSampleProject(const std::wstring& folder, const intake::CSecretText& password);

// Makes a blank project in `folder` as intake-db makes one (the step START, the comment types,
// the unit sets, the operations library and the reference materials and equipment), named
// after the folder. A folder that holds a project's files already is refused (CDbError).
void CreateBlankProject(const std::wstring& folder, const intake::CSecretText& password);

} // namespace intake::host
