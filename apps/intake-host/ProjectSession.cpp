#include "ProjectSession.h"

#include "SampleProject.h"
#include "intake/Files.h"
#include "intake/Statement.h"
#include "intake/StepStorage.h"
#include "intake/Text.h"
#include "intake/UiBackend.h"

#include <algorithm>

namespace intake::host {

void CHostApplication::OnBusyCursor(bool busy) {
    intake::ui::ShowBusyCursor(busy);
}

std::wstring CProjectFiles::StepFile(int32_t stepID) const {
    return StepStorageFor(OnServer ? Folder : Folder + L"/")->StepAddress(stepID);
}

CProjectFiles CProjectFiles::In(const std::wstring& folder) {
    if (CConnectString::IsServer(folder)) {
        CProjectFiles schemas;
        schemas.OnServer = true;
        schemas.Folder = CConnectString::WithSchema(folder, L"");
        schemas.Project = CConnectString::WithSchema(folder, L"project");
        schemas.Materials = CConnectString::WithSchema(folder, L"materials");
        schemas.Equipment = CConnectString::WithSchema(folder, L"equipment");
        schemas.StepTemplate = CConnectString::WithSchema(folder, L"step_template");
        return schemas;
    }
    std::wstring base = folder;
    while (base.size() > 1 && base.back() == L'/') {
        base.pop_back();
    }
    CProjectFiles files;
    files.Folder = base;
    files.Project = base + L"/" + intake::kSampleProjectFile;
    files.Materials = base + L"/" + intake::kSampleMaterialsFile;
    files.Equipment = base + L"/" + intake::kSampleEquipmentFile;
    files.StepTemplate = base + L"/" + intake::kSampleStepTemplateFile;
    return files;
}

CProjectSession::CProjectSession(HostApp& host, const std::wstring& folder,
                                 const CSessionOptions& options)
    : m_host(host), m_files(CProjectFiles::In(folder)), m_password(options.Password) {
    if (!m_files.OnServer && !FileExists(m_files.Project)) {
        throw CDbError(L"There is no project database \"" + m_files.Project + L"\".");
    }
    m_project.OpenFile(m_files.Project, options.Password);
    if (m_files.OnServer) {
        try {
            m_listener = std::make_unique<CCommitListener>(m_files.Folder);
        } catch (const CDbError& error) {
            Warn(error.Text() + L" The tree shows other hosts' saves on Reload (F5).");
        }
    }
    {
        CStatement project(m_project.Handle(), "SELECT \"ProjectID\", \"ProjectName\" FROM "
                                               "\"Project\" ORDER BY \"ProjectID\" LIMIT 1");
        if (project.Step()) {
            m_projectID = static_cast<int32_t>(project.ColumnInt(0));
            const CDbValue name = project.Column(1);
            if (const auto* text = std::get_if<std::wstring>(&name)) {
                m_projectName = *text;
            }
        } else {
            Warn(L"The project database holds no project.");
        }
    }
    for (const std::wstring* file :
         {&m_files.Materials, &m_files.Equipment, &m_files.StepTemplate}) {
        if (!m_files.OnServer && !FileExists(*file)) {
            Warn(L"Missing file \"" + *file + L"\".");
        }
    }

    host.StepRegistry = {};
    host.StepRegistry.OpenOnDemand = [this](int32_t stepID) { OpenStep(stepID); };

    host.ProjectDB = &m_project;
    // The component appends file names to a folder; a server project is its address.
    host.ProjectDirectory = m_files.OnServer ? m_files.Folder : m_files.Folder + L"/";
    host.MaterialsDBFile = m_files.Materials;
    host.EquipDBFile = m_files.Equipment;
    host.StepTemplateFile = m_files.StepTemplate;
    host.CurrentProjectID = m_projectID;
    host.HelpFolder = options.HelpFolder;
    host.WorkFolder = options.WorkFolder;
    host.AtmosphericPressure = options.AtmosphericPressure;
}

CProjectSession::~CProjectSession() {
    m_host.StepRegistry = {};
    // The ones the component opened for this project; on a server views of m_project, so they
    // go before it (as m_steps, declared after it, do).
    m_host.OwnedStepDatabases.clear();
    m_host.ProjectDB = nullptr;
    m_host.ProjectDirectory.clear();
    m_host.MaterialsDBFile.clear();
    m_host.EquipDBFile.clear();
    m_host.StepTemplateFile.clear();
    m_host.CurrentProjectID = -1;
}

// Keeps one copy of a text, so registering steps again does not repeat the warning about the same
// missing file.
void CProjectSession::Warn(const std::wstring& text) {
    if (std::find(m_warnings.begin(), m_warnings.end(), text) == m_warnings.end()) {
        m_warnings.push_back(text);
    }
}

bool CProjectSession::StepSchemaExists(int32_t stepID) {
    CStatement schema(m_project.Handle(),
                      "SELECT COUNT(*) FROM pg_catalog.pg_namespace WHERE nspname = :name");
    schema.Bind(L"name", CDbValue(L"step_" + std::to_wstring(stepID)));
    return schema.Step() && schema.ColumnInt(0) > 0;
}

void CProjectSession::OpenStep(int32_t stepID) {
    const std::wstring path = m_files.StepFile(stepID);
    if (m_files.OnServer && !StepSchemaExists(stepID)) {
        m_stepErrors[stepID] = L"Missing step schema \"step_" + std::to_wstring(stepID) + L"\".";
        return;
    }
    if (!m_files.OnServer && !FileExists(path)) {
        // Nothing is registered: the file may still come (a new step's file is put in place
        // when its save commits), and a missing step is one the session knows nothing of.
        m_stepErrors[stepID] = L"Missing step file \"" + path + L"\".";
        return;
    }
    // On a server the step is a view of the project's connection: one connection per host.
    std::unique_ptr<CDatabase> db = m_files.OnServer
                                        ? m_project.SchemaView("step_" + std::to_string(stepID))
                                        : std::make_unique<CDatabase>();
    try {
        if (!m_files.OnServer) {
            db->OpenFile(path, m_password);
        }
        m_stepErrors.erase(stepID);
    } catch (const CDbError& error) {
        // Registered closed, so that the component says what it says of a step database that
        // is not open, at the moment it needs it.
        m_stepErrors[stepID] = error.Text();
    }
    m_host.StepRegistry.Append(stepID, db.get(), path);
    m_steps.push_back(std::move(db));
}

intake::CDatabase* CProjectSession::StepDB(int32_t stepID) {
    const int at = m_host.StepRegistry.FindOrOpen(stepID);
    CDatabase* db = at < 0 ? nullptr : m_host.StepRegistry.Connections[static_cast<size_t>(at)];
    return db != nullptr && db->IsOpen() ? db : nullptr;
}

intake::CDatabase* CProjectSession::OpenedStepDB(int32_t stepID) const {
    const int at = m_host.StepRegistry.Find(stepID);
    CDatabase* db = at < 0 ? nullptr : m_host.StepRegistry.Connections[static_cast<size_t>(at)];
    return db != nullptr && db->IsOpen() ? db : nullptr;
}

StepFileState CProjectSession::StepState(int32_t stepID) const {
    if (OpenedStepDB(stepID) != nullptr) {
        return StepFileState::Open;
    }
    const auto error = m_stepErrors.find(stepID);
    if (error == m_stepErrors.end()) {
        return StepFileState::NotOpened;
    }
    return m_host.StepRegistry.Find(stepID) >= 0 ? StepFileState::Unreadable
                                                 : StepFileState::Missing;
}

std::wstring CProjectSession::StepError(int32_t stepID) const {
    const auto error = m_stepErrors.find(stepID);
    return error == m_stepErrors.end() ? std::wstring() : error->second;
}

int64_t CProjectSession::StepCount() {
    CStatement count(m_project.Handle(), "SELECT COUNT(*) FROM \"ProjectStep\"");
    return count.Step() ? count.ColumnInt(0) : 0;
}

void CProjectSession::ForgetStep(int32_t stepID) {
    CStepRegistry& registry = m_host.StepRegistry;
    std::vector<const CDatabase*> dropped;
    for (size_t i = registry.Size(); i-- > 0;) {
        if (registry.StepIDs[i] != stepID) {
            continue;
        }
        dropped.push_back(registry.Connections[i]);
        const auto at = static_cast<std::ptrdiff_t>(i);
        registry.StepIDs.erase(registry.StepIDs.begin() + at);
        registry.Connections.erase(registry.Connections.begin() + at);
        registry.Paths.erase(registry.Paths.begin() + at);
    }
    const auto isDropped = [&](const CDatabase* db) {
        return std::find(dropped.begin(), dropped.end(), db) != dropped.end();
    };
    std::erase_if(m_steps, [&](const auto& db) { return isDropped(db.get()); });
    std::erase_if(m_host.OwnedStepDatabases, [&](const auto& db) { return isDropped(db.get()); });
    for (const CDatabase* db : dropped) {
        m_versions.erase(db);
        m_serverProcesses.erase(db);
    }
    m_stepErrors.erase(stepID);
}

void CProjectSession::ForgetFailedSteps() {
    std::vector<int32_t> failed;
    for (const auto& [stepID, error] : m_stepErrors) {
        // One found missing may have been made and registered by the component since.
        if (OpenedStepDB(stepID) == nullptr) {
            failed.push_back(stepID);
        }
    }
    for (const int32_t stepID : failed) {
        ForgetStep(stepID);
    }
}

namespace {

int64_t DataVersion(const CDatabase& db) {
    CStatement version(db.Handle(), "PRAGMA data_version");
    return version.Step() ? version.ColumnInt(0) : 0;
}

} // namespace

void CProjectSession::HearCommits() {
    if (m_listener == nullptr) {
        return;
    }
    try {
        for (CCommitNotice& notice : m_listener->Take()) {
            m_heard.push_back(std::move(notice));
        }
    } catch (const CDbError& error) {
        m_listener.reset();
        Warn(error.Text() + L" The tree shows other hosts' saves on Reload (F5).");
    }
}

bool CProjectSession::HeardOtherCommits() {
    HearCommits();
    const std::vector<CCommitNotice> notices = std::move(m_heard);
    m_heard.clear();
    if (notices.empty()) {
        return false;
    }
    // A notice of the session's own connections is the session's own save.
    std::vector<CDatabase*> own{&m_project};
    own.insert(own.end(), m_host.StepRegistry.Connections.begin(),
               m_host.StepRegistry.Connections.end());
    std::vector<int64_t> processes;
    for (CDatabase* db : own) {
        if (db == nullptr || !db->IsOpen()) {
            continue;
        }
        auto known = m_serverProcesses.find(db);
        if (known == m_serverProcesses.end()) {
            try {
                CStatement process(db->Handle(), "SELECT pg_backend_pid()");
                known =
                    m_serverProcesses.emplace(db, process.Step() ? process.ColumnInt(0) : 0).first;
            } catch (const CDbError&) {
                continue; // a connection that broke writes nothing
            }
        }
        processes.push_back(known->second);
    }
    return std::any_of(notices.begin(), notices.end(), [&](const CCommitNotice& notice) {
        return std::find(processes.begin(), processes.end(), notice.SenderProcess) ==
               processes.end();
    });
}

bool CProjectSession::ChangedElsewhere() {
    if (m_files.OnServer) {
        return HeardOtherCommits();
    }
    bool changed = false;
    const auto check = [&](const CDatabase* db) {
        if (db == nullptr || !db->IsOpen()) {
            return;
        }
        const int64_t now = DataVersion(*db);
        const auto seen = m_versions.try_emplace(db, now);
        if (!seen.second && seen.first->second != now) {
            seen.first->second = now;
            changed = true;
        }
    };
    check(&m_project);
    for (const CDatabase* db : m_host.StepRegistry.Connections) {
        check(db);
    }
    return changed;
}

} // namespace intake::host

namespace intake::host {

bool EnsureSampleProject(const std::wstring& folder, const intake::CSecretText& password) {
    if (FileExists(CProjectFiles::In(folder).Project)) {
        return false;
    }
    intake::CreateDemoProject(folder, password.Text(), false);
    return true;
}

void CreateBlankProject(const std::wstring& folder, const intake::CSecretText& password) {
    intake::CreateSampleProject(folder, password.Text(), false);
    const CProjectFiles files = CProjectFiles::In(folder);
    const size_t cut = files.Folder.find_last_of(L'/');
    CDatabase project;
    project.OpenFile(files.Project, password);
    project.Execute(
        L"UPDATE \"Project\" SET \"ProjectName\" = :name, \"Description\" = NULL",
        {{L"name",
          CDbValue(cut == std::wstring::npos ? files.Folder : files.Folder.substr(cut + 1))}});
}

} // namespace intake::host
