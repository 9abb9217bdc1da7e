#include "step/StepDatabaseFile.h"

#include "forms/StepDatabaseRegistry.h"
#include "intake/Database.h"
#include "intake/Files.h"
#include "intake/HostSession.h"
#include "intake/Text.h"
#include "intake/ui/MessageBox.h"
#include "platform/os/FolderNames.h"
#include "records/IntakeRecordset.h"
#include "records/SaveQueries.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <regex>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kPartSuffix[] = L".part";
constexpr wchar_t kMarkerSuffix[] = L".saving";

fs::path PathOf(const std::wstring& path) {
    return fs::path(intake::ToUtf8(path));
}

void RemoveWithJournal(const std::wstring& path) {
    std::error_code ignored;
    for (const wchar_t* suffix : {L"", L"-journal", L"-wal", L"-shm"}) {
        fs::remove(PathOf(path + suffix), ignored);
    }
}

bool RenameOver(const std::wstring& from, const std::wstring& to) {
    std::error_code error;
    fs::rename(PathOf(from), PathOf(to), error);
    return !error;
}

bool ProjectHasStep(intake::CDatabase& project, int32_t stepID) {
    return QueryRow(project, L"SELECT 1 FROM ProjectStep WHERE StepID = :id",
                    {{L"id", int64_t{stepID}}})
        .has_value();
}

// The links carry copies of the step's name and version; the step's own file holds them.
void CopyStepNameIntoLinks(intake::CDatabase& project, int32_t stepID) {
    intake::CDatabase* step = SessionStepDB(stepID);
    if (step == nullptr || !step->IsOpen()) {
        return;
    }
    const auto row = QueryRow(*step, L"SELECT StepName, StepVersionName FROM Step LIMIT 1");
    if (!row) {
        return;
    }
    project.Execute(L"UPDATE \"Step-To-Process\" SET StepName = :name, StepVersionName = "
                    L":version WHERE StepID = :id",
                    {{L"name", (*row)[0]}, {L"version", (*row)[1]}, {L"id", int64_t{stepID}}});
}

} // namespace

std::wstring StepDatabasePath(int32_t stepID) {
    return intake::JoinPath(SessionProjectDirectory(), L"STEP_" + std::to_wstring(stepID) + L".WC");
}

bool OpenAndRegisterStepDatabase(int32_t stepID, const std::wstring& path) {
    std::shared_ptr<intake::CDatabase> connection;
    try {
        connection = std::make_shared<intake::CDatabase>();
    } catch (const std::bad_alloc&) {
        intake::ui::ShowMessage(kNotEnoughMemoryText);
        return false;
    }
    try {
        connection->Open(intake::CConnectString::Make(path, intake::DatabasePassword()));
    } catch (const intake::CDbError& error) {
        ShowDatabaseError(error);
        return false;
    }
    // The registry holds the connection; the host application owns it with its registry.
    // Without a host application nothing is registered and the connection closes here.
    RegisterOpenStepDatabase(connection.get(), stepID, path);
    if (HostApp* app = HostApp::Get()) {
        app->OwnedStepDatabases.push_back(std::move(connection));
    }
    return true;
}

bool RestoreStepLinkNames(int32_t stepID) {
    intake::CDatabase* project = SessionProjectDB();
    if (project == nullptr || !project->IsOpen()) {
        return false;
    }
    try {
        intake::CTransaction repair(*project);
        CopyStepNameIntoLinks(*project, stepID);
        repair.Commit();
        return true;
    } catch (const intake::CDbError&) {
        return false;
    }
}

CNewStepFile::CNewStepFile(int32_t stepID)
    : m_stepID(stepID), m_finalPath(StepDatabasePath(stepID)),
      m_partPath(m_finalPath + kPartSuffix) {}

CNewStepFile::~CNewStepFile() {
    Close();
    if (!m_published) {
        RemoveWithJournal(m_partPath);
    }
}

bool CNewStepFile::Create(const std::wstring& templateFile, std::wstring& error) {
    // A leftover's journal must never be applied to the fresh copy; the copy itself replaces
    // the leftover.
    std::error_code ignored;
    for (const wchar_t* suffix : {L"-journal", L"-wal", L"-shm"}) {
        fs::remove(PathOf(m_partPath + suffix), ignored);
    }
    if (!intake::CopyFileOver(templateFile, m_partPath, error)) {
        return false;
    }
    try {
        m_connection = std::make_unique<intake::CDatabase>();
        m_connection->Open(intake::CConnectString::Make(m_partPath, intake::DatabasePassword()));
    } catch (const intake::CDbError& failure) {
        m_connection.reset();
        error = failure.Text();
        return false;
    }
    RegisterOpenStepDatabase(m_connection.get(), m_stepID, m_finalPath);
    return true;
}

void CNewStepFile::Close() {
    if (!m_connection) {
        return;
    }
    UnregisterStepDatabase(m_connection.get());
    m_connection.reset();
}

bool CNewStepFile::Publish() {
    Close();
    m_published = RenameOver(m_partPath, m_finalPath);
    return m_published;
}

CStepSaveMarker::CStepSaveMarker(int32_t stepID)
    : m_path(StepDatabasePath(stepID) + kMarkerSuffix) {
    std::ofstream(PathOf(m_path)).flush();
}

CStepSaveMarker::~CStepSaveMarker() {
    if (!m_keep) {
        std::error_code ignored;
        fs::remove(PathOf(m_path), ignored);
    }
}

void RecoverInterruptedStepSaves() {
    intake::CDatabase* project = SessionProjectDB();
    const std::wstring folder = SessionProjectDirectory();
    if (project == nullptr || !project->IsOpen() || project->InTransaction() || folder.empty()) {
        return;
    }
    static const std::regex leftover(R"(STEP_(\d{1,9})\.WC(\.part|\.saving))");
    std::vector<std::pair<int32_t, bool>> found; // step, built file (else marker)
    intake::ForEachFolderName(folder, [&](std::string_view name) {
        // Most of the folder is step files: the pattern runs only on the leftovers' endings.
        if (!name.ends_with(".part") && !name.ends_with(".saving")) {
            return;
        }
        std::cmatch match;
        if (std::regex_match(name.begin(), name.end(), match, leftover)) {
            found.emplace_back(static_cast<int32_t>(std::stoi(match[1].str())),
                               match[2].str() == ".part");
        }
    });
    if (found.empty()) {
        return;
    }
    // A save builds its files while it holds the project's write lock, so with the lock held
    // here no save of another host is half-way: what is left belongs to a dead one. When
    // another host is saving, the recovery waits for the next time.
    try {
        project->Execute(L"BEGIN IMMEDIATE");
    } catch (const intake::CDbError&) {
        return;
    }
    std::vector<std::wstring> doneMarkers;
    for (const auto& [stepID, built] : found) {
        const std::wstring finalPath = StepDatabasePath(stepID);
        try {
            if (built) {
                if (!ProjectHasStep(*project, stepID)) {
                    RemoveWithJournal(finalPath + kPartSuffix);
                } else if (RenameOver(finalPath + kPartSuffix, finalPath) &&
                           SessionStepDB(stepID) == nullptr) {
                    OpenAndRegisterStepDatabase(stepID, finalPath);
                }
            } else {
                CopyStepNameIntoLinks(*project, stepID);
                doneMarkers.push_back(finalPath + kMarkerSuffix);
            }
        } catch (const intake::CDbError&) {
            // Left for the next recovery; the save that follows reports what it meets.
        }
    }
    try {
        project->Execute(L"COMMIT");
    } catch (const intake::CDbError&) {
        try {
            project->Rollback();
        } catch (const intake::CDbError&) {
        }
        return;
    }
    std::error_code error;
    for (const std::wstring& marker : doneMarkers) {
        fs::remove(PathOf(marker), error);
    }
}
