#pragma once

#include "ChildRun.h"
#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

// The saves a user makes on the prepared project of the kill tests, on either engine: the
// process P (kProcess) holding the step A (kStepA) and, on files, more.
constexpr int32_t kProcess = 1;
constexpr int32_t kStepA = 2;

// One save as the user makes it; `arm` runs just before the user presses OK.
using CSave =
    std::function<void(intake::ui::CScriptedUi& ui, CIntakeExport& exporter, const CArm& arm)>;

struct CKillCase {
    const char* title;
    CSave save;
};

inline void PrintTo(const CKillCase& c, std::ostream* out) {
    *out << c.title;
}

// A new process `name`, its identifier in `id`; expects it entered.
void AddProcess(intake::ui::CScriptedUi& ui, CIntakeExport& exporter, const std::wstring& name,
                int32_t& id);
// A new step `name` of P at `position` (by `reference`); answers the outcome.
int32_t NewStep(intake::ui::CScriptedUi& ui, CIntakeExport& exporter, const std::wstring& name,
                int32_t position, int32_t reference, const CArm& arm);
// A copy of A, new in P.
void CopyStep(intake::ui::CScriptedUi& ui, CIntakeExport& exporter, const CArm& arm);
// A renamed to "A renamed".
void RenameStep(intake::ui::CScriptedUi& ui, CIntakeExport& exporter, const CArm& arm);
