#include "intake/HostSession.h"
#include "intake/MixtureSet.h"
#include "materials/MaterialCommonSet.h"
#include "materials/MaterialConnection.h"
#include "materials/MaterialPropertySet.h"
#include "platform/ui/MessageBox.h"
#include "records/IntakeRecordset.h"
#include "records/SaveQueries.h"
#include "records/StepSet.h"
#include "records/TblFieldMaterial.h"
#include "step/StepDialog.h"
#include "step/StepOptionalRow.h"

#include <optional>

using intake::ui::MessageAnswer;
using intake::ui::MessageStyle;
using intake::ui::ShowMessage;

namespace {

// The criteria that finds a material by its exact name; a quote in the name is doubled, so the
// name stays one text.
std::wstring MaterialNamed(const std::wstring& name) {
    std::wstring quoted;
    for (wchar_t c : name) {
        quoted += c;
        if (c == L'"') {
            quoted += c;
        }
    }
    return L"[MaterialName] = \"" + quoted + L"\"";
}

// The first material of the host's materials database with exactly this name (the column
// compares ignoring case, as the criteria did), by one query; none when there is none or the
// database cannot be read. `materials` keeps the connection for the rest of the save.
std::optional<int32_t> FindMixtureNamed(const std::wstring& name,
                                        std::shared_ptr<intake::CDatabase>& materials) {
    try {
        if (!materials) {
            materials = MaterialsConnection(SessionMaterialsDBFile());
        }
        if (!materials->IsOpen()) {
            materials->Open(
                intake::CConnectString::Make(SessionMaterialsDBFile(), intake::DatabasePassword()));
        }
        const auto row = QueryRow(*materials,
                                  L"SELECT MaterialID FROM KZMaterial WHERE MaterialName = :name "
                                  L"ORDER BY MaterialID LIMIT 1",
                                  {{L"name", name}});
        if (!row) {
            return std::nullopt;
        }
        return IdValue((*row)[0]);
    } catch (const intake::CDbError& error) {
        ShowDatabaseError(error);
        return std::nullopt;
    }
}

} // namespace

std::wstring CStepDialog::OutputMixtureName(const std::wstring& stepName,
                                            const std::wstring& stepVersionName, int which) {
    return stepName + L" (" + stepVersionName + L") - Output " + std::to_wstring(which);
}

void CStepDialog::WriteOptionalColumns(CStepSet& record) {
    const CStepOptionalValues& optional = m_optional->Values();
    SetIdOrNull(record, record.m_InputIntermediate2ID, optional.InputIntermediate2ID);
    SetIdOrNull(record, record.m_InputIntermediate3ID, optional.InputIntermediate3ID);

    struct COutput {
        int which;
        int32_t chosen;
        int32_t& column;
        const wchar_t* question;
    };
    const COutput outputs[] = {
        {2, optional.OutputIntermediate2ID, record.m_OutputIntermediate2ID,
         L"Are you sure you wish to delete second step output intermeidate from your "
         L"Project?\n\n It will delete second step output mixture from material database as "
         L"well."},
        {3, optional.OutputIntermediate3ID, record.m_OutputIntermediate3ID,
         L"Are you sure you wish to delete third step output from your Project?\n\n It will "
         L"delete third step output mixture from material database as well."},
    };
    for (const COutput& output : outputs) {
        if (output.chosen != -1) {
            SetIdOrNull(record, output.column, output.chosen);
            continue;
        }
        // No such output (any more): its mixture goes too, unless the step still uses it.
        const std::wstring name =
            OutputMixtureName(record.m_StepName, record.m_StepVersionName, output.which);
        const std::optional<int32_t> mixture = FindMixtureNamed(name, m_materialsForSave);
        const bool found = mixture.has_value();
        const bool inUse =
            found && *mixture != 0 && OutputMixtureInUse(record.m_StepID, *mixture, name);
        if (inUse) {
            continue;
        }
        if (!found) {
            record.SetFieldNull(&output.column, true);
        } else if (ShowMessage(output.question, MessageStyle::Question) == MessageAnswer::Yes) {
            // Deleted once the step's save has committed.
            m_mixturesToDelete.push_back(output.which);
            record.SetFieldNull(&output.column, true);
        }
    }

    record.m_BatchSizeBase = BatchSizeBaseToStore(optional, record.m_BatchSizeBase);
    record.m_ExcludeGasPhase = optional.ExcludeGasPhase ? 1 : 0;
    record.m_ExcludeGasPhaseFromKeyOutput = optional.ExcludeGasPhaseFromKeyOutput ? 1 : 0;
}

bool CStepDialog::OutputMixtureInUse(int32_t stepID, int32_t materialID, const std::wstring& name) {
    CTblFieldMaterial fields;
    bool inUse = false;
    if (fields.OpenSet(SessionStepDB(stepID), materialID)) {
        inUse = !fields.IsEOF();
    }
    if (inUse) {
        ShowMessage(L"This Step Output Mixture " + name + L" is used in current Step!" +
                    L".\nThe Output Intermediate cannot be deleted!");
    }
    fields.CloseSet();
    return inUse;
}

void CStepDialog::DeleteOutputMixture(int which) {
    const std::wstring name =
        OutputMixtureName(m_required->m_StepName, m_required->m_StepVersionName, which);
    CMaterialCommonSet* materials = CMaterialCommonSet::GetShared();
    if (!materials->OpenForMaterial(-1, L"", L"")) {
        return;
    }
    int32_t mixtureID = -1;
    const bool deleted = materials->Guard([&] {
        if (materials->FindFirst(MaterialNamed(name))) {
            mixtureID = materials->GetMaterialID();
            materials->Delete();
        }
    });
    if (!deleted || mixtureID == -1) {
        materials->CloseIfOpen();
        return;
    }
    CMaterialPropertySet* properties = CMaterialPropertySet::GetShared();
    if (properties->OpenForProperty(-1, -1, L"", L"")) {
        properties->DeleteAllForMaterial(mixtureID);
    }
    CMixtureSet components;
    if (components.OpenSet(mixtureID)) {
        try {
            while (!components.IsEOF()) {
                components.Delete();
                components.MoveNext();
            }
        } catch (const intake::CDbError& error) {
            ShowMessage(error.Text());
        }
    }
    properties->CloseIfOpen();
    components.CloseSet();
    materials->CloseIfOpen();
}
