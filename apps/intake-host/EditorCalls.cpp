#include "EditorCalls.h"

#include "intake/IntakeExport.h"

namespace intake::host {
namespace {

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

std::wstring StepOutcome(int32_t code) {
    switch (code) {
    case StepEnteredOrEdited:
        return L"entered or edited";
    case StepCopied:
        return L"an existing step copied";
    case StepLinked:
        return L"an existing step linked";
    default:
        return L"nothing accepted";
    }
}

// Matches the exact Method literals set by the calls below. Anything else is worded as a unit
// procedure, so a further kind of method needs its own branch here.
std::wstring Kind(const std::wstring& method) {
    if (method == L"NewOrEditProcess") {
        return L"process";
    }
    if (method == L"NewOrEditStep") {
        return L"step";
    }
    return L"unit procedure";
}

} // namespace

std::wstring CCallOutcome::Describe() const {
    // For a process saved with Result 1, Name Batch, Version 2.0 and ID 7, the parts add up to:
    // New Process: NewOrEditProcess returned 1; saved "Batch" version 2.0 (process 7).
    std::wstring text = Command + L": " + Method + L" returned " + std::to_wstring(Result);
    if (Method == L"NewOrEditStep") {
        text += L" (" + StepOutcome(Result) + L")";
    }
    if (!Saved()) {
        return text + L"; nothing was saved.";
    }
    // Without a name the text falls back to the kind, as in "saved the process".
    text += L"; saved " + (Name.empty() ? std::wstring(L"the ") + Kind(Method) : Quoted(Name));
    if (!Version.empty()) {
        text += L" version " + Version;
    }
    if (ID >= 0) {
        text += L" (" + Kind(Method) + L" " + std::to_wstring(ID) + L")";
    }
    return text + L".";
}

std::wstring CCallOutcome::Summary() const {
    if (!Saved()) {
        return Command + L": nothing was saved.";
    }
    const std::wstring kind = Kind(Method);
    std::wstring verb = L"Saved ";
    if (kind == L"step" && Result == StepCopied) {
        verb = L"Copied ";
    } else if (kind == L"step" && Result == StepLinked) {
        verb = L"Linked ";
    }
    std::wstring text = verb + kind + (Name.empty() ? L"" : L" " + Quoted(Name));
    if (!Version.empty()) {
        text += L" (" + Version + L")";
    }
    // The calls below leave Position at -1, so this phrase appears only after a caller has filled
    // it in. Position 0 counts as known.
    if (kind == L"step" && Position >= 0) {
        text += L" at position " + std::to_wstring(Position);
    }
    return text + L".";
}

CCallOutcome NewProcess(CIntakeExport& entry, const std::wstring& commentFolder) {
    CCallOutcome outcome;
    outcome.Command = L"New Process";
    outcome.Method = L"NewOrEditProcess";
    int32_t id = -1;
    outcome.Result =
        entry.NewOrEditProcess(-1, &id, &outcome.Name, &outcome.Version, commentFolder);
    outcome.ID = outcome.Saved() ? id : -1;
    return outcome;
}

CCallOutcome EditProcess(CIntakeExport& entry, int32_t processID,
                         const std::wstring& commentFolder) {
    CCallOutcome outcome;
    outcome.Command = L"Edit Process";
    outcome.Method = L"NewOrEditProcess";
    int32_t unused = -1;
    outcome.Result =
        entry.NewOrEditProcess(processID, &unused, &outcome.Name, &outcome.Version, commentFolder);
    outcome.ID = outcome.Saved() ? processID : -1;
    return outcome;
}

CCallOutcome NewStep(CIntakeExport& entry, const CProcessRef& process, StepPosition position,
                     int32_t referenceStepID, const std::wstring& commentFolder) {
    static const wchar_t* const commands[] = {L"New Step", L"New First Step", L"New Last Step",
                                              L"New Step Before", L"New Step After"};
    CCallOutcome outcome;
    outcome.Command = commands[static_cast<int>(position)];
    outcome.Method = L"NewOrEditStep";
    int32_t id = -1;
    outcome.Result = entry.NewOrEditStep(process.ProcessID, process.Name, process.Version, -1, &id,
                                         &outcome.Name, &outcome.Version, commentFolder,
                                         static_cast<int32_t>(position), referenceStepID);
    outcome.ID = outcome.Saved() ? id : -1;
    return outcome;
}

CCallOutcome EditStep(CIntakeExport& entry, const CProcessRef& process, int32_t stepID,
                      const std::wstring& commentFolder) {
    CCallOutcome outcome;
    outcome.Command = L"Edit Step";
    outcome.Method = L"NewOrEditStep";
    int32_t id = -1;
    outcome.Result = entry.NewOrEditStep(process.ProcessID, process.Name, process.Version, stepID,
                                         &id, &outcome.Name, &outcome.Version, commentFolder,
                                         static_cast<int32_t>(StepPosition::Last), -1);
    outcome.ID = outcome.Saved() ? stepID : -1;
    return outcome;
}

CCallOutcome NewUnitProcedure(CIntakeExport& entry, int32_t stepID) {
    CCallOutcome outcome;
    outcome.Command = L"New Unit Procedure";
    outcome.Method = L"NewOrEditUnitProcedure";
    int32_t id = -1;
    outcome.Result = entry.NewOrEditUnitProcedure(stepID, -1, &id, &outcome.Name);
    outcome.ID = outcome.Saved() ? id : -1;
    return outcome;
}

CCallOutcome EditUnitProcedure(CIntakeExport& entry, int32_t stepID, int32_t unitProcedureID) {
    CCallOutcome outcome;
    outcome.Command = L"Edit Unit Procedure";
    outcome.Method = L"NewOrEditUnitProcedure";
    int32_t unused = -1;
    outcome.Result = entry.NewOrEditUnitProcedure(stepID, unitProcedureID, &unused, &outcome.Name);
    outcome.ID = outcome.Saved() ? unitProcedureID : -1;
    return outcome;
}

} // namespace intake::host
