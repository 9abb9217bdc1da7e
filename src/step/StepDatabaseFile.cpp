#include "step/StepDatabaseFile.h"

#include "intake/Database.h"
#include "intake/Files.h"
#include "intake/HostSession.h"
#include "intake/Text.h"
#include "platform/os/FolderNames.h"
#include "records/SaveQueries.h"
#include "step/StepFiles.h"

#include <filesystem>
#include <limits>
#include <regex>
#include <vector>

namespace {

constexpr wchar_t kPartSuffix[] = L".part";
constexpr wchar_t kMarkerSuffix[] = L".saving";

// Removes a file and its journals; a link of any of those names is removed, never followed.
void RemoveWithJournal(const std::wstring& path) {
    for (const wchar_t* suffix : {L"", L"-journal", L"-wal", L"-shm"}) {
        intake::RemoveEntry(path + suffix);
    }
}

// Whether anything has the name `path`: a file, a folder, or a link (dangling too).
bool EntryExists(const std::wstring& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(intake::ToUtf8(path), ignored));
}

bool ProjectHasStep(intake::CDatabase& project, int32_t stepID) {
    return QueryRow(project, L"SELECT 1 FROM ProjectStep WHERE StepID = :id",
                    {{L"id", int64_t{stepID}}})
        .has_value();
}

// The links carry copies of the step's name and version; the step's own file holds them.
void CopyStepNameIntoLinks(const intake::CIntakeContext& ctx, intake::CDatabase& project,
                           int32_t stepID) {
    intake::CDatabase* step = SessionStepDB(ctx, stepID);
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

CNewStepFile::CNewStepFile(const intake::CIntakeContext& ctx, std::wstring finalPath)
    : m_finalPath(std::move(finalPath)), m_ctx(ctx) {}

CNewStepFile::~CNewStepFile() {
    if (m_made && !m_keep && StillOurs()) {
        RemoveWithJournal(m_finalPath);
    }
}

CNewStepFile::CMade CNewStepFile::Create(const std::wstring& templateFile, std::wstring& error) {
    // A name in use, or a journal under it, may be another host's live step: only the engine
    // of that file's owner (or the recovery) may touch it, and a journal left there must never
    // be applied to a fresh copy.
    for (const wchar_t* suffix : {L"", L"-journal", L"-wal", L"-shm"}) {
        if (EntryExists(m_finalPath + suffix)) {
            return CMade::Taken;
        }
    }
    const mode_t mode = intake::PermissionBitsOf(
        SessionProjectDB(m_ctx) != nullptr ? SessionProjectDB(m_ctx)->GetName() : std::wstring());
    // The file is a step only once the save's commit, which syncs it, writes its row.
    m_made = intake::CopyToNewFile(templateFile, m_finalPath, mode, m_identity, error,
                                   intake::CCopySync::AtCommit);
    if (m_made) {
        return CMade::Made;
    }
    // The exclusive create lost to a file made in between: that number is someone else's.
    return EntryExists(m_finalPath) ? CMade::Taken : CMade::Failed;
}

bool CNewStepFile::StillOurs() const {
    return m_made && intake::IsSameFile(m_finalPath, m_identity);
}

void RecoverInterruptedStepSaves(const intake::CIntakeContext& ctx, const CStepFiles& files) {
    intake::CDatabase* project = SessionProjectDB(ctx);
    const std::wstring folder = SessionProjectDirectory(ctx);
    if (project == nullptr || !project->IsOpen() || project->InTransaction() || folder.empty()) {
        return;
    }
    static const std::regex leftover(R"(STEP_(\d+)\.WC(\.part|\.saving))");
    std::vector<std::pair<int64_t, bool>> found; // step, built file (else marker)
    intake::ForEachFolderName(folder, [&](std::string_view name) {
        // Most of the folder is step files: the pattern runs only on the leftovers' endings.
        if (!name.ends_with(".part") && !name.ends_with(".saving")) {
            return;
        }
        std::cmatch match;
        if (std::regex_match(name.begin(), name.end(), match, leftover)) {
            // A number no step can have still names a leftover, which goes.
            const std::string digits = match[1].str();
            const int64_t number = digits.size() > 10 ? -1 : std::stoll(digits);
            found.emplace_back(number > std::numeric_limits<int32_t>::max() ? -1 : number,
                               match[2].str() == ".part");
            if (found.back().first < 0) {
                intake::RemoveEntry(intake::JoinPath(folder, intake::FromUtf8(std::string(name))));
                found.pop_back();
            }
        }
    });
    if (found.empty()) {
        return;
    }
    // Saves of earlier versions built their files while they held the project's write lock,
    // so with the lock held here no save is half-way: what is left belongs to a dead one. When
    // another host is saving, the recovery waits for the next time.
    try {
        project->Execute(L"BEGIN IMMEDIATE");
    } catch (const intake::CDbError&) {
        return;
    }
    std::vector<std::wstring> doneMarkers;
    for (const auto& [number, built] : found) {
        const auto stepID = static_cast<int32_t>(number);
        const std::wstring finalPath = files.StepAddress(stepID);
        const std::wstring part = finalPath + kPartSuffix;
        const std::wstring marker = finalPath + kMarkerSuffix;
        try {
            if (built) {
                if (!intake::IsRegularFile(part) || !ProjectHasStep(*project, stepID)) {
                    RemoveWithJournal(part);
                } else if (intake::RenameNoReplace(part, finalPath)) {
                    if (SessionStepDB(ctx, stepID) == nullptr) {
                        OpenAndRegisterStep(ctx, stepID);
                    }
                } else {
                    // The step has its file already: the stray copy is no part of it.
                    RemoveWithJournal(part);
                }
            } else {
                if (intake::IsRegularFile(marker)) {
                    CopyStepNameIntoLinks(ctx, *project, stepID);
                }
                doneMarkers.push_back(marker);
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
    for (const std::wstring& marker : doneMarkers) {
        intake::RemoveEntry(marker);
    }
}
