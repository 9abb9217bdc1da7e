#pragma once

#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "support/SampleProjectFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

// The sample project with a process "Reaction" (holding the step "START"), the scripted user
// and the entry object, for editing steps and unit procedures as a user does.
class CEditorTest : public ::testing::Test {
protected:
    CEditorTest();

    // A process without steps; answers its identifier.
    int32_t AddProcess(const std::wstring& name);
    // A link of a step to a process, as [Step-To-Process] holds it.
    void LinkStep(int32_t processID, int32_t stepID);
    // NewOrEditStep in new mode (for the process of the fixture unless given); answers its
    // result code.
    int32_t NewStep(int32_t* newStepID = nullptr, int32_t processID = -1);
    // NewOrEditStep in edit mode for the process; answers its result code.
    int32_t EditStep(int32_t stepID);
    // A new step entered with its name and everything else as proposed.
    int32_t AddStep(const std::wstring& name);

    intake::CDatabase& StepDB(int32_t stepID);
    // One value of a query as a number (-1 for null or text) or as text ("<null>").
    int64_t Number(intake::CDatabase& db, const std::wstring& sql);
    std::wstring Text(intake::CDatabase& db, const std::wstring& sql);

    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
    intake::ui::CScriptedUi ui;
    CIntakeExport exporter;
    int32_t process = -1;
};
