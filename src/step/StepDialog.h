#pragma once

#include "comments/StepComments.h"
#include "platform/ui/PropertySheet.h"
#include "step/StepOptional.h"
#include "step/StepRequired.h"
#include "step/StepSheetContract.h"

#include <cstdint>
#include <memory>
#include <string>

class CStepSet;

// The step sheet: the Required page (new or edit), "Optional" and "Comments", with the context
// the pages and the save share. NewOrEditStep builds it, calls InitStepSheet, runs it and, after
// OK, SaveStep.
class CStepDialog : public intake::ui::CPropertySheet {
public:
    // A new step when `stepID` is -1 (the new-step page), else an existing one (the edit page).
    CStepDialog(const std::wstring& commentFolder, int32_t stepID, const std::wstring& title);
    ~CStepDialog() override;

    // Gives the pages their step and process and loads an existing step (or seeds a new one
    // with the proposed name and version and the project's preferred unit-of-measure sets).
    // True when everything was loaded; the sheet is shown whatever it answers.
    bool InitStepSheet(int32_t processID, const std::wstring& processName,
                       const std::wstring& processVersionName, int32_t insertPosition,
                       int32_t referenceStepID, const std::wstring& proposedName,
                       const std::wstring& proposedVersion);

    // After OK: writes what the Required page's outcome asks for. False after the failing
    // operation has shown its message; what was written before stays.
    bool SaveStep();

    // Null only when the page could not be created.
    CStepRequired* RequiredPage() const { return m_required.get(); }
    CStepOptionalBase& OptionalPage() { return *m_optional; }

    int32_t m_StepID;
    int32_t m_ProcessID = -1;
    std::wstring m_ProcessName;
    std::wstring m_ProcessVersionName;
    int32_t m_InsertPosition = 2; // 1 first, 2 last, 3 before, 4 after the reference step
    int32_t m_ReferenceStepID = -1;
    CStepSheetFlags m_Flags;

    // The operations of the save, in the order SaveStep runs them.
    bool AddProjectStep();
    bool CreateStepFile(std::wstring& path);
    int32_t PrepareStepRecord(CStepSet& record);
    void WriteOptionalColumns(CStepSet& record);
    bool OutputMixtureInUse(int32_t stepID, int32_t materialID, const std::wstring& name);
    void DeleteOutputMixture(int which);
    bool LinkStepToProcess();
    bool LinkStartUnitProcedure();
    bool AdvanceStepCounter();
    // Places the new step's link in the process's order (a new, copied or linked step).
    bool UpdateStepOrder();

protected:
    bool OnOK() override;

private:
    bool LoadExistingStep();
    bool LoadIntermediateNames();
    bool LoadPlantName();
    bool WriteStepRecord(int32_t& stepID);
    // "Step Name (Version) - Output 2", after the given name and version.
    static std::wstring OutputMixtureName(const std::wstring& stepName,
                                          const std::wstring& stepVersionName, int which);

    std::unique_ptr<CStepOptional> m_optional;
    std::unique_ptr<CStepComments> m_comments;
    std::unique_ptr<CStepRequired> m_required;
};
