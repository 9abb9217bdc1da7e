#include "step/StepSave.h"

#include "comments/CommentWrite.h"
#include "forms/ShowFailure.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/Text.h"
#include "intake/ui/MessageBox.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/ui/TextCompare.h"
#include "records/IntakeRecordset.h"
#include "records/SaveQueries.h"
#include "records/SaveUnit.h"
#include "records/StepSet.h"
#include "siblings/ActiformTable.h"
#include "siblings/ProctextEntry.h"
#include "step/CellTypeWrite.h"
#include "step/StepOptionalRow.h"
#include "step/StepRequired.h"
#include "step/StepStorage.h"

#include <limits>
#include <optional>

using intake::ui::ShowMessage;

namespace {

// The project database for the save, or null after the message of the first set it would
// have opened.
intake::CDatabase* ProjectForSave(const intake::CIntakeContext& ctx, const wchar_t* cannotOpen) {
    intake::CDatabase* project = SessionProjectDB(ctx);
    if (project != nullptr && project->IsOpen()) {
        return project;
    }
    if (project != nullptr) {
        ShowNotOpen(ctx, NotOpenText::Opened);
    }
    ShowMessage(ctx, cannotOpen);
    return nullptr;
}

// A table of the step's database, named with its schema where the save's connection holds it.
std::wstring StepTable(const intake::CDatabase& step, const wchar_t* table) {
    return intake::FromUtf8(step.SchemaPrefix() + intake::QuoteIdentifier(table));
}

// An open connection, or null (a step whose file is missing is not written).
intake::CDatabase* OpenOrNull(intake::CDatabase* db) {
    return db != nullptr && db->IsOpen() ? db : nullptr;
}

} // namespace

CStepRowImage StepRowImageOf(const CStepSet& row) {
    CStepRowImage image;
    image.Name = row.m_StepName;
    image.Version = row.m_StepVersionName;
    for (const int32_t* id :
         {&row.m_PlantID, &row.m_KeyInputIntermediateID, &row.m_KeyOutputIntermediateID,
          &row.m_InputIntermediate2ID, &row.m_InputIntermediate3ID, &row.m_OutputIntermediate2ID,
          &row.m_OutputIntermediate3ID, &row.m_InputUOMSetID, &row.m_OutputUOMSetID}) {
        image.Ids.push_back(row.IsFieldNull(id) ? -1 : *id);
    }
    image.CleaningFlag = row.IsFieldNull(&row.m_CleaningFlag) || row.m_CleaningFlag == 0 ? 0 : 1;
    image.BatchSizeBase = row.m_BatchSizeBase;
    image.ExcludeGasPhase = row.m_ExcludeGasPhase != 0 ? 1 : 0;
    image.ExcludeGasPhaseFromKeyOutput = row.m_ExcludeGasPhaseFromKeyOutput != 0 ? 1 : 0;
    image.ActivityCoefficientModel =
        row.IsFieldNull(&row.m_ActivityCoefficientModel) ? -1 : row.m_ActivityCoefficientModel;
    image.StartDateTime = row.IsFieldNull(&row.m_StartDateTime) ? 0.0 : row.m_StartDateTime.m_dt;
    return image;
}

CStepSave::CStepSave(const intake::CIntakeContext& ctx, CStepSaveHooks hooks)
    : m_hooks(std::move(hooks)), m_ctx(ctx) {}

CStepSave::~CStepSave() = default;

bool CStepSave::Confirm(const std::wstring& question) {
    if (m_hooks.Confirm) {
        return m_hooks.Confirm(question);
    }
    return ShowMessage(m_ctx, question, intake::ui::MessageStyle::Question) ==
           intake::ui::MessageAnswer::Yes;
}

CSaveOutcome CStepSave::Save(const CStepValue& value) {
    m_value = value;
    CHostWaitCursor busy(m_ctx);
    const bool newStep = m_value.EditedStepID == -1;
    const bool linked = m_value.OutcomeCode == CStepRequired::kStepLinked;
    const bool copied = m_value.OutcomeCode == CStepRequired::kStepCopied;
    const bool entered = newStep && !linked && !copied;

    intake::CDatabase* project = ProjectForSave(
        m_ctx, entered   ? L"Can't open Project Step table for update!"
               : newStep ? L"Can't open Query QryStepInProcessVersion for updating step order!"
                         : L"Can't open query: QryStepToProcessForStepID for update!");
    if (project == nullptr) {
        return CSaveOutcome::Failed;
    }
    // Another host may take the new step's number between the file's making and the unit of
    // work: the save then starts again with the next number.
    constexpr int kTries = 3;
    for (int attempt = 1;; ++attempt) {
        m_mixturesToDelete.clear();
        m_storedProcess.reset();
        m_stepID = newStep ? m_value.NewStepID : m_value.EditedStepID;
        bool retry = false;
        const CSaveOutcome outcome = SaveOnce(*project, retry);
        m_materials = nullptr;
        if (!retry) {
            return outcome;
        }
        if (attempt == kTries) {
            ShowMessage(m_ctx, kProjectBusyText);
            return CSaveOutcome::Failed;
        }
    }
}

CSaveOutcome CStepSave::SaveOnce(intake::CDatabase& project, bool& retry) {
    const bool newStep = m_value.EditedStepID == -1;
    const bool linked = m_value.OutcomeCode == CStepRequired::kStepLinked;
    const bool copied = m_value.OutcomeCode == CStepRequired::kStepCopied;
    const bool entered = newStep && !linked && !copied;

    // Destroyed in the reverse order: the step's look-up is given back, the unit rolls back
    // unless committed and detaches the step's database, then a new one that is no step goes.
    const std::unique_ptr<CStepStorage> storage = StepStorageOf(m_ctx);
    std::unique_ptr<INewStepDatabase> made;
    bool saved = false;
    std::wstring failure;
    try {
        CSaveUnit unit(project);
        std::optional<CSavingStepDatabase> stepInSave;
        if (entered) {
            const HostApp* app = m_ctx.Host();
            made = storage->NewStep(m_ctx, app ? app->StepTemplateFile : std::wstring());
            if (!ShowUnlessMade(made->Prepare(unit), *made)) {
                return CSaveOutcome::Failed;
            }
        } else if (!newStep && OpenOrNull(SessionStepDB(m_ctx, m_stepID)) != nullptr) {
            const std::wstring address = SessionStepDBFile(m_ctx, m_stepID);
            if (storage->IsGone(address)) {
                ShowMessage(m_ctx, L"The database file of the step \"" + address +
                                       L"\" is missing. Nothing was saved.");
                return CSaveOutcome::Failed;
            }
            intake::CDatabase& step = unit.Attach(address, "step");
            stepInSave.emplace(m_ctx, m_stepID, &step, address);
        }
        // A removed second or third output may take its mixture along: the materials database
        // joins the unit of work (a project without the file has no mixture to delete; on a
        // server it is a schema of the project's database).
        const CStepOptionalValues& optional = m_value.Optional;
        const std::wstring materials = SessionMaterialsDBFile(m_ctx);
        if (!copied && !linked && !optional.CleaningStep &&
            (optional.OutputIntermediate2ID == -1 || optional.OutputIntermediate3ID == -1) &&
            (intake::CConnectString::IsServer(materials) || intake::IsRegularFile(materials)) &&
            HasOutputMixtureToConsider()) {
            m_materials = &unit.Attach(materials, "materials");
        }
        if (!unit.Begin()) {
            ShowMessage(m_ctx, kProjectBusyText);
            return CSaveOutcome::Failed;
        }
        if (entered) {
            const CNewStepState state = made->Make(unit);
            if (state == CNewStepState::Taken) {
                made.reset();
                retry = true;
                return CSaveOutcome::Failed;
            }
            if (!ShowUnlessMade(state, *made)) {
                return CSaveOutcome::Failed;
            }
            m_stepID = made->StepID();
            stepInSave.emplace(m_ctx, m_stepID, &made->Database(), made->Address());
            if (!AddProjectStep(project)) {
                return CSaveOutcome::Failed;
            }
        }
        if (!newStep && stepInSave) {
            const std::wstring conflict = ConflictWithStoredStep();
            if (!conflict.empty()) {
                ShowMessage(m_ctx, conflict, intake::ui::MessageStyle::Error);
                return CSaveOutcome::Conflict;
            }
        }
        if (newStep && !copied) {
            const std::wstring conflict = ConflictWithStoredProcess(project);
            if (!conflict.empty()) {
                ShowMessage(m_ctx, conflict, intake::ui::MessageStyle::Error);
                return CSaveOutcome::Conflict;
            }
        }
        if (!copied) {
            if (!linked && !WriteStepRecord()) {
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
            if (!linked && !WritePagesData()) {
                return CSaveOutcome::Failed;
            }
        }
        if (copied && !UpdateStepOrder()) {
            return CSaveOutcome::Failed;
        }
        for (int32_t mixture : m_mixturesToDelete) {
            DeleteOutputMixture(mixture);
        }
        if (!unit.Commit()) {
            return CSaveOutcome::Failed;
        }
        saved = true;
    } catch (const intake::CDbError& error) {
        failure = IsBusyError(error) ? std::wstring(kProjectBusyText) : error.Text();
    } catch (const CSaveAborted&) {
        // shown where it happened
    }
    if (!saved && made) {
        saved = made->CommittedAfterAll(project);
    }
    if (!saved) {
        if (!failure.empty()) {
            ShowMessage(m_ctx, failure);
        }
        return CSaveOutcome::Failed;
    }
    if (made) {
        // The rows are committed: the step exists, and the host opens it from now on.
        made->Keep();
        OpenAndRegisterStep(m_ctx, m_stepID);
    }
    return CSaveOutcome::Saved;
}

bool CStepSave::WriteStepRecord() {
    return m_value.EditedStepID == -1 ? AddStepRecord() : EditStepRecord();
}

bool CStepSave::AddStepRecord() {
    intake::CDatabase* step = SessionStepDB(m_ctx, m_stepID);
    if (step == nullptr || !step->IsOpen()) {
        if (step != nullptr) {
            ShowNotOpen(m_ctx, NotOpenText::Opened);
        }
        ShowMessage(m_ctx, L"Can't open Step table for update!");
        return false;
    }
    const CStepValue& required = m_value;
    const CStepOptionalValues& optional = m_value.Optional;
    // A column not given stays null, and so does an empty text, as in a row added through
    // the set.
    CStepColumns row;
    const auto id = [&](const char* column, int32_t value) {
        row.emplace_back(column,
                         value == -1 ? intake::CDbValue{} : intake::CDbValue{int64_t{value}});
    };
    const auto text = [&](const char* column, const std::wstring& value) {
        if (!value.empty()) {
            row.emplace_back(column, value);
        }
    };
    const auto number = [&](const char* column, int64_t value) { row.emplace_back(column, value); };
    id("StepID", m_stepID);
    text("StepName", required.StepName);
    text("StepVersionName", required.StepVersionName);
    id("PlantID", required.PlantID);
    id("InputUOMSetID", required.InputUOMSetID);
    id("OutputUOMSetID", required.OutputUOMSetID);
    row.emplace_back("ScaleFactor", 1.0);
    if (!optional.CleaningStep) {
        id("KeyInputIntermediateID", required.KeyInputIntermediateID);
        id("KeyOutputIntermediateID", required.KeyOutputIntermediateID);
        number("CleaningFlag", 0);
        id("InputIntermediate2ID", optional.InputIntermediate2ID);
        id("InputIntermediate3ID", optional.InputIntermediate3ID);
        id("OutputIntermediate2ID", OutputToStore(2).value_or(-1));
        id("OutputIntermediate3ID", OutputToStore(3).value_or(-1));
        text("BatchSizeBase", BatchSizeBaseToStore(optional, std::wstring()));
        number("ExcludeGasPhase", optional.ExcludeGasPhase ? 1 : 0);
        number("ExcludeGasPhaseFromKeyOutput", optional.ExcludeGasPhaseFromKeyOutput ? 1 : 0);
    } else {
        number("CleaningFlag", 1);
        text("BatchSizeBase", L"PureComp");
        number("ExcludeGasPhase", 0);
        number("ExcludeGasPhaseFromKeyOutput", 0);
    }
    const intake::COleDateTime start = StartTimeToStore(optional.StartTime, m_value.OptionalShown,
                                                        intake::COleDateTime::GetCurrentTime());
    row.emplace_back("StartDateTime",
                     start.IsValid() ? intake::CDbValue{start.m_dt} : intake::CDbValue{});
    id("ActivityCoefficientModel", optional.ActivityCoefficientModel);
    return ShowingErrors(m_ctx, [&] { InsertStepRow(*step, row); });
}

bool CStepSave::EditStepRecord() {
    const CStepValue& required = m_value;
    const CStepOptionalValues& optional = m_value.Optional;
    CStepSet record(m_ctx);
    const int32_t stepID = PrepareStepRecord(record);
    if (stepID == 0) {
        return false;
    }
    record.m_StepID = stepID;
    record.m_StepName = required.StepName;
    record.m_StepVersionName = required.StepVersionName;
    SetIdOrNull(record, record.m_PlantID, required.PlantID);
    SetIdOrNull(record, record.m_InputUOMSetID, required.InputUOMSetID);
    SetIdOrNull(record, record.m_OutputUOMSetID, required.OutputUOMSetID);
    if (!optional.CleaningStep) {
        SetIdOrNull(record, record.m_KeyInputIntermediateID, required.KeyInputIntermediateID);
        SetIdOrNull(record, record.m_KeyOutputIntermediateID, required.KeyOutputIntermediateID);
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
    record.m_StartDateTime = StartTimeToStore(optional.StartTime, m_value.OptionalShown,
                                              intake::COleDateTime::GetCurrentTime());
    record.SetFieldNull(&record.m_StartDateTime, !record.m_StartDateTime.IsValid());
    SetIdOrNull(record, record.m_ActivityCoefficientModel, optional.ActivityCoefficientModel);

    if (!record.Guard([&] { record.Update(); })) {
        ShowFailure(m_ctx, record);
        record.CloseSet();
        return false;
    }
    record.CloseSet();
    return true;
}

bool CStepSave::AddProjectStep(intake::CDatabase& project) {
    // One row added by a statement, under the number of the file made for it: opening the
    // table as a set would list every step first.
    return ShowingErrors(m_ctx, [&] {
        project.Execute(
            L"INSERT INTO \"ProjectStep\" (\"StepID\", \"StepName\") VALUES (:id, :name)",
            {{L"id", int64_t{m_stepID}}, {L"name", m_value.StepName}});
    });
}

bool CStepSave::ShowUnlessMade(CNewStepState state, const INewStepDatabase& made) {
    switch (state) {
    case CNewStepState::Ready:
        return true;
    case CNewStepState::Busy:
        ShowMessage(m_ctx, kProjectBusyText);
        return false;
    case CNewStepState::NotMade:
    case CNewStepState::Taken:
        break;
    }
    ShowMessage(m_ctx, L"Failed to create the new step file \"" + made.Address() +
                           L"\" ! Check if there is enough disk space.");
    return false;
}

int32_t CStepSave::PrepareStepRecord(CStepSet& record) {
    const int32_t stepID = m_stepID;
    if (!record.OpenSet(stepID)) {
        ShowFailure(m_ctx, record);
        ShowMessage(m_ctx, L"Can't open Step table for update!");
        return 0;
    }
    bool empty = false;
    const bool started = record.Guard([&] {
        if (record.IsEOF()) {
            empty = true;
        } else {
            record.Edit();
        }
    });
    if (empty) {
        ShowMessage(m_ctx, L"Step table is empty!");
        record.CloseSet();
        return 0;
    }
    if (!started) {
        ShowFailure(m_ctx, record);
        record.CloseSet();
        return 0;
    }
    return stepID;
}

bool CStepSave::LinkStepToProcess() {
    CStepValue& required = m_value;
    intake::CDatabase* project = SessionProjectDB(m_ctx);
    if (project == nullptr || !project->IsOpen()) {
        ShowMessage(m_ctx, L"Can't open query: QryStepToProcessForStepID for update!");
        return false;
    }
    bool linked = true;
    const bool written = ShowingErrors(m_ctx, [&] {
        if (required.EditedStepID != -1) {
            // Every link of the step carries its name and version.
            project->Execute(L"UPDATE \"Step-To-Process\" SET \"StepName\" = :name, "
                             L"\"StepVersionName\" = :version WHERE \"StepID\" = :id",
                             {{L"name", required.StepName},
                              {L"version", required.StepVersionName},
                              {L"id", int64_t{required.EditedStepID}}});
            return;
        }
        std::wstring name = required.StepName;
        std::wstring version = required.StepVersionName;
        if (required.OutcomeCode == CStepRequired::kStepLinked) {
            // The linked step's own names; a step without its row is not linked.
            CStepSet step(m_ctx);
            if (!step.OpenSet(m_stepID) || step.IsEOF()) {
                ShowFailure(m_ctx, step);
                linked = false;
                return;
            }
            name = step.m_StepName;
            version = step.m_StepVersionName;
        }
        // The process's names as stored now, read inside the unit of work.
        const std::optional<CQueryRow>& process = StoredProcess(*project);
        const intake::CDbValue processName =
            process ? (*process)[0] : intake::CDbValue{m_value.ProcessName};
        const intake::CDbValue processVersion =
            process ? (*process)[1] : intake::CDbValue{m_value.ProcessVersionName};
        // The link is written once, at its place in the order.
        const int64_t order = MakeRoomInOrder(*project, -1);
        project->Execute(L"INSERT INTO \"Step-To-Process\" (\"ProcessID\", \"ProcessName\", "
                         L"\"ProcessVersionName\", \"StepID\", \"StepName\", \"StepVersionName\", "
                         L"\"StepOrder\") "
                         L"VALUES (:process, :processName, :processVersion, :step, :name, "
                         L":version, :order)",
                         {{L"process", int64_t{m_value.ProcessID}},
                          {L"processName", processName},
                          {L"processVersion", processVersion},
                          {L"step", int64_t{m_stepID}},
                          {L"name", name},
                          {L"version", version},
                          {L"order", order}});
    });
    return written && linked;
}

bool WriteStepPagesData(const intake::CIntakeContext& ctx, int32_t stepID,
                        const CStepPagesData& pages) {
    if (!WriteCellTypes(ctx, stepID, pages.Cells)) {
        return false;
    }
    intake::CDatabase* step = OpenOrNull(SessionStepDB(ctx, stepID));
    if (pages.Coefficients && step != nullptr &&
        !ShowingErrors(ctx, [&] { WriteActiformTable(*step, stepID, *pages.Coefficients); })) {
        return false;
    }
    if (pages.Template) {
        // It shows its own failures and answers 0 for them as for a template not on the list,
        // which leaves the row as it is; a full disk or an I/O error ends the transaction,
        // after which nothing more may be written.
        const bool inUnit = step != nullptr && step->InEngineTransaction();
        ProctextEntry(ctx).setOperatingInstructionsTemplate(step, *pages.Template);
        if (inUnit && !step->InEngineTransaction()) {
            return false;
        }
    }
    return true;
}

bool CStepSave::WritePagesData() {
    if (!WriteStepPagesData(m_ctx, m_stepID, m_value.Pages)) {
        return false;
    }
    std::optional<CRecordsetFailure> failure;
    if (!WriteComments(m_ctx, CommentOwner::Step, m_stepID, m_value.Comments, failure)) {
        ShowFailure(m_ctx, failure);
        return false;
    }
    return true;
}

bool CStepSave::LinkStartUnitProcedure() {
    CStepValue& required = m_value;
    intake::CDatabase* step = SessionStepDB(m_ctx, m_stepID);
    if (step == nullptr || !step->IsOpen()) {
        ShowMessage(m_ctx, L"Can't open Unit Procedure table to get StartUnitProcedureID!");
        return false;
    }
    return ShowingErrors(m_ctx, [&] {
        if (required.StartUnitProcedureID == -1) {
            const auto start = QueryRow(
                *step, L"SELECT \"UnitProcedureID\" FROM " + StepTable(*step, L"UnitProcedure") +
                           L" WHERE \"UnitProcedureName\" = 'START' LIMIT 1");
            if (!start) {
                throw intake::CDbError(L"Can't find START Unit Procedure in Unit Procedure table!");
            }
            required.StartUnitProcedureID = IdValue((*start)[0]);
        }
        step->Execute(
            L"INSERT INTO " + StepTable(*step, L"UnitProcedure-To-Step") +
                L" (\"StepID\", \"UnitProcedureID\") VALUES (:step, :procedure)",
            {{L"step", int64_t{m_stepID}}, {L"procedure", int64_t{required.StartUnitProcedureID}}});
    });
}

bool CStepSave::AdvanceStepCounter() {
    intake::CDatabase* project = SessionProjectDB(m_ctx);
    return ShowingErrors(m_ctx, [&] {
        const auto counter =
            QueryRow(*project, L"SELECT _rowid_, \"StepCounter\" FROM \"Project\" ORDER BY _rowid_ "
                               L"LIMIT 1");
        if (!counter) {
            return;
        }
        const auto* value = std::get_if<int64_t>(&(*counter)[1]);
        const int64_t current = value ? *value : 0;
        if (!intake::ui::EqualsNoCase(m_value.StepName, L"Step" + std::to_wstring(current))) {
            return;
        }
        RequireRoomAbove(current, L"The project's step counter is at its largest value; the "
                                  L"step was not saved.");
        project->Execute(L"UPDATE \"Project\" SET \"StepCounter\" = \"StepCounter\" + 1 WHERE "
                         L"_rowid_ = :row",
                         {{L"row", (*counter)[0]}});
    });
}

std::wstring CStepSave::ConflictWithStoredStep() {
    if (!m_value.Loaded) {
        return {};
    }
    const CStepRowImage& loaded = *m_value.Loaded;
    CStepSet step(m_ctx);
    std::optional<CStepRowImage> stored;
    // A read that fails ends the save (shown here): another host's change would be lost.
    if (!step.OpenSet(m_stepID)) {
        ShowFailure(m_ctx, step);
        throw CSaveAborted{};
    }
    const bool read = step.Guard([&] {
        if (!step.IsEOF()) {
            stored = StepRowImageOf(step);
        }
    });
    if (!read) {
        ShowFailure(m_ctx, step);
        step.CloseSet();
        throw CSaveAborted{};
    }
    step.CloseSet();
    if (!stored) {
        return {}; // the save reports a missing row as it always did
    }
    // What this save writes: a field someone else set to the same value loses nothing (the
    // sheet's own facility move is one).
    const CStepValue& required = m_value;
    const CStepOptionalValues& optional = m_value.Optional;
    const bool cleaning = optional.CleaningStep;
    const auto unlessCleaning = [&](int32_t id) { return cleaning ? -1 : id; };
    const std::vector<int32_t> intended = {required.PlantID,
                                           unlessCleaning(required.KeyInputIntermediateID),
                                           unlessCleaning(required.KeyOutputIntermediateID),
                                           unlessCleaning(optional.InputIntermediate2ID),
                                           unlessCleaning(optional.InputIntermediate3ID),
                                           unlessCleaning(optional.OutputIntermediate2ID),
                                           unlessCleaning(optional.OutputIntermediate3ID),
                                           required.InputUOMSetID,
                                           required.OutputUOMSetID};
    std::vector<std::wstring> changed;
    if ((stored->Name != loaded.Name || stored->Version != loaded.Version) &&
        (stored->Name != required.StepName || stored->Version != required.StepVersionName)) {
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
        if (stored->Ids[i] != loaded.Ids[i] && stored->Ids[i] != intended[i]) {
            changed.push_back(what[i]);
        }
    }
    if (stored->CleaningFlag != loaded.CleaningFlag && stored->CleaningFlag != (cleaning ? 1 : 0)) {
        changed.push_back(L"its cleaning-step flag");
    }
    // The Optional page's columns, as this save would write them.
    const std::wstring basis = cleaning ? std::wstring(L"PureComp")
                                        : BatchSizeBaseToStore(optional, stored->BatchSizeBase);
    if (stored->BatchSizeBase != loaded.BatchSizeBase && stored->BatchSizeBase != basis) {
        changed.push_back(L"its batch size basis");
    }
    const int32_t gas = !cleaning && optional.ExcludeGasPhase ? 1 : 0;
    const int32_t gasFromKey = !cleaning && optional.ExcludeGasPhaseFromKeyOutput ? 1 : 0;
    if ((stored->ExcludeGasPhase != loaded.ExcludeGasPhase && stored->ExcludeGasPhase != gas) ||
        (stored->ExcludeGasPhaseFromKeyOutput != loaded.ExcludeGasPhaseFromKeyOutput &&
         stored->ExcludeGasPhaseFromKeyOutput != gasFromKey)) {
        changed.push_back(L"its gas phase choice");
    }
    if (stored->ActivityCoefficientModel != loaded.ActivityCoefficientModel &&
        stored->ActivityCoefficientModel != optional.ActivityCoefficientModel) {
        changed.push_back(L"its activity coefficient model");
    }
    const intake::COleDateTime start = StartTimeToStore(optional.StartTime, m_value.OptionalShown,
                                                        intake::COleDateTime::GetCurrentTime());
    const double startToStore = start.IsValid() ? start.m_dt : 0.0;
    if (stored->StartDateTime != loaded.StartDateTime && stored->StartDateTime != startToStore) {
        changed.push_back(L"its start date and time");
    }
    return ConflictText(L"step", changed);
}

const std::optional<CQueryRow>& CStepSave::StoredProcess(intake::CDatabase& project) {
    if (!m_storedProcess) {
        m_storedProcess = QueryRow(project,
                                   L"SELECT \"ProcessName\", \"ProcessVersionName\" FROM "
                                   L"\"Process\" WHERE \"ProcessID\" = :id",
                                   {{L"id", int64_t{m_value.ProcessID}}});
    }
    return *m_storedProcess;
}

std::wstring CStepSave::ConflictWithStoredProcess(intake::CDatabase& project) {
    const std::optional<CQueryRow>& stored = StoredProcess(project);
    if (!stored) {
        return {}; // no such process: the links are written as they always were
    }
    const std::wstring name = TextValue((*stored)[0]);
    const std::wstring version = TextValue((*stored)[1]);
    if (name == m_value.ProcessName && version == m_value.ProcessVersionName) {
        return {};
    }
    return ConflictText(L"process",
                        {L"its name and version are now \"" + name + L"\" \"" + version + L"\""});
}
