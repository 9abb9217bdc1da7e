/*
 * Carries a step's optional inputs and outputs into its record and removes the materials of
 * outputs that were given up. WriteOptionalColumns runs while the save's transactions are still
 * open: for an output with nothing chosen it finds the mixture by its composed name, checks
 * whether the step uses it, asks the user, and only queues the ID in m_mixturesToDelete. Save
 * calls DeleteOutputMixture for the queued IDs after its commits, so a failed save deletes no
 * material. The name lookups share one connection in m_materials, which Save resets when it is
 * done.
 */
#include "intake/HostSession.h"
#include "intake/MixtureSet.h"
#include "intake/ui/MessageBox.h"
#include "materials/MaterialCommonSet.h"
#include "materials/MaterialConnection.h"
#include "materials/MaterialPropertySet.h"
#include "records/IntakeRecordset.h"
#include "records/SaveQueries.h"
#include "records/StepSet.h"
#include "records/TblFieldMaterial.h"
#include "step/StepOptionalRow.h"
#include "step/StepSave.h"

#include <optional>

using intake::ui::ShowMessage;

namespace {

// The first material of the host's materials database with exactly this name (the column
// compares ignoring case, as the criteria did), by one query; none when there is none or the
// database cannot be read. `materials` keeps the connection for the rest of the save.
std::optional<int32_t> FindMixtureNamed(const std::wstring& name,
                                        std::shared_ptr<intake::CDatabase>& materials) {
    try {
        if (!materials) {
            materials = MaterialsConnection(SessionMaterialsDBFile());
        }
        // Opened on first use only: when both outputs are looked up, the second lookup finds the
        // connection of the first already open.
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
        // After an error the caller treats the output as having no mixture: its column is cleared
        // and nothing is queued for deletion.
        ShowDatabaseError(error);
        return std::nullopt;
    }
}

} // namespace

// Step "Wash", version "1" and which 2 give "Wash (1) - Output 2". FindMixtureNamed compares the
// whole text, so another format here would miss mixtures stored under this one.
std::wstring OutputMixtureName(const std::wstring& stepName, const std::wstring& stepVersionName,
                               int which) {
    return stepName + L" (" + stepVersionName + L") - Output " + std::to_wstring(which);
}

// Needs the record in add or edit mode with its name and version already set, because the mixture
// names are built from the record's fields and not from m_value.
void CStepSave::WriteOptionalColumns(CStepSet& record) {
    const CStepOptionalValues& optional = m_value.Optional;
    SetIdOrNull(record, record.m_InputIntermediate2ID, optional.InputIntermediate2ID);
    SetIdOrNull(record, record.m_InputIntermediate3ID, optional.InputIntermediate3ID);

    // `column` is a reference into the record, so assigning through it or passing its address to
    // SetFieldNull acts on the record's own field.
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
        const std::optional<int32_t> mixture = FindMixtureNamed(name, m_materials);
        const bool found = mixture.has_value();
        // The use check reads the step's database and may show a message, so it runs only for a
        // mixture that was found and has a nonzero ID.
        const bool inUse = found && *mixture != 0 && OutputMixtureInUse(*mixture, name);
        if (inUse) {
            // The column is left alone here, so an edited step keeps the output it had although
            // the page no longer has one chosen.
            continue;
        }
        // No mixture: the column becomes null without a question. Mixture found and the user
        // agrees: it is queued and the column becomes null. The user declines: neither happens and
        // the stored output stays.
        if (!found) {
            record.SetFieldNull(&output.column, true);
        } else if (Confirm(output.question)) {
            // Deleted once the step's save has committed.
            m_mixturesToDelete.push_back(*mixture);
            record.SetFieldNull(&output.column, true);
        }
    }

    record.m_BatchSizeBase = BatchSizeBaseToStore(optional, record.m_BatchSizeBase);
    record.m_ExcludeGasPhase = optional.ExcludeGasPhase ? 1 : 0;
    record.m_ExcludeGasPhaseFromKeyOutput = optional.ExcludeGasPhaseFromKeyOutput ? 1 : 0;
}

// One row for the material in the step's field-material set is enough to count as use. A set that
// cannot be opened counts as no use.
bool CStepSave::OutputMixtureInUse(int32_t materialID, const std::wstring& name) {
    CTblFieldMaterial fields;
    bool inUse = false;
    if (fields.OpenSet(SessionStepDB(m_stepID), materialID)) {
        inUse = !fields.IsEOF();
    }
    if (inUse) {
        ShowMessage(L"This Step Output Mixture " + name + L" is used in current Step!" +
                    L".\nThe Output Intermediate cannot be deleted!");
    }
    fields.CloseSet();
    return inUse;
}

// The material's own row goes first; its properties and components follow only if that row was
// there and its deletion succeeded, so a refused deletion leaves them in place.
void CStepSave::DeleteOutputMixture(int32_t mixtureID) {
    // Found by its name during the save: only its own rows are read.
    CMaterialCommonSet* materials = CMaterialCommonSet::GetShared();
    if (!materials->OpenForMaterial(mixtureID, L"", L"")) {
        return;
    }
    bool found = false;
    const bool deleted = materials->Guard([&] {
        if (!materials->IsEOF() && materials->GetMaterialID() == mixtureID) {
            found = true;
            materials->Delete();
        }
    });
    if (!deleted || !found) {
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
            // MoveNext steps off the row just deleted before the next one is tested. An error ends
            // the loop with the remaining rows kept, and the sets are still closed below.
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
