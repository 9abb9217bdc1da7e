#include "step/StepDialog.h"

#include "forms/NameCheck.h"
#include "materials/MaterialCommonSet.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageBox.h"
#include "records/PlantToProjectSet.h"
#include "records/StepSet.h"
#include "step/EditStepRequired.h"
#include "step/NewStepRequired.h"
#include "step/StepOptionalRow.h"
#include "units/DefaultUOMSet.h"

#include <cwctype>
#include <iterator>
#include <new>
#include <optional>
#include <vector>

using namespace intake::ui;

namespace {

// An identifier column as the editor keeps it: -1 for null.
int32_t IdOf(const CStepSet& row, const int32_t& member) {
    return row.IsFieldNull(&member) ? -1 : member;
}

CStepRowImage ImageOf(const CStepSet& row) {
    CStepRowImage image;
    image.Name = row.m_StepName;
    image.Version = row.m_StepVersionName;
    for (const int32_t* id :
         {&row.m_PlantID, &row.m_KeyInputIntermediateID, &row.m_KeyOutputIntermediateID,
          &row.m_InputIntermediate2ID, &row.m_InputIntermediate3ID, &row.m_OutputIntermediate2ID,
          &row.m_OutputIntermediate3ID, &row.m_InputUOMSetID, &row.m_OutputUOMSetID}) {
        image.Ids.push_back(IdOf(row, *id));
    }
    image.CleaningFlag = row.IsFieldNull(&row.m_CleaningFlag) || row.m_CleaningFlag == 0 ? 0 : 1;
    return image;
}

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

CStepDialog::CStepDialog(const std::wstring& commentFolder, int32_t stepID,
                         const std::wstring& title)
    : CPropertySheet(title), m_StepID(stepID) {
    m_optional = std::make_unique<CStepOptional>(m_Flags);
    m_comments =
        std::make_unique<CStepComments>(commentFolder, [this] { return m_Flags.DataEntry != 0; });
    try {
        if (stepID == -1) {
            m_required = std::make_unique<CNewStepRequired>(m_Flags, m_optional->Values());
        } else {
            m_required = std::make_unique<CEditStepRequired>(m_Flags, m_optional->Values());
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(L"Not enough memory to create Required tab dialog");
        return;
    }
    AddPage(*m_required);
    AddPage(*m_optional);
    AddPage(*m_comments);
}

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
        CDefaultUOMSet defaults;
        if (defaults.OpenSet()) {
            defaults.Guard([&] {
                if (!defaults.IsEOF()) {
                    m_required->m_InputUOMSetID = defaults.IsFieldNull(&defaults.m_InputUOMSetID)
                                                      ? -1
                                                      : defaults.m_InputUOMSetID;
                    m_required->m_OutputUOMSetID = defaults.IsFieldNull(&defaults.m_OutputUOMSetID)
                                                       ? -1
                                                       : defaults.m_OutputUOMSetID;
                }
            });
            defaults.CloseSet();
        }
        return pagesReady;
    }
    if (!LoadExistingStep() || !LoadIntermediateNames() || !LoadPlantName()) {
        return false;
    }
    return pagesReady;
}

bool CStepDialog::LoadExistingStep() {
    CStepSet step;
    if (!step.OpenSet(m_StepID)) {
        ShowMessage(L"Can't open Step table for intialization!");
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
        m_loaded = ImageOf(step);
    });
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
    CMaterialCommonSet* materials = CMaterialCommonSet::GetShared();
    if (!materials->OpenForMaterial(-1, L"", L"")) {
        ShowMessage(L"Can't open Pure Component table for initialization!");
        return false;
    }
    materials->Guard([&] {
        size_t matches = 0;
        for (; matches < std::size(wanted) && !materials->IsEOF(); materials->MoveNext()) {
            const int32_t id = materials->GetMaterialID();
            for (const auto& [material, name] : wanted) {
                if (material == id) {
                    *name = materials->GetMaterialName();
                    ++matches;
                }
            }
        }
    });
    materials->CloseIfOpen();
    return true;
}

bool CStepDialog::LoadPlantName() {
    CPlantToProjectSet plants;
    if (!plants.OpenSet()) {
        ShowMessage(L"Can't open the Plant-To-Project table in the database for initialization!");
        return false;
    }
    plants.Guard([&] {
        for (; !plants.IsEOF(); plants.MoveNext()) {
            if (plants.m_PlantID == m_required->m_PlantID) {
                m_required->m_PlantName = plants.m_PlantName;
                break;
            }
        }
    });
    plants.CloseSet();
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
        ShowMessage(L"Please enter the Step Name!", MessageStyle::Error);
        valid = false;
    } else if (RemoveInvalidNameChars(name)) {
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

std::wstring CStepDialog::ConflictWithStoredStep() {
    if (!m_loaded) {
        return {};
    }
    CStepSet step;
    std::optional<CStepRowImage> stored;
    if (step.OpenSet(m_StepID)) {
        step.Guard([&] {
            if (!step.IsEOF()) {
                stored = ImageOf(step);
            }
        });
        step.CloseSet();
    }
    if (!stored) {
        return {}; // the save reports a missing row as it always did
    }
    // What this save writes: a field someone else set to the same value loses nothing (the
    // sheet's own facility move is one).
    const CStepRequired& required = *m_required;
    const CStepOptionalValues& optional = m_optional->Values();
    const bool cleaning = optional.CleaningStep;
    const auto unlessCleaning = [&](int32_t id) { return cleaning ? -1 : id; };
    const std::vector<int32_t> intended = {required.m_PlantID,
                                           unlessCleaning(required.m_KeyInputIntermediateID),
                                           unlessCleaning(required.m_KeyOutputIntermediateID),
                                           unlessCleaning(optional.InputIntermediate2ID),
                                           unlessCleaning(optional.InputIntermediate3ID),
                                           unlessCleaning(optional.OutputIntermediate2ID),
                                           unlessCleaning(optional.OutputIntermediate3ID),
                                           required.m_InputUOMSetID,
                                           required.m_OutputUOMSetID};
    std::vector<std::wstring> changed;
    if ((stored->Name != m_loaded->Name || stored->Version != m_loaded->Version) &&
        (stored->Name != required.m_StepName || stored->Version != required.m_StepVersionName)) {
        changed.push_back(L"its name and version are now \"" + stored->Name + L"\" \"" +
                          stored->Version + L"\"");
    }
    const wchar_t* const what[] = {L"its facility",
                                   L"its key input intermediate",
                                   L"its key output intermediate",
                                   L"its second input",
                                   L"its third input",
                                   L"its second output",
                                   L"its third output",
                                   L"its input unit-of-measure set",
                                   L"its output unit-of-measure set"};
    for (size_t i = 0; i < stored->Ids.size() && i < std::size(what); ++i) {
        if (stored->Ids[i] != m_loaded->Ids[i] && stored->Ids[i] != intended[i]) {
            changed.push_back(what[i]);
        }
    }
    if (stored->CleaningFlag != m_loaded->CleaningFlag &&
        stored->CleaningFlag != (cleaning ? 1 : 0)) {
        changed.push_back(L"its cleaning-step flag");
    }
    if (changed.empty()) {
        return {};
    }
    std::wstring text = L"This step was changed by someone else after you opened it: ";
    for (size_t i = 0; i < changed.size(); ++i) {
        text += (i == 0 ? L"" : L"; ") + changed[i];
    }
    return text + L".\n\nNothing was saved. Press Cancel and open the step again to see the "
                  L"other changes.";
}
