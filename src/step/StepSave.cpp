#include "intake/HostSession.h"
#include "platform/os/Files.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TextCompare.h"
#include "records/IntakeRecordset.h"
#include "records/ProjectSet.h"
#include "records/ProjectStepSet.h"
#include "records/StepSet.h"
#include "records/StepToProcessSet.h"
#include "records/UnitProcedureSet.h"
#include "records/UnitProcedureToStepSet.h"
#include "step/StepDatabaseFile.h"
#include "step/StepDialog.h"
#include "step/StepOptionalRow.h"

using intake::ui::ShowMessage;

bool CStepDialog::SaveStep() {
    if (!m_required) {
        return false;
    }
    CStepRequired& required = *m_required;
    if (required.m_OutcomeCode == CStepRequired::kStepCopied) {
        return UpdateStepOrder();
    }
    CHostWaitCursor busy;
    const bool newStep = required.m_EditedStepID == -1;
    const bool linked = required.m_OutcomeCode == CStepRequired::kStepLinked;
    int32_t stepID = newStep ? required.m_NewStepID : required.m_EditedStepID;

    if (!linked) {
        if (newStep) {
            std::wstring path;
            if (!AddProjectStep() || !CreateStepFile(path) ||
                !OpenAndRegisterStepDatabase(required.m_NewStepID, path)) {
                return false;
            }
        }
        if (!WriteStepRecord(stepID)) {
            return false;
        }
    }
    if (!LinkStepToProcess()) {
        return false;
    }
    if (newStep && !linked && (!LinkStartUnitProcedure() || !AdvanceStepCounter())) {
        return false;
    }
    // A linked step is shared with other processes, and these pages were never loaded from
    // it: writing their state would replace its cell types and comments everywhere.
    if (!linked) {
        m_optional->Finish(stepID);
        m_comments->Save(stepID);
    }
    if (newStep && !UpdateStepOrder()) {
        return false;
    }
    return true;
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
        steps.MoveLast();
        m_required->m_NewStepID = steps.m_StepID;
    });
    steps.CloseSet();
    return added;
}

bool CStepDialog::CreateStepFile(std::wstring& path) {
    const HostApp* app = HostApp::Get();
    path = StepDatabasePath(m_required->m_NewStepID);
    std::wstring error;
    if (intake::CopyFileOver(app ? app->StepTemplateFile : std::wstring(), path, error)) {
        return true;
    }
    ShowMessage(L"Failed to create the new step file \"" + path +
                L"\" ! Check if there is enough disk space.");
    CProjectStepSet steps;
    if (!steps.OpenSet()) {
        ShowMessage(L"Can't open Project Step table for update!");
        return false;
    }
    steps.Guard([&] {
        for (; !steps.IsEOF(); steps.MoveNext()) {
            if (steps.m_StepID == m_required->m_NewStepID) {
                steps.Delete();
                break;
            }
        }
    });
    steps.CloseSet();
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
    CStepToProcessSet links;
    if (!links.OpenSet(required.m_EditedStepID)) {
        ShowMessage(L"Can't open query: QryStepToProcessForStepID for update!");
        return false;
    }
    bool linked = true;
    const bool written = links.Guard([&] {
        if (required.m_EditedStepID != -1) {
            for (; !links.IsEOF(); links.MoveNext()) {
                links.Edit();
                links.m_StepName = required.m_StepName;
                links.m_StepVersionName = required.m_StepVersionName;
                links.Update();
            }
            return;
        }
        links.AddNew();
        links.m_StepID = required.m_NewStepID;
        if (required.m_OutcomeCode == CStepRequired::kStepLinked) {
            CStepSet step;
            if (!step.OpenSet(required.m_NewStepID) || step.IsEOF()) {
                links.CancelUpdate();
                linked = false;
                return;
            }
            links.m_StepName = step.m_StepName;
            links.m_StepVersionName = step.m_StepVersionName;
            step.CloseSet();
        } else {
            links.m_StepName = required.m_StepName;
            links.m_StepVersionName = required.m_StepVersionName;
        }
        links.m_ProcessID = m_ProcessID;
        links.m_ProcessName = m_ProcessName;
        links.m_ProcessVersionName = m_ProcessVersionName;
        links.Update();
    });
    links.CloseSet();
    return written && linked;
}

bool CStepDialog::LinkStartUnitProcedure() {
    CStepRequired& required = *m_required;
    if (required.m_StartUnitProcedureID == -1) {
        CUnitProcedureSet procedures;
        if (!procedures.OpenSet(required.m_NewStepID)) {
            ShowMessage(L"Can't open Unit Procedure table to get StartUnitProcedureID!");
            return false;
        }
        procedures.Guard([&] {
            for (; !procedures.IsEOF(); procedures.MoveNext()) {
                if (procedures.m_UnitProcedureName == L"START") {
                    required.m_StartUnitProcedureID = procedures.m_UnitProcedureID;
                    break;
                }
            }
        });
        procedures.CloseSet();
        if (required.m_StartUnitProcedureID == -1) {
            ShowMessage(L"Can't find START Unit Procedure in Unit Procedure table!");
            return false;
        }
    }
    CUnitProcedureToStepSet links;
    if (!links.OpenSet(required.m_NewStepID)) {
        ShowMessage(L"Can't open UnitProcedure-To-Step table in adding a new step!");
        return false;
    }
    const bool written = links.Guard([&] {
        links.AddNew();
        links.m_StepID = required.m_NewStepID;
        links.m_UnitProcedureID = required.m_StartUnitProcedureID;
        links.Update();
    });
    links.CloseSet();
    return written;
}

bool CStepDialog::AdvanceStepCounter() {
    CProjectSet project;
    if (!project.OpenSet()) {
        return true;
    }
    const bool written = project.Guard([&] {
        if (project.IsEOF() ||
            !intake::ui::EqualsNoCase(m_required->m_StepName,
                                      L"Step" + std::to_wstring(project.m_StepCounter))) {
            return;
        }
        project.Edit();
        project.m_StepCounter += 1;
        project.Update();
    });
    project.CloseSet();
    return written;
}
