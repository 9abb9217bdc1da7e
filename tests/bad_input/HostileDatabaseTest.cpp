// A project database whose contents someone else made: values of the wrong type, beyond every
// limit, huge or null, and tables missing. Every record set of the project either opens and walks
// its rows or fails with a message; none crashes or reads past what it was given.

#include "forms/ShowFailure.h"
#include "intake/ScriptedUi.h"
#include "records/CommentTypeSet.h"
#include "records/ProcessSet.h"
#include "records/ProcessToProjectSet.h"
#include "records/ProjectSet.h"
#include "records/ProjectStepSet.h"
#include "records/QueryStepInProjectSet.h"
#include "records/StepInProcessSet.h"
#include "records/StepToProcessSet.h"
#include "support/SampleProjectFixture.h"
#include "units/UOMSet.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using intake::ui::CScriptedUi;

// Opens the set and reads every row; false when it would not open or a move failed.
template <typename Set, typename... Args>
bool Walk(const intake::CIntakeContext& ctx, Args... args) {
    Set set(ctx);
    if (!set.OpenSet(args...)) {
        ShowFailure(ctx, set); // as the form that opens it does
        return false;
    }
    while (!set.IsEOF()) {
        if (!set.Guard([&] { set.MoveNext(); })) {
            ShowFailure(ctx, set);
            return false;
        }
    }
    return true;
}

TEST(HostileDatabase, EveryRecordSetOpensOrFailsWithAMessage) {
    struct Case {
        const char* label;
        std::wstring sql;
    };
    const Case cases[] = {
        {"integers beyond 32 bits",
         L"UPDATE Project SET ProcessCounter = 2147483648, StepCounter = -2147483649;"
         L"UPDATE \"Step-To-Process\" SET StepOrder = 4294967296"},
        {"reals in number columns",
         L"UPDATE \"Step-To-Process\" SET StepOrder = 2147483647.5;"
         L"UPDATE Process SET FinalProductMaterialID = 0.5, StartDateTime = 1e300"},
        {"texts and blobs in number columns",
         L"UPDATE \"Step-To-Process\" SET StepOrder = 'first', ProcessID = x'00ff';"
         L"UPDATE Process SET StartDateTime = 'yesterday', KeyRawMaterialID = ''"},
        {"huge texts", L"UPDATE ProjectStep SET StepName = printf('%.*c', 200000, 'n');"
                       L"UPDATE Process SET ProcessName = printf('%.*c', 200000, 'p')"},
        {"nulls everywhere they may be",
         L"UPDATE \"Step-To-Process\" SET ProcessID = NULL, StepOrder = NULL, StepName = NULL;"
         L"UPDATE Project SET ProcessCounter = NULL, ProjectName = NULL"},
        {"missing tables", L"DROP TABLE \"Step-To-Process\"; DROP TABLE ProjectStep"},
        {"no stored queries", L"DROP TABLE StoredQuery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CSampleProject project;
        CScriptedUi ui;
        // A process, so that the process tables have rows to spoil.
        project.ProjectDB().Execute(
            L"INSERT INTO Process (ProcessName, ProcessVersionName) VALUES ('Dryer', '1.0');"
            L"INSERT INTO \"Process-To-Project\" (ProcessID, ProjectID) VALUES (1, 1);"
            L"INSERT INTO \"Step-To-Process\" (ProcessID, ProcessName, ProcessVersionName, "
            L"StepID, StepName, StepVersionName, StepOrder) "
            L"VALUES (1, 'Dryer', '1.0', 1, 'START', '1.0', 0)");
        project.ProjectDB().Execute(c.sql);
        const std::function<bool()> walks[] = {
            [&] { return Walk<CProjectSet>(project.Context()); },
            [&] { return Walk<CProcessSet>(project.Context()); },
            [&] { return Walk<CProcessToProjectSet>(project.Context()); },
            [&] { return Walk<CProjectStepSet>(project.Context()); },
            [&] { return Walk<CQueryStepInProjectSet>(project.Context()); },
            [&] { return Walk<CStepInProcessSet>(project.Context(), 1); },
            [&] { return Walk<CStepToProcessSet>(project.Context(), 1); },
            [&] { return Walk<CCommentTypeSet>(project.Context()); },
            [&] { return Walk<CUOMSet>(project.Context()); },
        };
        for (size_t w = 0; w < std::size(walks); ++w) {
            const size_t before = ui.Messages().size();
            if (!walks[w]()) {
                EXPECT_GT(ui.Messages().size(), before) << "set " << w << " failed silently";
            }
        }
    }
}

} // namespace
