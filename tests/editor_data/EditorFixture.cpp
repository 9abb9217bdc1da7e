/*
 * Prepares a project database with one process and a first row in its step list, and gives editor
 * tests short calls to add processes, steps and links and to read values back. The constructor's
 * process is the one the step helpers use by default. AddStep queues the dialog input on ui before
 * NewStep calls the exporter, so the answer is there when it is asked for. Rows written directly
 * with SQL bypass the exporter.
 */
#include "EditorFixture.h"

#include <stdexcept>

namespace {
constexpr wchar_t kProcess[] = L"Reaction";
}

CEditorTest::CEditorTest() {
    project.Host().ProjectDirectory += L"/";
    project.Host().WorkFolder += L"/";
    intake::CDatabase& db = project.ProjectDB();
    db.Execute(L"INSERT INTO Process (ProcessName, ProcessVersionName) VALUES (:n, '1.0')",
               {{L"n", std::wstring(kProcess)}});
    // Read before the next insert, which would replace the last row id.
    process = static_cast<int32_t>(db.LastInsertRowid());
    db.Execute(L"INSERT INTO \"Process-To-Project\" VALUES (1, :id, :n, '1.0')",
               {{L"id", int64_t{process}}, {L"n", std::wstring(kProcess)}});
    db.Execute(L"INSERT INTO \"Step-To-Process\" VALUES (:id, :n, '1.0', 1, 'START', NULL, 0)",
               {{L"id", int64_t{process}}, {L"n", std::wstring(kProcess)}});
}

int32_t CEditorTest::AddProcess(const std::wstring& name) {
    intake::CDatabase& db = project.ProjectDB();
    db.Execute(L"INSERT INTO Process (ProcessName, ProcessVersionName) VALUES (:n, '1.0')",
               {{L"n", name}});
    const int64_t id = db.LastInsertRowid();
    db.Execute(L"INSERT INTO \"Process-To-Project\" VALUES (1, :id, :n, '1.0')",
               {{L"id", id}, {L"n", name}});
    return static_cast<int32_t>(id);
}

// The name and version are copied from the Process row. If no process has this id, the SELECT is
// empty and nothing is inserted, without an error.
void CEditorTest::LinkStep(int32_t processID, int32_t stepID) {
    project.ProjectDB().Execute(
        L"INSERT INTO \"Step-To-Process\" SELECT ProcessID, ProcessName, ProcessVersionName, "
        L":s, 'S', NULL, NULL FROM Process WHERE ProcessID = :p",
        {{L"s", int64_t{stepID}}, {L"p", int64_t{processID}}});
}

// A processID of -1 stands for the fixture's own process. newStepID may be null when only the
// returned code matters.
int32_t CEditorTest::NewStep(int32_t* newStepID, int32_t processID) {
    int32_t stepID = -1;
    std::wstring name, version;
    const int32_t code =
        exporter.NewOrEditStep(processID == -1 ? process : processID, kProcess, L"1.0", -1, &stepID,
                               &name, &version, project.WFile(""), 2, -1);
    if (newStepID != nullptr) {
        *newStepID = stepID;
    }
    return code;
}

int32_t CEditorTest::EditStep(int32_t stepID) {
    std::wstring name, version;
    return exporter.NewOrEditStep(process, kProcess, L"1.0", stepID, nullptr, &name, &version,
                                  project.WFile(""), 2, -1);
}

int32_t CEditorTest::AddStep(const std::wstring& name) {
    ui.Type(L"Step Name:", name).Ok();
    int32_t stepID = -1;
    // Any other code fails the test, with the messages shown, but does not stop it.
    EXPECT_EQ(NewStep(&stepID), 2) << testing::PrintToString(ui.MessageTexts());
    // Leaves only later messages for the test to look at.
    ui.ClearMessages();
    return stepID;
}

intake::CDatabase& CEditorTest::StepDB(int32_t stepID) {
    intake::CDatabase* db = project.StepDB(stepID);
    if (db == nullptr) {
        // A reference cannot be null, so a step without a database ends the test here.
        throw std::runtime_error("step " + std::to_string(stepID) + " has no database");
    }
    return *db;
}

int64_t CEditorTest::Number(intake::CDatabase& db, const std::wstring& sql) {
    const intake::CDbValue value = project.Value(db, sql);
    const auto* number = std::get_if<int64_t>(&value);
    // Null, real and text values also give -1, so a stored -1 cannot be told from them.
    return number ? *number : -1;
}

std::wstring CEditorTest::Text(intake::CDatabase& db, const std::wstring& sql) {
    const intake::CDbValue value = project.Value(db, sql);
    const auto* text = std::get_if<std::wstring>(&value);
    // Stands for any value that is not text, a number as well as a null.
    return text ? *text : L"<null>";
}
