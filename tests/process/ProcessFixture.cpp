#include "ProcessFixture.h"

#include "intake/Text.h"

#include <gtest/gtest.h>

ProcessEditorTest::ProcessEditorTest()
    : project(CSampleProject::Available(GetParam()) ? GetParam() : CEngine::File),
      commentFolder(intake::FromUtf8(project.Folder()) + L"/") {}

void ProcessEditorTest::SetUp() {
    if (!CSampleProject::Available(GetParam())) {
        GTEST_SKIP() << CServerDatabase::kSkipReason;
    }
}

// The result is 1 after a save and 0 when nothing was saved. The out-arguments start as -7 and
// "unset", so a test can see whether the editor filled them.
int32_t ProcessEditorTest::Run(int32_t processID) {
    return exporter.NewOrEditProcess(processID, &newID, &name, &version, commentFolder);
}

int32_t ProcessEditorTest::AddProcess(const std::wstring& processName,
                                      const std::wstring& processVersion, int32_t keyRawMaterialID,
                                      int32_t finalProductID) {
    auto& db = project.ProjectDB();
    db.Execute(
        L"INSERT INTO \"Process\" (\"ProcessName\", \"ProcessVersionName\", \"KeyRawMaterialID\", "
        L"\"FinalProductMaterialID\") VALUES (:n, :v, :k, :f)",
        {{L"n", processName},
         {L"v", processVersion},
         {L"k", int64_t{keyRawMaterialID}},
         {L"f", int64_t{finalProductID}}});
    const auto id = static_cast<int32_t>(Int(LR"(SELECT max("ProcessID") FROM "Process")"));
    db.Execute(
        L"INSERT INTO \"Process-To-Project\" (\"ProjectID\", \"ProcessID\", \"ProcessName\", "
        L"\"ProcessVersionName\") VALUES (1, :id, :n, :v)",
        {{L"id", int64_t{id}}, {L"n", processName}, {L"v", processVersion}});
    db.Execute(
        L"INSERT INTO \"Step-To-Process\" (\"ProcessID\", \"ProcessName\", \"ProcessVersionName\", "
        L"\"StepID\", \"StepName\", \"StepOrder\") VALUES (:id, :n, :v, 1, 'START', 0)",
        {{L"id", int64_t{id}}, {L"n", processName}, {L"v", processVersion}});
    return id;
}

void ProcessEditorTest::Execute(const std::wstring& sql) {
    project.ProjectDB().Execute(sql);
}

int64_t ProcessEditorTest::Int(const std::wstring& sql) {
    const intake::CDbValue value = project.Value(project.ProjectDB(), sql);
    EXPECT_TRUE(std::holds_alternative<int64_t>(value)) << intake::ToUtf8(sql);
    return std::holds_alternative<int64_t>(value) ? std::get<int64_t>(value) : -999;
}

double ProcessEditorTest::Real(const std::wstring& sql) {
    const intake::CDbValue value = project.Value(project.ProjectDB(), sql);
    // A whole number can arrive as an integer, so it is widened: a stored 3 reads as 3.0 and does
    // not fail the type check.
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return static_cast<double>(*i);
    }
    EXPECT_TRUE(std::holds_alternative<double>(value)) << intake::ToUtf8(sql);
    return std::holds_alternative<double>(value) ? std::get<double>(value) : -999.0;
}

std::wstring ProcessEditorTest::Text(const std::wstring& sql) {
    const intake::CDbValue value = project.Value(project.ProjectDB(), sql);
    EXPECT_TRUE(std::holds_alternative<std::wstring>(value)) << intake::ToUtf8(sql);
    return std::holds_alternative<std::wstring>(value) ? std::get<std::wstring>(value) : L"?";
}

bool ProcessEditorTest::IsNull(const std::wstring& sql) {
    // NULL arrives as std::monostate, which Int, Real and Text would report as a failure.
    return std::holds_alternative<std::monostate>(project.Value(project.ProjectDB(), sql));
}

int64_t ProcessEditorTest::Count(const std::wstring& table) {
    // The quotes are needed for names with hyphens, such as Process-To-Project.
    return Int(L"SELECT COUNT(*) FROM \"" + table + L"\"");
}

std::vector<std::pair<std::wstring, intake::ui::MessageStyle>> ProcessEditorTest::Shown() const {
    std::vector<std::pair<std::wstring, intake::ui::MessageStyle>> shown;
    for (const auto& message : ui.Messages()) {
        shown.emplace_back(message.text, message.style);
    }
    return shown;
}
