#pragma once

#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "support/SampleProjectFixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The sample project with a process to add steps to, the scripted user and the entry object, on
// files or on the test server. The host's folders end with a separator, as the step editor
// expects. A server test without a test server is skipped (its fixture then stands on files).
// The helpers' SQL quotes its names, so that both engines read the same text.
class CStepEditorTest : public ::testing::Test {
protected:
    explicit CStepEditorTest(CEngine engine = CEngine::File);
    void SetUp() override;

    struct CResult {
        int32_t code = -99;
        int32_t stepID = -1;
        std::wstring name;
        std::wstring version;
    };

    bool OnServer() const { return m_engine == CEngine::Server; }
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
    // Where another host finds a step's database and the project database: files, or schemas.
    std::wstring StepAddress(int32_t stepID) const;
    std::wstring ProjectAddress() const;
    // Whether the step's database exists at all: its file, or its schema.
    bool StepDatabaseExists(int32_t stepID);
    // Nothing of a new step `stepID` is there: no project step but the sample's, no link but
    // START's in the process, no database, nothing registered, the step counter as it was.
    void ExpectNoNewStep(int32_t stepID);
    // The one message is the question whether the second output's mixture goes with it.
    void ExpectAskedToDeleteTheOutputMixture();
    // Another host's connection to the database at `address` (a file's path or a server URI).
    intake::CDatabase& Other(const std::wstring& address);

private:
    CEngine m_engine;
    std::unique_ptr<CSampleProject> m_project; // before the members that use it

protected:
    CSampleProject& project{*m_project};
    const intake::CIntakeContext& ctx{project.Context()};
    intake::ui::CScriptedUi ui;
    CIntakeExport exporter;
    int32_t process = -1;
    std::wstring processName = L"Reaction";
    std::vector<std::unique_ptr<intake::CDatabase>> others;
};

// A step editor test that runs on both engines, the engine its parameter.
class StepEditorTest : public CStepEditorTest, public ::testing::WithParamInterface<CEngine> {
protected:
    StepEditorTest() : CStepEditorTest(GetParam()) {}
};

// A step editor test of a table of cases that runs each case on both engines.
template <class Case>
class CStepEditorCaseTest : public CStepEditorTest,
                            public ::testing::WithParamInterface<std::tuple<CEngine, Case>> {
protected:
    CStepEditorCaseTest() : CStepEditorTest(std::get<0>(this->GetParam())) {}
    const Case& TestCase() const { return std::get<1>(this->GetParam()); }
};

// The name of a case of a table on an engine: the case's title, then the engine.
template <class Case>
std::string EngineCaseName(const ::testing::TestParamInfo<std::tuple<CEngine, Case>>& info) {
    return std::string(std::get<1>(info.param).title) +
           (std::get<0>(info.param) == CEngine::File ? "File" : "Server");
}

#define INTAKE_CASES_ON_BOTH_ENGINES(suite, cases)                                                 \
    INSTANTIATE_TEST_SUITE_P(Engines, suite,                                                       \
                             ::testing::Combine(::testing::Values(CEngine::File, CEngine::Server), \
                                                ::testing::ValuesIn(cases)),                       \
                             [](const auto& info) { return EngineCaseName(info); })
