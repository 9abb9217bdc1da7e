#pragma once

#include "intake/Export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace intake {
class CIntakeContext;
}
namespace intake::ui {
struct CResourceSource;
}

// Where NewOrEditStep puts a new step in its process's order. Unscoped on purpose: the
// parameter stays an integer, and callers that pass the numbers keep working.
enum StepInsertPosition : int32_t {
    InsertFirst = 1,
    InsertLast = 2,
    InsertBeforeReference = 3,
    InsertAfterReference = 4,
};

// What NewOrEditStep answers: the step editor's outcome code.
enum StepEditorOutcome : int32_t {
    StepNothingAccepted = 0,
    StepEnteredOrEdited = 2,
    StepCopied = 3,
    StepLinked = 4,
};

// The component's entry object. A host builds one on its stack, calls one or more editors and
// destroys it; for its lifetime the component's own forms and texts are the current ones in its
// context, and its destruction closes the files the context keeps open. Built without a
// context, its destruction also ends the process's material services so that they are rebuilt
// on their next use; a host that passes contexts ends them itself (CMaterialSet::Destroy), as the
// release is not made for two threads at once.
// The editors work in the object's context (intake/IntakeContext.h): the host's, or one built
// from the process-wide defaults the host installed.
class INTAKE_EXPORT CIntakeExport {
public:
    // A context of its own, on the installed host application and session manager.
    CIntakeExport();
    // The host's context; the host keeps what it refers to alive while this object lives.
    explicit CIntakeExport(std::shared_ptr<intake::CIntakeContext> context);
    ~CIntakeExport();
    // Copies take every member: the module, the resource source to restore, and the same
    // context (shared, not duplicated: a copy works on the same session).
    CIntakeExport(const CIntakeExport& other) = default;
    CIntakeExport& operator=(const CIntakeExport& other) = default;

    // Creates (processID -1) or edits a process/version. Returns non-zero when saved.
    int32_t NewOrEditProcess(int32_t processID, int32_t* newProcessID, std::wstring* name,
                             std::wstring* versionName, const std::wstring& commentFolder);

    // Creates (new, copy or link; stepID -1) or edits a step/version of a process. Returns the
    // step editor's outcome code (StepEditorOutcome); insertPosition is a StepInsertPosition.
    int32_t NewOrEditStep(int32_t processID, const std::wstring& processName,
                          const std::wstring& processVersionName, int32_t stepID,
                          int32_t* newStepID, std::wstring* stepName, std::wstring* stepVersionName,
                          const std::wstring& commentFolder, int32_t insertPosition,
                          int32_t referenceStepID);

    // Creates (unitProcedureID -1) or edits a unit procedure of a step.
    int32_t NewOrEditUnitProcedure(int32_t stepID, int32_t unitProcedureID,
                                   int32_t* newUnitProcedureID, std::wstring* name);

    // A placeholder: shows nothing, writes nothing, returns 1.
    int32_t AddOperation(int32_t a, int32_t b, int32_t c, int32_t* out);

    // The loaded module this object belongs to (its full path), empty when not found.
    const std::wstring& ModuleHandle() const { return m_module; }
    const intake::CIntakeContext& Context() const { return *m_context; }

private:
    std::shared_ptr<intake::CIntakeContext> m_context;
    std::wstring m_module;
    const intake::ui::CResourceSource* m_savedResources = nullptr;
    bool m_releasesProcessServices = false; // built its own context from the installed host
};
