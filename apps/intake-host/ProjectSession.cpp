/*
 * Opens the databases of one project folder and publishes them, with the file paths, in the shared
 * HostApp for as long as the session lives. The constructor opens the project, registers its steps
 * and then fills in the host; the destructor takes the databases and paths out again. A missing
 * project file throws, while lesser problems are collected as warnings and the session carries on.
 */
#include "ProjectSession.h"

#include "SampleProject.h"
#include "intake/Files.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "intake/UiBackend.h"

#include <algorithm>

namespace intake::host {

void CHostApplication::OnBusyCursor(bool busy) {
    intake::ui::ShowBusyCursor(busy);
}

// Relies on Folder having no trailing slash, as In leaves it: step 7 of /data/p gives
// /data/p/STEP_7.WC.
std::wstring CProjectFiles::StepFile(int32_t stepID) const {
    return Folder + L"/STEP_" + std::to_wstring(stepID) + L".WC";
}

CProjectFiles CProjectFiles::In(const std::wstring& folder) {
    std::wstring base = folder;
    // Drops trailing slashes, so /data/p// becomes /data/p. The size test keeps the root folder
    // "/" from becoming empty.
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
    // Comes before any change to the host, so a folder without a project leaves the host as it
    // was.
    if (!FileExists(m_files.Project)) {
        throw CDbError(L"There is no project database \"" + m_files.Project + L"\".");
    }
    m_project.OpenFile(m_files.Project, options.Password);
    {
        // The project with the lowest identifier is taken. A name that is not text, such as a
        // null, is not copied.
        CStatement project(m_project.Handle(),
                           "SELECT ProjectID, ProjectName FROM Project ORDER BY ProjectID LIMIT 1");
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
        if (!FileExists(*file)) {
            Warn(L"Missing file \"" + *file + L"\".");
        }
    }

    // Entries left in the registry would count as registered, and the steps of this project with
    // the same identifiers would be skipped.
    host.StepRegistry = {};
    RegisterUnregisteredSteps();

    host.ProjectDB = &m_project;
    host.ProjectDirectory = m_files.Folder + L"/"; // the component appends file names
    host.MaterialsDBFile = m_files.Materials;
    host.EquipDBFile = m_files.Equipment;
    host.StepTemplateFile = m_files.StepTemplate;
    host.CurrentProjectID = m_projectID;
    host.HelpFolder = options.HelpFolder;
    host.WorkFolder = options.WorkFolder;
    host.AtmosphericPressure = options.AtmosphericPressure;
}

// The body runs before the members are destroyed, so the host lets go of the raw database pointers
// while the databases still exist.
CProjectSession::~CProjectSession() {
    m_host.StepRegistry = {};
    m_host.OwnedStepDatabases.clear(); // the ones the component opened for this project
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

// Answers null for a step that is not registered. The pointer is the registry's own entry and does
// not pass ownership.
intake::CDatabase* CProjectSession::StepDB(int32_t stepID) const {
    const int at = m_host.StepRegistry.Find(stepID);
    return at < 0 ? nullptr : m_host.StepRegistry.Connections[static_cast<size_t>(at)];
}

// Opens the steps not yet in the registry and answers how many this call added. Steps that are
// missing or fail to open stay unregistered, so a later call tries them again.
int CProjectSession::RegisterUnregisteredSteps() {
    int opened = 0;
    CStatement steps(m_project.Handle(), "SELECT StepID FROM ProjectStep ORDER BY StepID");
    while (steps.Step()) {
        const auto stepID = static_cast<int32_t>(steps.ColumnInt(0));
        if (m_host.StepRegistry.Find(stepID) >= 0) {
            continue;
        }
        const std::wstring path = m_files.StepFile(stepID);
        if (!FileExists(path)) {
            Warn(L"Missing step file \"" + path + L"\".");
            continue;
        }
        auto db = std::make_unique<CDatabase>();
        try {
            db->OpenFile(path, m_password);
        } catch (const CDbError& error) {
            // One unreadable step file becomes a warning and does not keep the others from
            // opening.
            Warn(error.Text());
            continue;
        }
        // The registry holds a bare pointer while m_steps owns the database. Moving the
        // unique_ptr, or growing the vector, does not move the database itself, so the pointer
        // stays valid.
        m_host.StepRegistry.Append(stepID, db.get(), path);
        m_steps.push_back(std::move(db));
        ++opened;
    }
    return opened;
}

} // namespace intake::host

namespace intake::host {

// Answers true when it created the project. The project file alone decides: if it exists, nothing
// in the folder is changed.
bool EnsureSampleProject(const std::wstring& folder, const std::wstring& password) {
    if (FileExists(CProjectFiles::In(folder).Project)) {
        return false;
    }
    intake::CreateDemoProject(folder, password, false);
    return true;
}

} // namespace intake::host
