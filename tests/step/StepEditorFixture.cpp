#include "StepEditorFixture.h"

#include "intake/Files.h"

#include <stdexcept>

using intake::CDbValue;

CStepEditorTest::CStepEditorTest(CEngine engine)
    : m_engine(engine), m_project(std::make_unique<CSampleProject>(
                            CSampleProject::Available(engine) ? engine : CEngine::File)) {
    if (!project.OnServer()) {
        project.Host().ProjectDirectory += L"/";
    }
    project.Host().WorkFolder += L"/";
    process = AddProcess(processName);
}

void CStepEditorTest::SetUp() {
    if (!CSampleProject::Available(m_engine)) {
        GTEST_SKIP() << CServerDatabase::kSkipReason;
    }
}

int32_t CStepEditorTest::AddProcess(const std::wstring& name, const std::wstring& version) {
    intake::CDatabase& db = project.ProjectDB();
    db.Execute(LR"(INSERT INTO "Process" ("ProcessName", "ProcessVersionName") VALUES (:n, :v))",
               {{L"n", name}, {L"v", version}});
    const int64_t id = Number(db, LR"(SELECT max("ProcessID") FROM "Process")");
    db.Execute(LR"(INSERT INTO "Process-To-Project" VALUES (1, :id, :n, :v))",
               {{L"id", id}, {L"n", name}, {L"v", version}});
    db.Execute(LR"(INSERT INTO "Step-To-Process" VALUES (:id, :n, :v, 1, 'START', NULL, 0))",
               {{L"id", id}, {L"n", name}, {L"v", version}});
    return static_cast<int32_t>(id);
}

CStepEditorTest::CResult CStepEditorTest::NewStep(int32_t processID, int32_t position,
                                                  int32_t referenceStepID) {
    CResult result;
    const std::wstring name =
        Text(project.ProjectDB(), LR"(SELECT "ProcessName" FROM "Process" WHERE "ProcessID" = )" +
                                      std::to_wstring(processID));
    result.code =
        exporter.NewOrEditStep(processID, name, L"1.0", -1, &result.stepID, &result.name,
                               &result.version, project.WFile(""), position, referenceStepID);
    return result;
}

CStepEditorTest::CResult CStepEditorTest::EditStep(int32_t processID, int32_t stepID) {
    CResult result;
    result.stepID = stepID;
    // Passes the default process's name whatever processID is, so it is meant for steps edited
    // from that process. No identifier is asked back, because it is known. Position and reference
    // are the defaults of NewStep.
    result.code = exporter.NewOrEditStep(processID, processName, L"1.0", stepID, nullptr,
                                         &result.name, &result.version, project.WFile(""), 2, -1);
    return result;
}

// Uses EXPECT because GoogleTest's ASSERT macros return without a value and so cannot be used in a
// function that returns one. After a failure the caller still gets an identifier, possibly -1.
int32_t CStepEditorTest::AddStep(int32_t processID, const std::wstring& name, int32_t position,
                                 int32_t referenceStepID) {
    ui.Type(L"Step Name:", name).Ok();
    const CResult result = NewStep(processID, position, referenceStepID);
    EXPECT_EQ(result.code, 2) << testing::PrintToString(ui.MessageTexts());
    EXPECT_EQ(result.name, name);
    return result.stepID;
}

std::vector<std::pair<std::wstring, int64_t>> CStepEditorTest::Order(int32_t processID) {
    std::vector<std::pair<std::wstring, int64_t>> order;
    for (const auto& row : project.Rows(
             project.ProjectDB(),
             LR"(SELECT "StepName", "StepOrder" FROM "Step-To-Process" WHERE "ProcessID" = )" +
                 std::to_wstring(processID) + LR"( ORDER BY "StepOrder" IS NULL, "StepOrder")")) {
        const auto* name = std::get_if<std::wstring>(&row[0]);
        const auto* number = std::get_if<int64_t>(&row[1]);
        order.emplace_back(name ? *name : L"", number ? *number : -1);
    }
    return order;
}

// Gives -1 for NULL and also for text or a floating-point value: a stored 1.0 reads as -1. Use
// IsNull where NULL itself is expected.
int64_t CStepEditorTest::Number(intake::CDatabase& db, const std::wstring& sql) {
    const CDbValue value = project.Value(db, sql);
    const auto* number = std::get_if<int64_t>(&value);
    return number ? *number : -1;
}

// The marker keeps a NULL apart from empty text in a failed comparison.
std::wstring CStepEditorTest::Text(intake::CDatabase& db, const std::wstring& sql) {
    const CDbValue value = project.Value(db, sql);
    const auto* text = std::get_if<std::wstring>(&value);
    return text ? *text : L"<null>";
}

bool CStepEditorTest::IsNull(intake::CDatabase& db, const std::wstring& sql) {
    return std::holds_alternative<std::monostate>(project.Value(db, sql));
}

// Throws instead of returning null, so a test that asks for a step without a database fails with
// the step's number.
intake::CDatabase& CStepEditorTest::StepDB(int32_t stepID) {
    intake::CDatabase* db = project.StepDB(stepID);
    if (db == nullptr) {
        throw std::runtime_error("step " + std::to_string(stepID) + " has no database");
    }
    return *db;
}

// Follows the editor's naming, for example STEP_2.WC for step 2, and does not need the file to
// exist.
std::wstring CStepEditorTest::StepFile(int32_t stepID) const {
    return project.WFile("STEP_" + std::to_string(stepID) + ".WC");
}

std::wstring CStepEditorTest::StepAddress(int32_t stepID) const {
    return OnServer() ? project.StepAddress(stepID) : StepFile(stepID);
}

std::wstring CStepEditorTest::ProjectAddress() const {
    return OnServer() ? intake::CConnectString::WithSchema(project.Address(), L"project")
                      : project.WFile("Project.db");
}

bool CStepEditorTest::StepDatabaseExists(int32_t stepID) {
    if (!OnServer()) {
        return intake::FileExists(StepFile(stepID));
    }
    return Number(project.ProjectDB(),
                  L"SELECT count(*) FROM pg_catalog.pg_namespace WHERE nspname = 'step_" +
                      std::to_wstring(stepID) + L"'") == 1;
}

void CStepEditorTest::ExpectAskedToDeleteTheOutputMixture() {
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].style, intake::ui::MessageStyle::Question);
    EXPECT_EQ(ui.Messages()[0].text,
              L"Are you sure you wish to delete second step output intermeidate from your "
              L"Project?\n\n It will delete second step output mixture from material database as "
              L"well.");
}

void CStepEditorTest::ExpectNoNewStep(int32_t stepID) {
    EXPECT_EQ(Number(project.ProjectDB(), LR"(SELECT count(*) FROM "ProjectStep")"), 1);
    EXPECT_EQ(Order(process), (std::vector<std::pair<std::wstring, int64_t>>{{L"START", 0}}));
    EXPECT_FALSE(StepDatabaseExists(stepID));
    EXPECT_EQ(project.StepDB(stepID), nullptr);
    EXPECT_EQ(Number(project.ProjectDB(), LR"(SELECT "StepCounter" FROM "Project")"), 1);
}

intake::CDatabase& CStepEditorTest::Other(const std::wstring& address) {
    others.push_back(std::make_unique<intake::CDatabase>());
    others.back()->OpenFile(address, L"");
    return *others.back();
}

INTAKE_ON_BOTH_ENGINES(StepEditorTest);
