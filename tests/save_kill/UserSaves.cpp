#include "UserSaves.h"

#include <gtest/gtest.h>

using intake::ui::CScriptedUi;

void AddProcess(CScriptedUi& ui, CIntakeExport& exporter, const std::wstring& name, int32_t& id) {
    ui.Type(1047, name).Ok();
    std::wstring stored;
    std::wstring version;
    ASSERT_EQ(exporter.NewOrEditProcess(-1, &id, &stored, &version, L""), 1);
}

int32_t NewStep(CScriptedUi& ui, CIntakeExport& exporter, const std::wstring& name,
                int32_t position, int32_t reference, const CArm& arm) {
    ui.Type(L"Step Name:", name).Then(arm).Ok();
    int32_t id = -1;
    std::wstring stepName;
    std::wstring version;
    return exporter.NewOrEditStep(kProcess, L"P", L"1.0", -1, &id, &stepName, &version, L"",
                                  position, reference);
}

void CopyStep(CScriptedUi& ui, CIntakeExport& exporter, const CArm& arm) {
    ui.Click(L"Copy an Existing Step").Choose(1011, L"A (1.0)").Then(arm).Ok();
    int32_t id = -1;
    std::wstring name;
    std::wstring version;
    exporter.NewOrEditStep(kProcess, L"P", L"1.0", -1, &id, &name, &version, L"", 2, -1);
}

void RenameStep(CScriptedUi& ui, CIntakeExport& exporter, const CArm& arm) {
    ui.Type(L"Step Name :", L"A renamed").Then(arm).Ok();
    int32_t id = -1;
    std::wstring name;
    std::wstring version;
    exporter.NewOrEditStep(kProcess, L"P", L"1.0", kStepA, &id, &name, &version, L"", 2, -1);
}
