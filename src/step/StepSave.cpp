#include "intake/HostSession.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TextCompare.h"
#include "records/IntakeRecordset.h"
#include "records/ProjectSet.h"
#include "records/ProjectStepSet.h"
#include "records/SaveQueries.h"
#include "records/StepSet.h"
#include "records/StepToProcessSet.h"
#include "records/UnitProcedureSet.h"
#include "records/UnitProcedureToStepSet.h"
#include "step/StepDatabaseFile.h"
#include "step/StepDialog.h"
#include "step/StepOptionalRow.h"

#include <optional>

using intake::ui::ShowMessage;

namespace {

// The project database for the save, or null after the message of the first set it would
// have opened.
intake::CDatabase* ProjectForSave(const wchar_t* cannotOpen) {
    intake::CDatabase* project = SessionProjectDB();
    if (project != nullptr && project->IsOpen()) {
        return project;
    }
    if (project != nullptr) {
        ShowNotOpen(NotOpenText::Opened);
    }
    ShowMessage(cannotOpen);
    return nullptr;
}

// An open connection, or null (a step whose file is missing is not written).
intake::CDatabase* OpenOrNull(intake::CDatabase* db) {
    return db != nullptr && db->IsOpen() ? db : nullptr;
}

} // namespace

CSaveOutcome CStepDialog::SaveStep() {
    if (!m_required) {
        return CSaveOutcome::Failed;
    }
    CStepRequired& required = *m_required;
    m_mixturesToDelete.clear();
    CHostWaitCursor busy;
    const int32_t outcome = required.m_OutcomeCode;
    const bool newStep = required.m_EditedStepID == -1;
    const bool linked = outcome == CStepRequired::kStepLinked;
    const bool copied = outcome == CStepRequired::kStepCopied;
    const bool entered = newStep && !linked && !copied;

    intake::CDatabase* project = ProjectForSave(
        entered   ? L"Can't open Project Step table for update!"
        : newStep ? L"Can't open Query QryStepInProcessVersion for updating step order!"
                  : L"Can't open query: QryStepToProcessForStepID for update!");
    if (project == nullptr) {
        return CSaveOutcome::Failed;
    }
    bool saved = false;
    std::optional<CNewStepFile> file;
    std::optional<CStepSaveMarker> marker;
    try {
        intake::CTransaction projectWrites(*project);
        std::optional<intake::CTransaction> stepWrites;
        int32_t stepID = newStep ? required.m_NewStepID : required.m_EditedStepID;
        if (entered) {
            if (!AddProjectStep()) {
                return CSaveOutcome::Failed;
            }
            stepID = required.m_NewStepID;
            file.emplace(stepID);
            if (!CreateStepFile(*file)) {
                return CSaveOutcome::Failed;
            }
            stepWrites.emplace(file->Connection());
        } else if (!newStep) {
            if (intake::CDatabase* step = OpenOrNull(SessionStepDB(stepID))) {
                stepWrites.emplace(*step);
            }
            if (stepWrites) {
                const std::wstring conflict = ConflictWithStoredStep();
                if (!conflict.empty()) {
                    ShowMessage(conflict, intake::ui::MessageStyle::Error);
                    return CSaveOutcome::Conflict;
                }
            }
        }
        if (!copied) {
            if (!linked && !WriteStepRecord(stepID)) {
                return CSaveOutcome::Failed;
            }
            if (!LinkStepToProcess()) {
                return CSaveOutcome::Failed;
            }
            if (entered && (!LinkStartUnitProcedure() || !AdvanceStepCounter())) {
                return CSaveOutcome::Failed;
            }
            // A linked step is shared with other processes, and these pages were never loaded
            // from it: writing their state would replace its cell types and comments
            // everywhere.
            if (!linked) {
                m_optional->Finish(stepID);
                m_comments->Save(stepID);
            }
        }
        if (newStep && !UpdateStepOrder()) {
            return CSaveOutcome::Failed;
        }
        // The step's own file first: a new one is not yet a step, and an edited one holds the
        // names its links copy (the marker lets the recovery finish a save killed in between).
        if (!newStep && stepWrites) {
            marker.emplace(stepID);
        }
        if (stepWrites) {
            stepWrites->Commit();
        }
        if (file) {
            file->Close();
        }
        try {
            projectWrites.Commit();
        } catch (const intake::CDbError&) {
            if (marker) {
                marker->Keep();
            }
            throw;
        }
        saved = true;
    } catch (const intake::CDbError& error) {
        ShowDatabaseError(error);
    }
    if (!saved) {
        m_materialsForSave.reset();
        return CSaveOutcome::Failed;
    }
    if (file) {
        // The rows are committed: the step exists. A failed rename is completed by the
        // recovery before the next save.
        if (file->Publish()) {
            OpenAndRegisterStepDatabase(required.m_NewStepID, file->FinalPath());
        }
    }
    m_materialsForSave.reset();
    for (int which : m_mixturesToDelete) {
        DeleteOutputMixture(which);
    }
    return CSaveOutcome::Saved;
}

bool CStepDialog::WriteStepRecord(int32_t& stepID) {
    CStepRequired& required = *m_required;
    const CStepOptionalValues& optional = m_optional->Values();
    CStepSet record;
    stepID = PrepareStepRecord(record);
    if (stepID == 0) {
        return false;
    }
    record.m_StepID = stepID;
    record.m_StepName = required.m_StepName;
    record.m_StepVersionName = required.m_StepVersionName;
    SetIdOrNull(record, record.m_PlantID, required.m_PlantID);
    SetIdOrNull(record, record.m_InputUOMSetID, required.m_InputUOMSetID);
    SetIdOrNull(record, record.m_OutputUOMSetID, required.m_OutputUOMSetID);
    if (!optional.CleaningStep) {
        SetIdOrNull(record, record.m_KeyInputIntermediateID, required.m_KeyInputIntermediateID);
        SetIdOrNull(record, record.m_KeyOutputIntermediateID, required.m_KeyOutputIntermediateID);
        record.m_CleaningFlag = 0;
        WriteOptionalColumns(record);
    } else {
        for (int32_t* column : {&record.m_KeyInputIntermediateID, &record.m_KeyOutputIntermediateID,
                                &record.m_InputIntermediate2ID, &record.m_InputIntermediate3ID,
                                &record.m_OutputIntermediate2ID, &record.m_OutputIntermediate3ID}) {
            record.SetFieldNull(column, true);
        }
        record.m_CleaningFlag = 1;
        record.m_BatchSizeBase = L"PureComp";
        record.m_ExcludeGasPhase = 0;
        record.m_ExcludeGasPhaseFromKeyOutput = 0;
    }
    record.m_StartDateTime = StartTimeToStore(optional.StartTime, m_optional->PageShown(),
                                              intake::COleDateTime::GetCurrentTime());
    record.SetFieldNull(&record.m_StartDateTime, !record.m_StartDateTime.IsValid());
    SetIdOrNull(record, record.m_ActivityCoefficientModel, optional.ActivityCoefficientModel);

    if (!record.Guard([&] { record.Update(); })) {
        record.CloseSet();
        return false;
    }
    if (required.m_EditedStepID != -1) {
        required.m_NewStepID = required.m_EditedStepID;
    }
    record.CloseSet();
    return true;
}

bool CStepDialog::AddProjectStep() {
    CProjectStepSet steps;
    if (!steps.OpenSet()) {
        ShowMessage(L"Can't open Project Step table for update!");
        return false;
    }
    const bool added = steps.Guard([&] {
        steps.AddNew();
        steps.m_StepName = m_required->m_StepName;
        steps.Update();
        steps.MoveToLastModified();
        m_required->m_NewStepID = steps.m_StepID;
    });
    steps.CloseSet();
    return added;
}

bool CStepDialog::CreateStepFile(CNewStepFile& file) {
    const HostApp* app = HostApp::Get();
    std::wstring error;
    if (file.Create(app ? app->StepTemplateFile : std::wstring(), error)) {
        return true;
    }
    ShowMessage(L"Failed to create the new step file \"" + file.FinalPath() +
                L"\" ! Check if there is enough disk space.");
    return false;
}

int32_t CStepDialog::PrepareStepRecord(CStepSet& record) {
    CStepRequired& required = *m_required;
    const bool edited = required.m_EditedStepID != -1;
    const int32_t stepID = edited ? required.m_EditedStepID : required.m_NewStepID;
    if (!record.OpenSet(stepID)) {
        ShowMessage(L"Can't open Step table for update!");
        return 0;
    }
    bool empty = false;
    const bool started = record.Guard([&] {
        if (!edited) {
            record.AddNew();
            record.m_ScaleFactor = 1.0;
        } else if (record.IsEOF()) {
            empty = true;
        } else {
            record.Edit();
        }
    });
    if (empty) {
        ShowMessage(L"Step table is empty!");
        record.CloseSet();
        return 0;
    }
    if (!started) {
        record.CloseSet();
        return 0;
    }
    return stepID;
}

bool CStepDialog::LinkStepToProcess() {
    CStepRequired& required = *m_required;
    intake::CDatabase* project = SessionProjectDB();
    if (project == nullptr || !project->IsOpen()) {
        ShowMessage(L"Can't open query: QryStepToProcessForStepID for update!");
        return false;
    }
    bool linked = true;
    const bool written = ShowingErrors([&] {
        if (required.m_EditedStepID != -1) {
            // Every link of the step carries its name and version.
            project->Execute(L"UPDATE \"Step-To-Process\" SET StepName = :name, "
                             L"StepVersionName = :version WHERE StepID = :id",
                             {{L"name", required.m_StepName},
                              {L"version", required.m_StepVersionName},
                              {L"id", int64_t{required.m_EditedStepID}}});
            return;
        }
        std::wstring name = required.m_StepName;
        std::wstring version = required.m_StepVersionName;
        if (required.m_OutcomeCode == CStepRequired::kStepLinked) {
            // The linked step's own names; a step without its row is not linked.
            CStepSet step;
            if (!step.OpenSet(required.m_NewStepID) || step.IsEOF()) {
                linked = false;
                return;
            }
            name = step.m_StepName;
            version = step.m_StepVersionName;
        }
        project->Execute(L"INSERT INTO \"Step-To-Process\" (ProcessID, ProcessName, "
                         L"ProcessVersionName, StepID, StepName, StepVersionName) VALUES "
                         L"(:process, :processName, :processVersion, :step, :name, :version)",
                         {{L"process", int64_t{m_ProcessID}},
                          {L"processName", m_ProcessName},
                          {L"processVersion", m_ProcessVersionName},
                          {L"step", int64_t{required.m_NewStepID}},
                          {L"name", name},
                          {L"version", version}});
    });
    return written && linked;
}

bool CStepDialog::LinkStartUnitProcedure() {
    CStepRequired& required = *m_required;
    intake::CDatabase* step = SessionStepDB(required.m_NewStepID);
    if (step == nullptr || !step->IsOpen()) {
        ShowMessage(L"Can't open Unit Procedure table to get StartUnitProcedureID!");
        return false;
    }
    return ShowingErrors([&] {
        if (required.m_StartUnitProcedureID == -1) {
            const auto start = QueryRow(*step, L"SELECT UnitProcedureID FROM UnitProcedure "
                                               L"WHERE UnitProcedureName = 'START' LIMIT 1");
            if (!start) {
                throw intake::CDbError(L"Can't find START Unit Procedure in Unit Procedure table!");
            }
            required.m_StartUnitProcedureID = IdValue((*start)[0]);
        }
        step->Execute(L"INSERT INTO \"UnitProcedure-To-Step\" (StepID, UnitProcedureID) "
                      L"VALUES (:step, :procedure)",
                      {{L"step", int64_t{required.m_NewStepID}},
                       {L"procedure", int64_t{required.m_StartUnitProcedureID}}});
    });
}

bool CStepDialog::AdvanceStepCounter() {
    intake::CDatabase* project = SessionProjectDB();
    return ShowingErrors([&] {
        const auto counter =
            QueryRow(*project, L"SELECT rowid, StepCounter FROM Project ORDER BY rowid LIMIT 1");
        if (!counter) {
            return;
        }
        const auto* value = std::get_if<int64_t>(&(*counter)[1]);
        const int64_t current = value ? *value : 0;
        if (!intake::ui::EqualsNoCase(m_required->m_StepName, L"Step" + std::to_wstring(current))) {
            return;
        }
        RequireRoomAbove(current, L"The project's step counter is at its largest value; the "
                                  L"step was not saved.");
        project->Execute(L"UPDATE Project SET StepCounter = StepCounter + 1 WHERE rowid = :row",
                         {{L"row", (*counter)[0]}});
    });
}
