#include "step/StepEntryChecks.h"

#include "forms/NameCheck.h"
#include "forms/ValueQuery.h"
#include "intake/HostSession.h"
#include "intake/ui/MessageBox.h"
#include "records/IntakeRecordset.h"

using intake::ui::MessageStyle;
using intake::ui::ShowMessage;

namespace {

// Names the field at fault along with the message, so the caller can tell which entry needs
// correcting.
CStepEntryFailure FieldError(StepEntryField field, const wchar_t* message) {
    return {CStepEntryFailure::FieldError, field, message};
}

// For a clash between two entries, where no single field is to blame.
CStepEntryFailure Plain(const wchar_t* message) {
    return {CStepEntryFailure::Plain, StepEntryField::None, message};
}

} // namespace

CStepEntryFailure CheckStepEntries(const intake::CIntakeContext& ctx, CStepEntries& entries,
                                   const CStepOptionalValues& optional, bool cleaningStep) {
    if (entries.name.empty()) {
        return FieldError(StepEntryField::Name, L"Please enter Step Name!");
    }
    if (RemoveInvalidNameChars(ctx, entries.name)) {
        return {CStepEntryFailure::CleanedText, StepEntryField::Name, {}};
    }
    if (entries.version.empty()) {
        return FieldError(StepEntryField::Version, L"Please enter Step Version!");
    }
    if (RemoveInvalidNameChars(ctx, entries.version)) {
        return {CStepEntryFailure::CleanedText, StepEntryField::Version, {}};
    }
    if (entries.plant == -1) {
        return FieldError(StepEntryField::Plant, L"Please select a Plant!");
    }
    if (!cleaningStep) {
        if (entries.keyInput == -1) {
            return FieldError(StepEntryField::KeyInput, L"Please select Key Input Intermediate!");
        }
        if (entries.keyOutput == -1) {
            return FieldError(StepEntryField::KeyOutput, L"Please select Key Output Intermediate!");
        }
        if (entries.keyInput == optional.InputIntermediate2ID) {
            return Plain(L"The second input should not be the same as the Key Input "
                         L"Intermediate!");
        }
        if (entries.keyInput == optional.InputIntermediate3ID) {
            return Plain(L"The third input should not be the same as the Key Input "
                         L"Intermediate!");
        }
        if (entries.keyOutput == optional.OutputIntermediate2ID) {
            return Plain(L"The second output should not be the same as the Key Output "
                         L"Intermediate!");
        }
        if (entries.keyOutput == optional.OutputIntermediate3ID) {
            return Plain(L"The third output should not be the same as the Key Output "
                         L"Intermediate!");
        }
    }
    if (entries.inputSet == -1) {
        return FieldError(StepEntryField::InputSet, L"Please select Input Unit of Measure Set!");
    }
    if (entries.outputSet == -1) {
        return FieldError(StepEntryField::OutputSet, L"Please select Output Unit of Measure Set!");
    }
    return {};
}

bool CheckUniqueStepName(const intake::CIntakeContext& ctx, const std::wstring& name,
                         const std::wstring& version, int32_t editedStepID) {
    intake::CDatabase* project = SessionProjectDB(ctx);
    if (project == nullptr || !project->IsOpen()) {
        ShowMessage(ctx,
                    L"Can't open ProjectStep table to check duplicated step name and version!");
        return false;
    }
    // The step links carry each step's name and version: one read of the project database,
    // whatever the number of steps.
    static const std::string kOtherSteps =
        "SELECT \"StepName\", \"StepVersionName\" FROM \"Step-To-Process\" "
        "WHERE \"StepID\" <> :edited OR \"StepID\" IS NULL";
    bool taken = false;
    std::wstring clash;
    if (!QueryRows(ctx, project, kOtherSteps, {{L"edited", int64_t{editedStepID}}},
                   [&](const intake::CStatement& step) {
                       if (!taken && SameName(ColumnText(step, 0), name) &&
                           SameName(ColumnText(step, 1), version)) {
                           taken = true;
                           clash = NameClashText(ColumnText(step, 0), ColumnText(step, 1));
                       }
                   })) {
        return false;
    }
    if (taken) {
        ShowMessage(ctx, L"The current step name and version already exists in the database. "
                         L"Please enter a unique step name and version!\n" +
                             clash);
        return false;
    }
    return true;
}
