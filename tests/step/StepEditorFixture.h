#pragma once

#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "support/SampleProjectFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

// The sample project with a process to add steps to, the scripted user and the entry object.
// The host's folders end with a separator, as the step editor expects.
class CStepEditorTest : public ::testing::Test {
protected:
    CStepEditorTest();

    struct CResult {
        int32_t code = -99;
        int32_t stepID = -1;
        std::wstring name;
        std::wstring version;
    };

    // A process with its link to the step "START" (order 0); answers its identifier.
    int32_t AddProcess(const std::wstring& name, const std::wstring& version = L"1.0");
    // NewOrEditStep in new mode with what is queued on `ui`.
    CResult NewStep(int32_t processID, int32_t position = 2, int32_t referenceStepID = -1);
    // NewOrEditStep in edit mode with what is queued on `ui`.
    CResult EditStep(int32_t processID, int32_t stepID);
    // A new step entered with its name and everything else as proposed; expects success.
    int32_t AddStep(int32_t processID, const std::wstring& name, int32_t position = 2,
                    int32_t referenceStepID = -1);

    // The process's steps by name with their order, in order.
    std::vector<std::pair<std::wstring, int64_t>> Order(int32_t processID);
    int64_t Number(intake::CDatabase& db, const std::wstring& sql);
    std::wstring Text(intake::CDatabase& db, const std::wstring& sql);
    bool IsNull(intake::CDatabase& db, const std::wstring& sql);
    intake::CDatabase& StepDB(int32_t stepID);
    std::wstring StepFile(int32_t stepID) const;

    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
    intake::ui::CScriptedUi ui;
    CIntakeExport exporter;
    int32_t process = -1;
    std::wstring processName = L"Reaction";
};
