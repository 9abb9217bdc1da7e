#include "unitproc/UPSave.h"

#include "forms/ShowFailure.h"
#include "intake/HostSession.h"
#include "intake/ui/MessageBox.h"
#include "records/IntakeRecordset.h"
#include "records/OperationLibrarySet.h"
#include "records/OperationSet.h"
#include "records/OperationToUPSet.h"
#include "records/SaveQueries.h"
#include "records/SaveUnit.h"
#include "records/UnitProcedureSet.h"
#include "records/UnitProcedureToStepSet.h"
#include "unitproc/RecordWalk.h"
#include "unitproc/UPDialog.h"

using intake::ui::ShowMessage;

namespace {

// The operation type of every START operation, matched exactly.
constexpr wchar_t kStartOperationType[] = L"START";

// Runs `write` (start a row, fill it, commit it) on the set; a database error is shown, the set
// closed, and the answer is false. A clash of the server on the save's connection is raised for
// the save to run again.
template <class Set, class Write>
bool WriteRow(const intake::CDatabase* connection, Set& set, Write write) {
    if (!set.Guard(write)) {
        if (connection != nullptr) {
            RaiseServerClash(*connection, set.Failure());
        }
        ShowFailure(set.Context(), set);
        set.CloseSet();
        return false;
    }
    return true;
}

} // namespace

CSaveOutcome CUPSave::Save(const CUPValue& value) {
    m_value = value;
    m_savedID = -1;
    // One transaction of the step's database: the row and its links, or nothing.
    intake::CDatabase* step = SessionStepDB(m_ctx, m_value.StepID);
    if (step == nullptr || !step->IsOpen()) {
        return WriteRows() ? CSaveOutcome::Saved : CSaveOutcome::Failed;
    }
    try {
        // A save the server ended for a clash with another user's runs once more.
        return RunSave(*step, [&] { return SaveOnce(*step, value); });
    } catch (const intake::CDbError& error) {
        ShowMessage(m_ctx, IsBusyError(error) ? std::wstring(kProjectBusyText) : error.Text());
        m_savedID = -1;
        return CSaveOutcome::Failed;
    }
}

CSaveOutcome CUPSave::SaveOnce(intake::CDatabase& step, const CUPValue& value) {
    m_value = value;
    m_savedID = -1;
    CSaveUnit unit(step);
    if (!unit.Begin()) {
        ShowMessage(m_ctx, kProjectBusyText);
        return CSaveOutcome::Failed;
    }
    const std::wstring conflict = ConflictWithStored(step);
    if (!conflict.empty()) {
        ShowMessage(m_ctx, conflict, intake::ui::MessageStyle::Error);
        return CSaveOutcome::Conflict;
    }
    if (!WriteRows()) {
        m_savedID = -1;
        return CSaveOutcome::Failed;
    }
    if (!unit.Commit()) {
        m_savedID = -1;
        return CSaveOutcome::Failed;
    }
    return CSaveOutcome::Saved;
}

std::wstring CUPSave::ConflictWithStored(intake::CDatabase& step) {
    if (m_value.IsNew() || !m_value.Loaded) {
        return {};
    }
    const auto row = QueryRow(step,
                              LR"(SELECT "UnitProcedureName", "PrimaryEquipmentID" )"
                              LR"(FROM "UnitProcedure" WHERE "UnitProcedureID" = :id)",
                              {{L"id", int64_t{m_value.UnitProcedureID}}});
    if (!row) {
        return {}; // the save reports a missing row as it always did
    }
    const CUPRow& loaded = *m_value.Loaded;
    const std::wstring name = TextValue((*row)[0]);
    const int32_t equipment = IdValue((*row)[1]);
    // What this save writes: a value someone else set to the same loses nothing.
    const int32_t intendedEquipment =
        m_value.PrimaryEquipmentID == -1 ? equipment : m_value.PrimaryEquipmentID;
    std::vector<std::wstring> changed;
    if (name != loaded.Name && name != m_value.Name) {
        changed.push_back(L"its name is now \"" + name + L"\"");
    }
    if (equipment != loaded.PrimaryEquipmentID && equipment != intendedEquipment) {
        changed.push_back(L"its primary equipment unit");
    }
    // The dialog has closed by the time its save runs.
    return ConflictText(L"unit procedure", changed, false);
}

bool CUPDialog::Save() {
    CUPSave save(m_ctx);
    if (save.Save({m_StepID, m_UnitProcedureID, m_Name, m_PrimaryEquipmentID, m_StartOperationID,
                   m_Loaded}) != CSaveOutcome::Saved) {
        return false;
    }
    m_SavedUnitProcedureID = save.SavedUnitProcedureID();
    m_StartOperationID = save.StartOperationID();
    return true;
}

bool CUPSave::WriteRows() {
    const intake::CDatabase* connection = SessionStepDB(m_ctx, m_value.StepID);
    CUnitProcedureSet procedures(m_ctx);
    if (!procedures.OpenSet(m_value.StepID)) {
        ShowFailure(m_ctx, procedures);
        ShowMessage(m_ctx, L"Can't open Unit Procedure table for update!");
        return false;
    }
    if (!m_value.IsNew()) {
        WalkTo(procedures, [&] { return procedures.m_UnitProcedureID == m_value.UnitProcedureID; });
    }
    const bool written = WriteRow(connection, procedures, [&] {
        if (m_value.IsNew()) {
            procedures.AddNew();
        } else {
            // At the end of the set (the row is gone) this raises the database's error.
            procedures.Edit();
        }
        procedures.m_UnitProcedureName = m_value.Name;
        if (m_value.PrimaryEquipmentID != -1) {
            procedures.m_PrimaryEquipmentID = m_value.PrimaryEquipmentID;
        }
        procedures.Update();
        if (m_value.IsNew()) {
            procedures.MoveLast();
            m_savedID = procedures.m_UnitProcedureID;
        } else {
            m_savedID = m_value.UnitProcedureID;
        }
    });
    if (!written) {
        return false;
    }
    procedures.CloseSet();
    if (!m_value.IsNew()) {
        return true;
    }

    CUnitProcedureToStepSet stepLinks(m_ctx);
    if (!stepLinks.OpenSet(m_value.StepID)) {
        ShowFailure(m_ctx, stepLinks);
        ShowMessage(m_ctx, L"Can't open UnitProcedure-To-Step table for update!");
        return false;
    }
    if (!WriteRow(connection, stepLinks, [&] {
            stepLinks.AddNew();
            stepLinks.m_StepID = m_value.StepID;
            stepLinks.m_UnitProcedureID = m_savedID;
            stepLinks.Update();
        })) {
        return false;
    }
    stepLinks.CloseSet();

    if (m_value.StartOperationID == -1 && !FindStartOperation()) {
        return false;
    }

    COperationToUPSet operationLinks(m_ctx);
    if (!operationLinks.OpenSet(m_value.StepID)) {
        ShowFailure(m_ctx, operationLinks);
        ShowMessage(m_ctx, L"Can't open Operation-To-UnitProcedure table for update!");
        return false;
    }
    if (!WriteRow(connection, operationLinks, [&] {
            operationLinks.AddNew();
            operationLinks.m_StepID = m_value.StepID;
            operationLinks.m_UnitProcedureID = m_savedID;
            operationLinks.m_OperationID = m_value.StartOperationID;
            operationLinks.Update();
        })) {
        return false;
    }
    operationLinks.CloseSet();
    return true;
}

bool CUPSave::FindStartOperation() {
    COperationLibrarySet library(m_ctx);
    if (!library.OpenSet()) {
        ShowFailure(m_ctx, library);
        ShowMessage(m_ctx, L"Can't open Operation Library table to get StartOperationID!");
        return false;
    }
    const bool typeFound =
        WalkTo(library, [&] { return library.m_OperationTypeName == kStartOperationType; });
    const int32_t startType = library.m_OperationTypeID;
    library.CloseSet();
    if (!typeFound) {
        ShowMessage(m_ctx, L"Can't find Start Operation in Operation Library table!");
        return false;
    }

    COperationSet operations(m_ctx);
    if (!operations.OpenSet(m_value.StepID, -1)) {
        ShowFailure(m_ctx, operations);
        ShowMessage(m_ctx, L"Can't open Operation table to get StartOperationID!");
        return false;
    }
    const bool operationFound =
        WalkTo(operations, [&] { return operations.m_OperationTypeID == startType; });
    const int32_t startOperation = operations.m_OperationID;
    operations.CloseSet();
    if (!operationFound) {
        ShowMessage(m_ctx, L"Can't find Start Operation in Operation table!");
        return false;
    }
    m_value.StartOperationID = startOperation;
    return true;
}
