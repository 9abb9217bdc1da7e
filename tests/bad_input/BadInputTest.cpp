// Hostile and unusual entries typed into the forms: each is either refused with its message or
// stored exactly as typed, and nothing else changes.

#include "forms/NameCheck.h"
#include "intake/IntakeExport.h"
#include "intake/MaterialSet.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "support/SampleProjectFixture.h"

#include <gtest/gtest.h>

namespace {

using intake::CDbValue;
using intake::ui::CScriptedUi;
using intake::ui::MessageStyle;

// The table name goes into the SQL as it is, so a name with hyphens must arrive already wrapped in
// double quotes, as "Step-To-Process" does below.
int64_t Count(CSampleProject& project, const std::wstring& table) {
    return std::get<int64_t>(project.Value(project.ProjectDB(), L"SELECT count(*) FROM " + table));
}

struct NameCase {
    const char* label;
    std::wstring typed;
    std::wstring stored;  // empty: refused
    std::wstring message; // the refusal's text
    MessageStyle style = MessageStyle::Plain;
};

// Either quote character gets a name refused, while other SQL text, brackets and percent signs are
// ordinary characters. Length does not refuse: 256 typed characters are cut to 255 without a
// message.
std::vector<NameCase> NameCases() {
    const std::wstring blankMessage = L"Please enter the Process Name!";
    return {
        {"double quote", L"Dryer \"A\"", L"", InvalidNameMessage()},
        {"single quote with SQL", L"x'); DROP TABLE Process; --", L"", InvalidNameMessage()},
        {"SQL without quotes", L"x); DELETE FROM Process; --", L"x); DELETE FROM Process; --", L""},
        {"brackets", L"Dryer [1] (new)", L"Dryer [1] (new)", L""},
        {"percent and underscore", L"100% pure_%s %d", L"100% pure_%s %d", L""},
        {"non-Latin letters", L"Ätzkali Лимон 反应", L"Ätzkali Лимон 反应", L""},
        {"255 characters", std::wstring(255, L'n'), std::wstring(255, L'n'), L""},
        {"256 typed, 255 kept", std::wstring(256, L'm'), std::wstring(255, L'm'), L""},
        {"blanks only", L"   ", L"", blankMessage, MessageStyle::Error},
    };
}

class BadInput : public ::testing::TestWithParam<NameCase> {
protected:
    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
    CScriptedUi ui;
    CIntakeExport exporter;
};

TEST_P(BadInput, ProcessNameIsRefusedOrStoredVerbatim) {
    const NameCase& c = GetParam();
    const int64_t processes = Count(project, L"Process");
    const int64_t links = Count(project, L"\"Step-To-Process\"");
    const int64_t steps = Count(project, L"ProjectStep");
    // The answers are queued before the call because NewOrEditProcess runs its form to the end
    // before it returns.
    ui.Type(L"Process Name :", c.typed).Ok();
    int32_t id = -1;
    std::wstring name, version;
    const int32_t result =
        exporter.NewOrEditProcess(-1, &id, &name, &version, intake::FromUtf8(project.Folder()));
    // An empty expected name selects the refusal branch, so a case that stores an empty name
    // cannot be expressed in this table.
    if (c.stored.empty()) {
        EXPECT_EQ(result, 0);
        // Fatal on purpose: the next two lines index the first message, which must exist.
        ASSERT_FALSE(ui.Messages().empty());
        EXPECT_EQ(ui.Messages()[0].text, c.message);
        EXPECT_EQ(ui.Messages()[0].style, c.style);
        EXPECT_EQ(Count(project, L"Process"), processes);
        EXPECT_EQ(Count(project, L"\"Step-To-Process\""), links);
    } else {
        EXPECT_NE(result, 0);
        EXPECT_TRUE(ui.Messages().empty());
        EXPECT_EQ(name, c.stored);
        // Reads the row back by the returned id, so the id, the name handed to the caller and the
        // column in the database must all agree.
        EXPECT_EQ(project.Value(project.ProjectDB(),
                                L"SELECT ProcessName FROM Process WHERE ProcessID = " +
                                    std::to_wstring(id)),
                  CDbValue(c.stored));
        EXPECT_EQ(Count(project, L"Process"), processes + 1);
        EXPECT_EQ(Count(project, L"\"Step-To-Process\""), links + 1); // its START link
    }
    // Holds in both branches: even an accepted process only gains a link to a step and adds no
    // step row.
    EXPECT_EQ(Count(project, L"ProjectStep"), steps);
}

INSTANTIATE_TEST_SUITE_P(Names, BadInput, ::testing::ValuesIn(NameCases()), [](const auto& info) {
    std::string name;
    // GoogleTest accepts only letters, digits and underscores in these names, so "double quote"
    // becomes "double_quote". The cast keeps isalnum defined for bytes that are negative as char.
    for (const char* p = info.param.label; *p; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
});

TEST(BadCriteria, InjectionThroughFindFirstFailsCleanlyAndChangesNothing) {
    CSampleProject project;
    CScriptedUi ui;
    intake::CDatabase materials;
    materials.OpenFile(project.Host().MaterialsDBFile, L"");
    // Counts through a connection of its own, so it sees what is really in the file and not what
    // the record set believes.
    const auto count = [&] { return project.Value(materials, L"SELECT count(*) FROM KZMaterial"); };
    const CDbValue before = count();
    CMaterialSet* set = CMaterialSet::Instance();
    ASSERT_TRUE(set->OpenSet(-1, L""));
    // The shapes differ: a second statement, an unbalanced parenthesis, a UNION, SQL inside the
    // column brackets, and SQL inside a quoted literal, which is merely a name that no material
    // has.
    const std::vector<std::wstring> attacks = {
        L"[MaterialName] = \"x\"; DELETE FROM KZMaterial; --",
        L"[MaterialName] = 'x' OR 1=1) --",
        L"1=1 UNION SELECT * FROM sqlite_master",
        L"[MaterialName\"; DROP TABLE KZMaterial; --] = 1",
        L"[MaterialName] = \"x'; DROP TABLE KZMaterial; --\"",
    };
    for (const auto& attack : attacks) {
        // Every attack starts from the first row, and a failed search must leave the set on that
        // row with its fields unchanged.
        set->MoveFirst();
        const std::wstring current = set->MaterialName;
        EXPECT_FALSE(set->FindFirst(attack)) << intake::ToUtf8(attack);
        EXPECT_EQ(set->MaterialName, current);
    }
    // The set must still work after the failed searches. The lower-case literal also shows that
    // text comparison ignores case, since the row holds "NITROGEN".
    EXPECT_TRUE(set->FindFirst(L"[MaterialName] = \"nitrogen\""));
    EXPECT_EQ(set->MaterialName, L"NITROGEN");
    set->Destroy();
    EXPECT_EQ(count(), before);
}

} // namespace
