// Hostile and unusual step and unit procedure names: refused with their message or stored as
// typed, with nothing else changed.

#include "forms/NameCheck.h"
#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "support/SampleProjectFixture.h"

#include <gtest/gtest.h>

namespace {

using intake::CDbValue;
using intake::ui::CScriptedUi;
using intake::ui::MessageStyle;

struct NameCase {
    std::wstring typed;
    // Empty chooses the refusal branch in both tests, even where the typed text is empty too.
    std::wstring stored; // empty: refused
    std::wstring message;
    MessageStyle style = MessageStyle::Plain;
};

class Names : public ::testing::Test {
protected:
    // Gives every test one process, linked to the project and to its START step, for new steps to
    // be added to. The links name process 1, which holds because the sample project starts without
    // processes. Two of the inserts list no columns, so their values depend on the column order of
    // the schema.
    Names() {
        project.Host().ProjectDirectory += L"/";
        project.Host().WorkFolder += L"/";
        project.ProjectDB().Execute(
            L"INSERT INTO Process (ProcessName, ProcessVersionName) VALUES ('Dry', '1.0');"
            L"INSERT INTO \"Process-To-Project\" VALUES (1, 1, 'Dry', '1.0');"
            L"INSERT INTO \"Step-To-Process\" VALUES (1, 'Dry', '1.0', 1, 'START', NULL, 0);");
    }
    // Takes the database as an argument because steps are counted in the project's database and
    // unit procedures in the database of a step.
    int64_t Count(intake::CDatabase& db, const std::wstring& table) {
        return std::get<int64_t>(project.Value(db, L"SELECT count(*) FROM " + table));
    }

    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
};

TEST_F(Names, StepNamesAreRefusedOrStoredVerbatim) {
    // The quote rule is the one for process names, but the length is not: all 256 characters are
    // kept here, where a process name is cut to 255.
    const std::vector<NameCase> cases = {
        {L"Filter \"A\"", L"", InvalidNameMessage()},
        {L"x'); DROP TABLE ProjectStep; --", L"", InvalidNameMessage()},
        {L"x); DELETE FROM ProjectStep; --", L"x); DELETE FROM ProjectStep; --", L""},
        {L"Filter [2] 100%", L"Filter [2] 100%", L""},
        {L"Фильтр 过滤器", L"Фильтр 过滤器", L""},
        {std::wstring(256, L's'), std::wstring(256, L's'), L""},
        {L"   ", L"", L"Please enter the Step Name!", MessageStyle::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(intake::ToUtf8(c.typed));
        // A new script for each case, so the first message below belongs to this case and no
        // unused answer carries over.
        CScriptedUi ui;
        CIntakeExport exporter;
        // Counted anew in each round, since steps accepted by earlier cases stay in the project.
        const int64_t steps = Count(project.ProjectDB(), L"ProjectStep");
        ui.Type(L"Step Name:", c.typed).Ok();
        int32_t id = -1;
        std::wstring name, version;
        // Id, name and version are those of the process that the fixture inserted.
        const int32_t result = exporter.NewOrEditStep(1, L"Dry", L"1.0", -1, &id, &name, &version,
                                                      project.WFile(""), 2, -1);
        if (c.stored.empty()) {
            EXPECT_EQ(result, 0);
            ASSERT_FALSE(ui.Messages().empty());
            EXPECT_EQ(ui.Messages()[0].text, c.message);
            EXPECT_EQ(ui.Messages()[0].style, c.style);
            EXPECT_EQ(Count(project.ProjectDB(), L"ProjectStep"), steps);
        } else {
            EXPECT_EQ(result, 2) << testing::PrintToString(ui.MessageTexts());
            EXPECT_EQ(name, c.stored);
            // Looks the step up by the returned id, which proves that the id belongs to the new
            // row and that the text reached the column unaltered.
            EXPECT_EQ(project.Value(project.ProjectDB(),
                                    L"SELECT StepName FROM ProjectStep WHERE StepID = " +
                                        std::to_wstring(id)),
                      CDbValue(c.stored));
            EXPECT_EQ(Count(project.ProjectDB(), L"ProjectStep"), steps + 1);
        }
    }
}

TEST_F(Names, UnitProcedureNamesAreRefusedOrStoredVerbatim) {
    // Unlike step names, these may hold both kinds of quote, so the first two cases must pass
    // through the SQL that stores them with every quote intact. The limit is 50 characters: 51
    // typed are cut to 50 without a message. Only the empty name is refused.
    const std::vector<NameCase> cases = {
        {L"Charge \"A\" 'now'", L"Charge \"A\" 'now'", L""},
        {L"x'); DROP TABLE UnitProcedure; --", L"x'); DROP TABLE UnitProcedure; --", L""},
        {L"Réacteur 反应器 100%", L"Réacteur 反应器 100%", L""},
        {std::wstring(50, L'u'), std::wstring(50, L'u'), L""},
        {std::wstring(51, L'v'), std::wstring(50, L'v'), L""},
        {L"", L"", L"Please enter Unit Procedure Name!", MessageStyle::Error},
    };
    // The database of step 1, used for all cases; accepted rows pile up in it, hence the fresh
    // count in each round.
    intake::CDatabase& step = *project.StepDB(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(intake::ToUtf8(c.typed));
        CScriptedUi ui;
        CIntakeExport exporter;
        const int64_t procedures = Count(step, L"UnitProcedure");
        // This form needs a second answer, the equipment unit, and the first one offered is taken;
        // the refused case gives it too, so the name is what gets it refused.
        ui.Type(L"Name :", c.typed).ChooseIndex(L"Primary Equipment Unit :", 0).Ok();
        int32_t id = -1;
        std::wstring name;
        const int32_t result = exporter.NewOrEditUnitProcedure(1, -1, &id, &name);
        // On refusal nothing may be written, so the count has to stay where it was.
        if (c.stored.empty()) {
            EXPECT_EQ(result, 0);
            ASSERT_FALSE(ui.Messages().empty());
            EXPECT_EQ(ui.Messages()[0].text, c.message);
            EXPECT_EQ(ui.Messages()[0].style, c.style);
            EXPECT_EQ(Count(step, L"UnitProcedure"), procedures);
        } else {
            EXPECT_NE(result, 0) << testing::PrintToString(ui.MessageTexts());
            // Compares the stored column with the expected text, which for the 51-character case
            // is the shortened one.
            EXPECT_EQ(project.Value(step, L"SELECT UnitProcedureName FROM UnitProcedure WHERE "
                                          L"UnitProcedureID = " +
                                              std::to_wstring(id)),
                      CDbValue(c.stored));
            EXPECT_EQ(Count(step, L"UnitProcedure"), procedures + 1);
        }
    }
}

} // namespace
