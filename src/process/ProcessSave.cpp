#include "process/ProcessSave.h"

#include "comments/CommentWrite.h"
#include "forms/ShowFailure.h"
#include "intake/HostSession.h"
#include "intake/ui/MessageBox.h"
#include "process/ProcessChecks.h"
#include "process/ProcessDialog.h"
#include "records/IntakeRecordset.h"
#include "records/SaveQueries.h"
#include "records/SaveUnit.h"
#include "units/UOMSetDefaults.h"

#include <vector>

using intake::CDbValue;
using intake::COleDateTime;
using intake::ui::ShowMessage;

namespace {

constexpr wchar_t kStartStepName[] = L"START";

// The conflict found, as a message; empty when the stored row is still the loaded one.
std::wstring ConflictWith(const CProcessRow& loaded, const std::optional<CProcessRow>& stored) {
    // No row at all means the process was deleted, and there is nothing to compare field by field.
    if (!stored) {
        return L"This process was deleted by someone else after you opened it.\n\nNothing was "
               L"saved. Press Cancel to close the form.";
    }
    std::vector<std::wstring> changed;
    // Compared exactly, case included, unlike the check for duplicate names: a change from "mix"
    // to "Mix" by someone else is still a change that must not be overwritten unseen.
    if (stored->Name != loaded.Name || stored->Version != loaded.Version) {
        changed.push_back(L"its name and version are now \"" + stored->Name + L"\" \"" +
                          stored->Version + L"\"");
    }
    if (stored->KeyRawMaterialID != loaded.KeyRawMaterialID) {
        changed.push_back(L"its key raw material");
    }
    if (stored->FinalProductID != loaded.FinalProductID) {
        changed.push_back(L"its final product");
    }
    if (stored->OutputUOMSetID != loaded.OutputUOMSetID) {
        changed.push_back(L"its output unit-of-measure set");
    }
    // Exact comparison of the stored day numbers is fine here, since both sides were read from the
    // same column and not calculated.
    if (stored->StartDateTime != loaded.StartDateTime) {
        changed.push_back(L"its start date and time");
    }
    return ConflictText(L"process", changed);
}

std::optional<CProcessRow> StoredProcess(intake::CDatabase& db, int32_t processID) {
    const auto row = QueryRow(db,
                              LR"(SELECT "ProcessName", "ProcessVersionName", "KeyRawMaterialID", )"
                              LR"("FinalProductMaterialID", "OutputUOMSetID", "StartDateTime" )"
                              LR"(FROM "Process" WHERE "ProcessID" = :id)",
                              {{L"id", int64_t{processID}}});
    if (!row) {
        return std::nullopt;
    }
    CProcessRow stored;
    stored.Name = TextValue((*row)[0]);
    stored.Version = TextValue((*row)[1]);
    stored.KeyRawMaterialID = IdValue((*row)[2]);
    stored.FinalProductID = IdValue((*row)[3]);
    stored.OutputUOMSetID = IdValue((*row)[4]);
    if (const auto* when = std::get_if<double>(&(*row)[5])) {
        stored.StartDateTime = *when;
    } else if (const auto* whole = std::get_if<int64_t>(&(*row)[5])) {
        stored.StartDateTime = static_cast<double>(*whole);
    }
    return stored;
}

// The project's preferred output set, read inside the save: an engine error aborts the save. A
// project without the table falls back as the set's own open does (its message, then none).
int32_t DefaultOutputUOMSetID(const intake::CIntakeContext& ctx, intake::CDatabase& db) {
    const wchar_t* const probe =
        db.OnServer() ? L"SELECT 1 FROM information_schema.tables WHERE table_schema = "
                        L"current_schema() AND lower(table_name) = 'prefer-unitsofmeasureset'"
                      : L"SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND "
                        L"name = 'PREFER-UnitsOfMeasureSet' COLLATE NOCASE";
    if (!QueryRow(db, probe)) {
        std::optional<CRecordsetFailure> failure;
        const int32_t id = DefaultProcessUOMSetID(ctx, -1, failure);
        ShowFailure(ctx, failure);
        return id;
    }
    const auto row =
        QueryRow(db, LR"(SELECT "OutputUOMSetID" FROM "PREFER-UnitsOfMeasureSet" LIMIT 1)");
    return row ? IdValue((*row)[0]) : -1;
}

} // namespace

CSaveOutcome CProcessSave::Save(const CProcessValue& value) {
    const HostApp* app = m_ctx.Host();
    if (app == nullptr) {
        ShowMessage(m_ctx, L"Can't get application pointer for updating Process table!");
        return CSaveOutcome::Failed;
    }
    intake::CDatabase* db = SessionProjectDB(m_ctx);
    if (db == nullptr || !db->IsOpen()) {
        if (db != nullptr) {
            ShowNotOpen(m_ctx, NotOpenText::Opened);
        }
        ShowMessage(m_ctx, L"Can't open Process table for update!");
        return CSaveOutcome::Failed;
    }
    // A time of day typed without a date is meant for the day the process is saved.
    m_startDateTime = value.StartDateTime;
    if (value.OptionalShown && m_startDateTime.m_dt < 1.0) {
        m_startDateTime = m_startDateTime.WithDateOf(COleDateTime::GetCurrentTime());
    }
    try {
        // A save the server ended for a clash with another user's runs once more.
        return RunSave(*db, [&] { return SaveOnce(*db, value); });
    } catch (const intake::CDbError& error) {
        ShowMessage(m_ctx, IsBusyError(error) ? std::wstring(kProjectBusyText) : error.Text());
        return CSaveOutcome::Failed;
    }
}

CSaveOutcome CProcessSave::SaveOnce(intake::CDatabase& db, const CProcessValue& value) {
    const HostApp* app = m_ctx.Host();
    const bool isNew = value.ProcessID == -1;
    CSaveUnit unit(db);
    if (!unit.Begin()) {
        ShowMessage(m_ctx, kProjectBusyText);
        return CSaveOutcome::Failed;
    }
    m_outputUOMSetID =
        value.OutputUOMSetID != -1 ? value.OutputUOMSetID : DefaultOutputUOMSetID(m_ctx, db);
    // The identifiers are written as they are, -1 included, as the record set wrote them.
    CQueryParams row{{L"name", value.Name},
                     {L"version", value.Version},
                     {L"product", int64_t{value.FinalProductID}},
                     {L"raw", int64_t{value.KeyRawMaterialID}},
                     {L"start", CDbValue{}},
                     {L"uom", int64_t{m_outputUOMSetID}}};
    if (m_startDateTime.IsValid()) {
        row[L"start"] = m_startDateTime.m_dt;
    }
    if (isNew) {
        const std::wstring insert =
            LR"(INSERT INTO "Process" ("ProcessName", "ProcessVersionName", )"
            LR"("FinalProductMaterialID", "KeyRawMaterialID", "StartDateTime", )"
            LR"("OutputUOMSetID") VALUES (:name, :version, :product, :raw, :start, :uom))";
        if (db.OnServer()) {
            // The server's row key is a column of its own, not the process's identifier.
            const auto added = QueryRow(db, insert + LR"( RETURNING "ProcessID")", row);
            m_processID = added ? IdValue((*added)[0]) : -1;
        } else {
            db.Execute(insert, row);
            m_processID = static_cast<int32_t>(db.LastInsertRowid());
        }
        db.Execute(LR"(INSERT INTO "Process-To-Project" ("ProjectID", "ProcessID", )"
                   LR"("ProcessName", "ProcessVersionName") )"
                   LR"(VALUES (:project, :process, :name, :version))",
                   {{L"project", IdOrNull(app->CurrentProjectID)},
                    {L"process", int64_t{m_processID}},
                    {L"name", value.Name},
                    {L"version", value.Version}});
        const auto startStep = QueryRow(db,
                                        LR"(SELECT "StepID", "StepName" FROM "ProjectStep" )"
                                        LR"(WHERE "StepName" = :start ORDER BY _rowid_ )"
                                        LR"(LIMIT 1)",
                                        {{L"start", std::wstring(kStartStepName)}});
        if (!startStep) {
            ShowMessage(m_ctx, L"Can't find START Step in Step table!");
            return CSaveOutcome::Failed;
        }
        db.Execute(LR"(INSERT INTO "Step-To-Process" ("ProcessID", "ProcessName", )"
                   LR"("ProcessVersionName", "StepID", "StepName", "StepVersionName", )"
                   LR"("StepOrder") VALUES (:process, :name, :version, :step, :stepName, )"
                   LR"(NULL, 0))",
                   {{L"process", int64_t{m_processID}},
                    {L"name", value.Name},
                    {L"version", value.Version},
                    {L"step", (*startStep)[0]},
                    {L"stepName", (*startStep)[1]}});
        // The next proposed name moves on once the proposed one was taken.
        if (const auto counter = QueryRow(db, LR"(SELECT _rowid_, "ProcessCounter" FROM "Project" )"
                                              LR"(ORDER BY _rowid_ LIMIT 1)")) {
            const int64_t current =
                std::get_if<int64_t>(&(*counter)[1]) ? std::get<int64_t>((*counter)[1]) : 0;
            if (NameUsesCounter(value.Name, static_cast<int32_t>(current))) {
                RequireRoomAbove(current, L"The project's process counter is at its largest "
                                          L"value; the process was not saved.");
                db.Execute(LR"(UPDATE "Project" SET "ProcessCounter" = "ProcessCounter" + 1 )"
                           LR"(WHERE _rowid_ = :row)",
                           {{L"row", (*counter)[0]}});
            }
        }
    } else {
        m_processID = value.ProcessID;
        const std::optional<CProcessRow> stored = StoredProcess(db, value.ProcessID);
        if (value.Loaded) {
            const std::wstring conflict = ConflictWith(*value.Loaded, stored);
            if (!conflict.empty()) {
                ShowMessage(m_ctx, conflict, intake::ui::MessageStyle::Error);
                return CSaveOutcome::Conflict;
            }
        }
        if (!stored) {
            throw intake::CDbError(L"No current record.");
        }
        row[L"id"] = int64_t{value.ProcessID};
        db.Execute(LR"(UPDATE "Process" SET "ProcessName" = :name, )"
                   LR"("ProcessVersionName" = :version, "FinalProductMaterialID" = :product, )"
                   LR"("KeyRawMaterialID" = :raw, "StartDateTime" = :start, )"
                   LR"("OutputUOMSetID" = :uom WHERE "ProcessID" = :id)",
                   row);
        const CQueryParams renamed{
            {L"name", value.Name}, {L"version", value.Version}, {L"id", int64_t{value.ProcessID}}};
        if (QueryRows(db, LR"(SELECT 1 FROM "Process-To-Project" WHERE "ProcessID" = :id LIMIT 1)",
                      {{L"id", int64_t{value.ProcessID}}})
                .empty()) {
            throw intake::CDbError(L"No current record.");
        }
        // Every copy of the name: each project link and each step link.
        db.Execute(LR"(UPDATE "Process-To-Project" SET "ProcessName" = :name, )"
                   LR"("ProcessVersionName" = :version WHERE "ProcessID" = :id)",
                   renamed);
        db.Execute(LR"(UPDATE "Step-To-Process" SET "ProcessName" = :name, )"
                   LR"("ProcessVersionName" = :version WHERE "ProcessID" = :id)",
                   renamed);
    }
    std::optional<CRecordsetFailure> failure;
    if (!WriteComments(m_ctx, CommentOwner::Process, m_processID, value.Comments, failure)) {
        RaiseServerClash(db, failure);
        ShowFailure(m_ctx, failure);
        return CSaveOutcome::Failed; // the unit rolls back
    }
    if (!unit.Commit()) {
        return CSaveOutcome::Failed;
    }
    return CSaveOutcome::Saved;
}

CProcessValue ProcessValueOf(CProcessDialog& sheet) {
    const CProcessRequired& required = sheet.Required();
    const CProcessOptional& optional = sheet.Optional();
    CProcessValue value;
    value.ProcessID = required.m_ProcessID;
    value.Name = required.m_ProcessName;
    value.Version = required.m_ProcessVersion;
    value.KeyRawMaterialID = required.m_KeyRawMaterialID;
    value.FinalProductID = required.m_FinalProductID;
    value.OutputUOMSetID = optional.m_OutputUOMSetID;
    value.StartDateTime = optional.m_StartDateTime;
    value.OptionalShown = optional.m_Shown;
    value.Loaded = sheet.LoadedRow();
    value.Comments = required.m_Comments.WorkingCopy();
    return value;
}

CSaveOutcome SaveProcessOf(CProcessDialog& sheet) {
    CProcessRequired& required = sheet.Required();
    CProcessSave save(sheet.Context());
    const CSaveOutcome outcome = save.Save(ProcessValueOf(sheet));
    if (outcome != CSaveOutcome::Saved) {
        return outcome;
    }
    if (required.IsNewProcess()) {
        required.m_NewProcessID = save.SavedProcessID();
    }
    sheet.Optional().m_OutputUOMSetID = save.OutputUOMSetID();
    sheet.Optional().m_StartDateTime = save.StartDateTime();
    return CSaveOutcome::Saved;
}

bool SaveProcess(CProcessDialog& sheet) {
    return SaveProcessOf(sheet) == CSaveOutcome::Saved;
}
