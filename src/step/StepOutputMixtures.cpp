#include "forms/ShowFailure.h"
#include "forms/ValueQuery.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "intake/ui/MessageBox.h"
#include "records/IntakeRecordset.h"
#include "records/SaveQueries.h"
#include "records/SaveUnit.h"
#include "records/StepSet.h"
#include "records/TblFieldMaterial.h"
#include "step/StepOptionalRow.h"
#include "step/StepSave.h"

#include <memory>
#include <optional>
#include <utility>

using intake::ui::ShowMessage;

namespace {

// A table of the materials database as the save's connection names it.
std::wstring Table(const intake::CDatabase& materials, const wchar_t* table) {
    return intake::FromUtf8(materials.SchemaPrefix() + intake::QuoteIdentifier(table));
}

// The first material of the host's materials database with exactly this name (the column
// compares ignoring case, as the criteria did), by one query the connection keeps; none when
// there is none.
std::optional<int32_t> FindMixtureNamed(const std::wstring& name, intake::CDatabase* materials) {
    if (materials == nullptr) {
        return std::nullopt;
    }
    // A failed read raises, which ends the save: the mixture's fate would be a guess.
    const std::shared_ptr<intake::CStatement> find = materials->Reused(
        intake::ToUtf8(L"SELECT \"MaterialID\" FROM " + Table(*materials, L"KZMaterial") +
                       L" WHERE \"MaterialName\" = :name ORDER BY \"MaterialID\" LIMIT 1"));
    find->Bind(L"name", name);
    if (!find->Step()) {
        return std::nullopt;
    }
    return IdValue(find->Column(0));
}

} // namespace

// Step "Wash", version "1" and which 2 give "Wash (1) - Output 2". FindMixtureNamed compares the
// whole text, so another format here would miss mixtures stored under this one.
std::wstring OutputMixtureName(const std::wstring& stepName, const std::wstring& stepVersionName,
                               int which) {
    return stepName + L" (" + stepVersionName + L") - Output " + std::to_wstring(which);
}

void CStepSave::WriteOptionalColumns(CStepSet& record) {
    const CStepOptionalValues& optional = m_value.Optional;
    SetIdOrNull(record, record.m_InputIntermediate2ID, optional.InputIntermediate2ID);
    SetIdOrNull(record, record.m_InputIntermediate3ID, optional.InputIntermediate3ID);
    for (const auto& [which, column] :
         {std::pair{2, &record.m_OutputIntermediate2ID}, {3, &record.m_OutputIntermediate3ID}}) {
        if (const std::optional<int32_t> stored = OutputToStore(which)) {
            SetIdOrNull(record, *column, *stored);
        }
    }
    record.m_BatchSizeBase = BatchSizeBaseToStore(optional, record.m_BatchSizeBase);
    record.m_ExcludeGasPhase = optional.ExcludeGasPhase ? 1 : 0;
    record.m_ExcludeGasPhaseFromKeyOutput = optional.ExcludeGasPhaseFromKeyOutput ? 1 : 0;
}

std::optional<int32_t> CStepSave::OutputToStore(int which) {
    const CStepOptionalValues& optional = m_value.Optional;
    const int32_t chosen =
        which == 2 ? optional.OutputIntermediate2ID : optional.OutputIntermediate3ID;
    if (chosen != -1) {
        return chosen;
    }
    // No such output (any more): its mixture goes too, unless the step still uses it.
    const std::wstring name = OutputMixtureName(m_value.StepName, m_value.StepVersionName, which);
    const std::optional<int32_t> mixture = FindMixtureNamed(name, m_materials);
    if (!mixture) {
        return -1;
    }
    if (*mixture != 0 && OutputMixtureInUse(*mixture, name)) {
        return std::nullopt;
    }
    const wchar_t* const question =
        which == 2
            ? L"Are you sure you wish to delete second step output intermeidate from your "
              L"Project?\n\n It will delete second step output mixture from material database as "
              L"well."
            : L"Are you sure you wish to delete third step output from your Project?\n\n It will "
              L"delete third step output mixture from material database as well.";
    if (!Confirm(question)) {
        return std::nullopt;
    }
    // Deleted in the save's unit of work, after the step's row.
    m_mixturesToDelete.push_back(*mixture);
    return -1;
}

bool CStepSave::HasOutputMixtureToConsider() {
    // An attached file is in the unit's write transaction, and its commit then waits for every
    // reader of it: the materials database is attached only when a mixture may go, so that a
    // host browsing materials does not hold up everybody's step saves. The look-up reads on the
    // connection the material sets share, which the sheet's lists keep open.
    const std::shared_ptr<intake::CDatabase> materials = MaterialsDatabase(m_ctx);
    const CStepOptionalValues& optional = m_value.Optional;
    for (const auto& [which, chosen] :
         {std::pair{2, optional.OutputIntermediate2ID}, {3, optional.OutputIntermediate3ID}}) {
        if (chosen == -1 &&
            FindMixtureNamed(OutputMixtureName(m_value.StepName, m_value.StepVersionName, which),
                             materials.get())) {
            return true;
        }
    }
    return false;
}

bool CStepSave::OutputMixtureInUse(int32_t materialID, const std::wstring& name) {
    CTblFieldMaterial fields(m_ctx);
    if (!fields.OpenSet(SessionStepDB(m_ctx, m_stepID), materialID)) {
        ShowFailure(m_ctx, fields);
        throw CSaveAborted{}; // shown above
    }
    const bool inUse = !fields.IsEOF();
    if (inUse) {
        ShowMessage(m_ctx, L"This Step Output Mixture " + name + L" is used in current Step!" +
                               L".\nThe Output Intermediate cannot be deleted!");
    }
    fields.CloseSet();
    return inUse;
}

void CStepSave::DeleteOutputMixture(int32_t mixtureID) {
    // Inside the save's unit of work: the mixture goes with the step's commit, or stays.
    intake::CDatabase& materials = *m_materials;
    const CQueryParams id{{L"id", int64_t{mixtureID}}};
    materials.Execute(
        L"DELETE FROM " + Table(materials, L"KZMaterial") + L" WHERE \"MaterialID\" = :id", id);
    materials.Execute(L"DELETE FROM " + Table(materials, L"ActualMaterialProperty") +
                          L" WHERE \"MaterialID\" = :id",
                      id);
    materials.Execute(L"DELETE FROM " + Table(materials, L"MixtureComponent") +
                          L" WHERE \"MaterialID\" = :id",
                      id);
}
