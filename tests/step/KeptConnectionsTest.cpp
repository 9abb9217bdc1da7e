// The files the editors open by path (the materials and equipment databases) stay open for the
// entry object's lifetime: one editor call opens each of them at most once, and the next calls
// on the same object open none.

#include "StepEditorFixture.h"
#include "intake/IntakeContext.h"
#include "intake/IntakeExport.h"
#include "intake/Text.h"
#include "records/ConnectionCache.h"

#include <map>

namespace {

std::map<std::wstring, int> OpenedSince(const CIntakeExport& entry,
                                        const std::map<std::wstring, int>& before) {
    std::map<std::wstring, int> opened;
    for (const auto& [path, count] : entry.Context().Connections().Opens()) {
        const auto was = before.find(path);
        const int since = count - (was == before.end() ? 0 : was->second);
        if (since != 0) {
            opened[path] = since;
        }
    }
    return opened;
}

TEST_F(CStepEditorTest, TheNextEditorCallsOpenNoFileAgain) {
    const auto start = exporter.Context().Connections().Opens();
    const int32_t step = AddStep(process, L"A");
    const auto first = OpenedSince(exporter, start);
    EXPECT_EQ(first.count(project.Host().MaterialsDBFile), 1u);
    EXPECT_EQ(first.count(project.Host().EquipDBFile), 1u);
    for (const auto& [path, count] : first) {
        EXPECT_EQ(count, 1) << intake::ToUtf8(path);
    }

    const auto afterFirst = exporter.Context().Connections().Opens();
    AddStep(process, L"B");
    ui.Cancel();
    int32_t unitProcedure = -1;
    std::wstring name;
    exporter.NewOrEditUnitProcedure(step, -1, &unitProcedure, &name);
    EXPECT_TRUE(OpenedSince(exporter, afterFirst).empty());
}

} // namespace
