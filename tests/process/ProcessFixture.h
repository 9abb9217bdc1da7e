#pragma once

#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "support/SampleProjectFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A sample project on either engine (the parameter), the scripted form backend and an entry
// object: one call of the process editor as the host makes it, and plain reads of what it wrote.
// On the server without a test server the test is skipped.
class ProcessEditorTest : public ::testing::TestWithParam<CEngine> {
protected:
    ProcessEditorTest();
    void SetUp() override;
    bool OnServer() const { return GetParam() == CEngine::Server; }
    // The engine's form of a statement the other engine writes differently.
    std::wstring OnEngine(const std::wstring& file, const std::wstring& server) const {
        return OnServer() ? server : file;
    }

    // NewOrEditProcess with the fixture's out-arguments and comment folder.
    int32_t Run(int32_t processID = -1);

    // A process as the host's project holds it: its rows in [Process] and
    // [Process-To-Project] and its link to START. Answers its identifier.
    int32_t AddProcess(const std::wstring& name, const std::wstring& version,
                       int32_t keyRawMaterialID = 1, int32_t finalProductID = 5);
    void Execute(const std::wstring& sql);

    int64_t Int(const std::wstring& sql);
    double Real(const std::wstring& sql);
    std::wstring Text(const std::wstring& sql);
    bool IsNull(const std::wstring& sql);
    int64_t Count(const std::wstring& table);

    // The message boxes shown, as text and style.
    std::vector<std::pair<std::wstring, intake::ui::MessageStyle>> Shown() const;

    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
    intake::ui::CScriptedUi ui;
    CIntakeExport exporter;
    std::wstring commentFolder;
    int32_t newID = -7;
    std::wstring name = L"unset";
    std::wstring version = L"unset";
};

// The materials of the sample project that the tests pick.
inline constexpr int32_t kNitrogen = 1;
inline constexpr int32_t kWater = 5;
inline constexpr int32_t kEthanol = 7;
