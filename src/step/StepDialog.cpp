#include "step/StepDialog.h"

#include "forms/NameCheck.h"
#include "forms/ShowFailure.h"
#include "forms/ValueQuery.h"
#include "intake/ui/Edit.h"
#include "intake/ui/MessageBox.h"
#include "materials/MaterialCommonSet.h"
#include "records/PlantToProjectSet.h"
#include "records/StepSet.h"
#include "step/EditStepRequired.h"
#include "step/NewStepRequired.h"
#include "step/StepOptionalRow.h"
#include "step/StepSave.h"
#include "units/DefaultUOMSet.h"

#include <cwctype>
#include <map>
#include <new>
#include <optional>
#include <vector>

using namespace intake::ui;

namespace {

// An identifier column as the editor keeps it: -1 for null.
int32_t IdOf(const CStepSet& row, const int32_t& member) {
    // IsFieldNull recognises a column by the address of its member, so the caller must pass the
    // field of this very row; a copy of the number would not be found.
    return row.IsFieldNull(&member) ? -1 : member;
}

// Narrows the range [begin, end) from both sides. For "  Mix " begin stops at 2 and end at 5, so
// three characters from position 2 are returned. Text of only white space ends with begin equal to
// end and gives an empty string.
std::wstring Trimmed(const std::wstring& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::iswspace(text[begin])) {
        ++begin;
    }
    while (end > begin && std::iswspace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

} // namespace

CStepDialog::CStepDialog(const intake::CIntakeContext& ctx, const std::wstring& commentFolder,
                         int32_t stepID, const std::wstring& title)
    : CPropertySheet(title), m_StepID(stepID), m_ctx(ctx) {
    RunOn(ctx.NamedBackend(), ctx.NamedMessageHandler());
    m_optional = std::make_unique<CStepOptional>(ctx, m_Flags);
    m_comments = std::make_unique<CStepComments>(ctx, commentFolder,
                                                 [this] { return m_Flags.DataEntry != 0; });
    try {
        if (stepID == -1) {
            m_required = std::make_unique<CNewStepRequired>(ctx, m_Flags, m_optional->Values());
        } else {
            m_required = std::make_unique<CEditStepRequired>(ctx, m_Flags, m_optional->Values());
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(m_ctx, L"Not enough memory to create Required tab dialog");
        return;
    }
    AddPage(*m_required);
    AddPage(*m_optional);
    AddPage(*m_comments);
}

// Members are destroyed in reverse order of declaration, so the Required page goes before the
// Optional page whose values it was given, and m_Flags outlives both.
CStepDialog::~CStepDialog() = default;

bool CStepDialog::InitStepSheet(int32_t processID, const std::wstring& processName,
                                const std::wstring& processVersionName, int32_t insertPosition,
                                int32_t referenceStepID, const std::wstring& proposedName,
                                const std::wstring& proposedVersion) {
    if (!m_required) {
        return false;
    }
    m_ProcessID = processID;
    m_ProcessName = processName;
    m_ProcessVersionName = processVersionName;
    m_InsertPosition = insertPosition;
    m_ReferenceStepID = referenceStepID;

    const bool pagesReady = m_required->SetStepContext(m_StepID, processID) &&
                            m_optional->SetStep(m_StepID) && m_comments->SetStep(m_StepID);
    m_required->m_EditedStepID = m_StepID;

    if (m_StepID == -1) {
        m_required->m_StepName = proposedName;
        m_required->m_StepVersionName = proposedVersion;
        CDefaultUOMSet defaults(m_ctx);
        if (defaults.OpenSet()) {
            if (!defaults.Guard([&] {
                    if (!defaults.IsEOF()) {
                        m_required->m_InputUOMSetID =
                            defaults.IsFieldNull(&defaults.m_InputUOMSetID)
                                ? -1
                                : defaults.m_InputUOMSetID;
                        m_required->m_OutputUOMSetID =
                            defaults.IsFieldNull(&defaults.m_OutputUOMSetID)
                                ? -1
                                : defaults.m_OutputUOMSetID;
                    }
                })) {
                ShowFailure(m_ctx, defaults);
            }
            defaults.CloseSet();
        } else {
            ShowFailure(m_ctx, defaults);
        }
        return pagesReady;
    }
    // The edit page selects the stored plant by its identifier: no plant name to read.
    if (!LoadExistingStep() || !LoadIntermediateNames()) {
        return false;
    }
    return pagesReady;
}

bool CStepDialog::LoadExistingStep() {
    CStepSet step(m_ctx);
    if (!step.OpenSet(m_StepID)) {
        ShowFailure(m_ctx, step);
        ShowMessage(m_ctx, L"Can't open Step table for intialization!");
        return false;
    }
    bool found = false;
    const bool read = step.Guard([&] {
        for (; !step.IsEOF(); step.MoveNext()) {
            if (step.m_StepID == m_StepID) {
                found = true;
                break;
            }
        }
        if (!found) {
            return;
        }
        CStepRequired& required = *m_required;
        required.m_StepName = step.m_StepName;
        required.m_StepVersionName = step.m_StepVersionName;
        required.m_PlantID = IdOf(step, step.m_PlantID);
        required.m_KeyInputIntermediateID = IdOf(step, step.m_KeyInputIntermediateID);
        required.m_KeyOutputIntermediateID = IdOf(step, step.m_KeyOutputIntermediateID);
        required.m_InputUOMSetID = IdOf(step, step.m_InputUOMSetID);
        required.m_OutputUOMSetID = IdOf(step, step.m_OutputUOMSetID);
        required.m_LoadedPlantID = required.m_PlantID;

        LoadStepOptionalValues(step, m_optional->Values());
        m_Flags.CleaningStep = m_optional->Values().CleaningStep ? 1 : 0;
        m_loaded = StepRowImageOf(step);
    });
    if (!read) {
        ShowFailure(m_ctx, step);
    }
    step.CloseSet();
    return read && found;
}

bool CStepDialog::LoadIntermediateNames() {
    CStepRequired& required = *m_required;
    CStepOptionalValues& optional = m_optional->Values();
    const std::pair<int32_t, std::wstring*> wanted[] = {
        {required.m_KeyInputIntermediateID, &required.m_KeyInputName},
        {optional.InputIntermediate2ID, &optional.InputIntermediate2Name},
        {optional.InputIntermediate3ID, &optional.InputIntermediate3Name},
        {required.m_KeyOutputIntermediateID, &required.m_KeyOutputName},
        {optional.OutputIntermediate2ID, &optional.OutputIntermediate2Name},
        {optional.OutputIntermediate3ID, &optional.OutputIntermediate3Name},
    };
    std::vector<int32_t> ids;
    for (const auto& entry : wanted) {
        ids.push_back(entry.first);
    }
    std::map<int32_t, std::wstring> names;
    if (!ReadMaterialNames(m_ctx, ids, names)) {
        ShowMessage(m_ctx, L"Can't open Pure Component table for initialization!");
        return false;
    }
    for (const auto& [material, name] : wanted) {
        if (const auto found = names.find(material); found != names.end()) {
            *name = found->second;
        }
    }
    return true;
}

bool CStepDialog::OnOK() {
    if (!m_required) {
        return false;
    }
    CStepRequired& required = *m_required;
    if (required.IsWindow() && !required.UpdateData(true)) {
        return false;
    }
    std::wstring name = Trimmed(required.m_StepName);
    bool valid = true;
    if (name.empty()) {
        ShowMessage(m_ctx, L"Please enter the Step Name!", MessageStyle::Error);
        valid = false;
    } else if (RemoveInvalidNameChars(m_ctx, name)) {
        valid = false;
    }
    if (!valid) {
        SetActivePage(required);
        required.GotoDlgCtrl(required.NameBox());
        return false;
    }
    if (!ConfirmPages()) {
        return false;
    }
    if (m_saveOnOK) {
        m_outcome = SaveStep();
        return *m_outcome != CSaveOutcome::Conflict;
    }
    return true;
}

CStepValue CStepDialog::Value() const {
    const CStepRequired& required = *m_required;
    CStepValue value;
    value.OutcomeCode = required.m_OutcomeCode;
    value.EditedStepID = required.m_EditedStepID;
    value.NewStepID = required.m_NewStepID;
    value.StepName = required.m_StepName;
    value.StepVersionName = required.m_StepVersionName;
    value.PlantID = required.m_PlantID;
    value.KeyInputIntermediateID = required.m_KeyInputIntermediateID;
    value.KeyOutputIntermediateID = required.m_KeyOutputIntermediateID;
    value.InputUOMSetID = required.m_InputUOMSetID;
    value.OutputUOMSetID = required.m_OutputUOMSetID;
    value.StartUnitProcedureID = required.m_StartUnitProcedureID;
    value.Optional = m_optional->Values();
    value.OptionalShown = m_optional->PageShown();
    value.ProcessID = m_ProcessID;
    value.ProcessName = m_ProcessName;
    value.ProcessVersionName = m_ProcessVersionName;
    value.InsertPosition = m_InsertPosition;
    value.ReferenceStepID = m_ReferenceStepID;
    value.Loaded = m_loaded;
    value.Pages = m_optional->PagesData();
    value.Comments = m_comments->Comments().WorkingCopy();
    return value;
}

CSaveOutcome CStepDialog::SaveStep() {
    if (!m_required) {
        return CSaveOutcome::Failed;
    }
    CStepSave save(m_ctx);
    const CSaveOutcome outcome = save.Save(Value());
    if (outcome == CSaveOutcome::Saved) {
        m_required->m_NewStepID = save.SavedStepID();
    }
    return outcome;
}
