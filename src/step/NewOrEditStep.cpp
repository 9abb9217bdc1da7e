#include "forms/ShowFailure.h"
#include "intake/HostSession.h"
#include "intake/IntakeExport.h"
#include "records/ProjectSet.h"
#include "records/StepSet.h"
#include "step/StepDialog.h"
#include "step/StepSave.h"
#include "step/StepStorage.h"

namespace {

// "Step" + the project's step counter and "1.0"; "Step1" when the project cannot be read, and
// nothing when it has no row.
void ProposeStepName(const intake::CIntakeContext& ctx, std::wstring& name, std::wstring& version) {
    CProjectSet project(ctx);
    if (!project.OpenSet()) {
        ShowFailure(ctx, project);
        name = L"Step1";
        version = L"1.0";
        return;
    }
    if (!project.Guard([&] {
            if (!project.IsEOF()) {
                name = L"Step" + std::to_wstring(project.m_StepCounter);
                version = L"1.0";
            }
        })) {
        ShowFailure(ctx, project);
    }
    project.CloseSet();
}

// Both names when both are asked for; the outcome only then.
int32_t GiveNames(const std::wstring& name, const std::wstring& version, std::wstring* stepName,
                  std::wstring* stepVersionName, int32_t outcome) {
    // The order matters to callers: without stepName nothing is written, and without
    // stepVersionName the name is written but 0 is still returned.
    if (stepName == nullptr) {
        return 0;
    }
    *stepName = name;
    if (stepVersionName == nullptr) {
        return 0;
    }
    *stepVersionName = version;
    return outcome;
}

} // namespace

int32_t CIntakeExport::NewOrEditStep(int32_t processID, const std::wstring& processName,
                                     const std::wstring& processVersionName, int32_t stepID,
                                     int32_t* newStepID, std::wstring* stepName,
                                     std::wstring* stepVersionName,
                                     const std::wstring& commentFolder, int32_t insertPosition,
                                     int32_t referenceStepID) {
    CHostWaitCursor busy(*m_context);
    StepStorageOf(*m_context)->RecoverInterruptedSaves(*m_context);
    if (stepID == -1 &&
        RefusesStepPlacement(*m_context, processID, insertPosition, referenceStepID)) {
        return 0;
    }
    CStepDialog sheet(*m_context, commentFolder, stepID,
                      stepID == -1 ? L"Add a Step/Version" : L"Edit a Step/Version");
    std::wstring proposedName;
    std::wstring proposedVersion;
    if (stepID == -1) {
        ProposeStepName(*m_context, proposedName, proposedVersion);
    }
    sheet.InitStepSheet(processID, processName, processVersionName, insertPosition, referenceStepID,
                        proposedName, proposedVersion);

    CStepRequired* required = sheet.RequiredPage();
    sheet.SaveOnOK(true);
    if (sheet.DoModal() != intake::ui::IDOK) {
        // Cancel after a refused save (a conflict) saved nothing.
        return required && !sheet.SaveOutcome() ? required->m_OutcomeCode : 0;
    }
    if (sheet.SaveOutcome() != CSaveOutcome::Saved) {
        return 0;
    }
    const int32_t outcome = required->m_OutcomeCode;
    if (stepID != -1) {
        return GiveNames(required->m_StepName, required->m_StepVersionName, stepName,
                         stepVersionName, outcome);
    }
    if (newStepID == nullptr) {
        return 0;
    }
    *newStepID = required->m_NewStepID;
    // The names as the step's row holds them, by one read rather than a set over the wide row.
    intake::CDatabase* step = SessionStepDB(*m_context, required->m_NewStepID);
    if (step == nullptr) {
        return 0;
    }
    if (!step->IsOpen()) {
        ShowNotOpen(*m_context, NotOpenText::Opened);
        return 0;
    }
    int32_t result = 0;
    ShowingErrors(*m_context, [&] {
        if (const std::optional<CStepNames> names = ReadStepNames(*step)) {
            result = GiveNames(names->Name, names->Version, stepName, stepVersionName, outcome);
        }
    });
    return result;
}
