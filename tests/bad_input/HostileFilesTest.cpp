// Database files and texts made by someone else: a stored query that writes, a folder whose name
// looks like part of a connect string, criteria of any length and dates beyond the calendar. Each
// either works or fails with a clear text, and nothing in the files changes.

#include "forms/ShowFailure.h"
#include "intake/IntakeExport.h"
#include "intake/MaterialSet.h"
#include "intake/OleDateTime.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "platform/db/Criteria.h"
#include "records/EquipmentSet.h"
#include "records/ProcessSet.h"
#include "records/QueryStepInProjectSet.h"
#include "records/StepToProcessSet.h"
#include "support/SampleProjectFixture.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

namespace {

using intake::CDbValue;
using intake::COleDateTime;
using intake::ui::CScriptedUi;

// A process made the way a user makes one, so that the project has links to lose.
void AddProcess(CScriptedUi& ui, CSampleProject& project) {
    CIntakeExport exporter;
    // The scripted answers must be queued before the call that shows the form.
    ui.Type(L"Process Name :", L"Dryer").Ok();
    int32_t id = -1;
    std::wstring name, version;
    // A fatal failure here leaves only this helper; the calling test goes on, which is why one
    // caller checks for itself that links exist.
    ASSERT_NE(
        exporter.NewOrEditProcess(-1, &id, &name, &version, intake::FromUtf8(project.Folder())), 0);
    // Callers count messages from zero, so anything said while the process was made is dropped.
    ui.ClearMessages();
}

// Replaces the text of a query that is already stored; a name with no row changes nothing. The SQL
// is bound as a parameter, so the quotes inside the attacks reach the table unaltered.
void SetStoredQuery(CSampleProject& project, const std::wstring& name, const std::wstring& sql,
                    const CDbValue& baseTable) {
    project.ProjectDB().Execute(L"UPDATE StoredQuery SET Sql = :s, BaseTable = :b WHERE Name = :n",
                                {{L"s", sql}, {L"b", baseTable}, {L"n", name}});
}

TEST(HostileStoredQuery, OneThatDoesNotOnlyReadIsRefusedAndChangesNothing) {
    const std::wstring attacks[] = {
        L"DELETE FROM \"Process-To-Project\"",
        L"INSERT INTO \"Process-To-Project\" SELECT * FROM \"Process-To-Project\"",
        L"WITH x AS (SELECT 1) DELETE FROM \"Process-To-Project\"",
        L"SELECT StepID FROM ProjectStep; DELETE FROM \"Process-To-Project\"",
        L"ATTACH DATABASE 'evil.db' AS evil",
        L"UPDATE \"Process-To-Project\" SET ProjectID = 0",
    };
    for (const std::wstring& attack : attacks) {
        SCOPED_TRACE(intake::ToUtf8(attack));
        CSampleProject project;
        const intake::CIntakeContext& ctx = project.Context();
        CScriptedUi ui;
        AddProcess(ui, project);
        const auto links =
            project.Rows(project.ProjectDB(), L"SELECT * FROM \"Process-To-Project\"");
        ASSERT_FALSE(links.empty());
        SetStoredQuery(project, L"QryStepInProject", attack, std::monostate{});

        CQueryStepInProjectSet set(ctx);
        EXPECT_FALSE(set.OpenSet());
        EXPECT_FALSE(set.IsOpen());
        ShowFailure(ctx, set); // as the form that opens it does
        ASSERT_EQ(ui.Messages().size(), 1u);
        const std::wstring& text = ui.Messages()[0].text;
        EXPECT_NE(text.find(L"\"QryStepInProject\""), std::wstring::npos) << intake::ToUtf8(text);
        EXPECT_NE(text.find(project.WFile("Project.db")), std::wstring::npos)
            << intake::ToUtf8(text);
        EXPECT_EQ(project.Rows(project.ProjectDB(), L"SELECT * FROM \"Process-To-Project\""),
                  links);
        EXPECT_FALSE(std::filesystem::exists(project.Folder() + "/evil.db"));
    }
}

TEST(HostileStoredQuery, AnUpdatableQueryMustSelectTheRowidOfItsOwnTable) {
    CSampleProject project;
    const intake::CIntakeContext& ctx = project.Context();
    CScriptedUi ui;
    AddProcess(ui, project);
    const auto links = project.Rows(project.ProjectDB(), L"SELECT * FROM \"Step-To-Process\"");
    // Reads the processes, but would write its edits into the step links by their rowids.
    SetStoredQuery(project, L"QryStepToProcessForStepID",
                   L"SELECT Process.rowid AS _rowid_, ProcessID, ProcessName, ProcessVersionName, "
                   L"0 AS StepID, '' AS StepName, '' AS StepVersionName, 0 AS StepOrder "
                   L"FROM Process WHERE :lStepID = :lStepID",
                   std::wstring(L"Step-To-Process"));
    CStepToProcessSet set(ctx);
    EXPECT_FALSE(set.OpenSet(1));
    ShowFailure(ctx, set);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].text.find(L"QryStepToProcessForStepID"), std::wstring::npos);
    EXPECT_EQ(project.Rows(project.ProjectDB(), L"SELECT * FROM \"Step-To-Process\""), links);
}

TEST(HostileStoredQuery, TheQueriesOfTheSchemaStillOpen) {
    CSampleProject project;
    const intake::CIntakeContext& ctx = project.Context();
    CScriptedUi ui;
    CQueryStepInProjectSet steps(ctx);
    EXPECT_TRUE(steps.OpenSet());
    CStepToProcessSet links(ctx);
    EXPECT_TRUE(links.OpenSet(1));
    EXPECT_TRUE(ui.Messages().empty());
}

TEST(ConnectStringPaths, AnyPathAndPasswordReadBackAndTheDocumentedFormStillReads) {
    using intake::CConnectString;
    // The values hold the format's own separators, quotes and keywords, in the path, in the
    // password or in both, plus an empty path and an empty password. Each pair must come back from
    // Make and Parse unchanged, with no part of one leaking into the other.
    const std::pair<std::wstring, std::wstring> parts[] = {
        {L"/p/a.db", L"pw"},
        {L"/p/a;PWD=b/x.db", L"pw"},
        {L"/p/x=y.db", L""},
        {L"/p/\"q\";\"/x.db", L"a;b"},
        {L"\"", L";PWD=;"},
        {L"", L"pw"},
        {L"/p/DATABASE=z;/x.db", L"DATABASE=w;"},
    };
    for (const auto& [path, password] : parts) {
        const CConnectString read = CConnectString::Parse(CConnectString::Make(path, password));
        EXPECT_EQ(read.path, path) << intake::ToUtf8(path);
        EXPECT_EQ(read.password, password) << intake::ToUtf8(path);
    }
    // Paths without ';', '=' or '"' are written in the documented form itself.
    EXPECT_EQ(CConnectString::Make(L"/p/a b.db", L"pw"), L";DATABASE=/p/a b.db;PWD=pw;");
    // The semicolon puts the path in quotes; the password beside it has no separator and stays
    // bare.
    EXPECT_EQ(CConnectString::Make(L"/p/a;b.db", L"pw"), L";DATABASE=\"/p/a;b.db\";PWD=pw;");
    // A quote that is not the first character of the value is an ordinary character, so this path
    // runs to the semicolon and keeps its quote.
    const CConnectString documented = CConnectString::Parse(L";DATABASE=/p/\"a.db;PWD=x;");
    EXPECT_EQ(documented.path, L"/p/\"a.db");
    EXPECT_EQ(documented.password, L"x");
}

// A folder name that reads like the rest of a connect string still names its own files.
TEST(ConnectStringPaths, FoldersWithSeparatorsOpenTheRightFiles) {
    const char* folders[] = {"a;PWD=b", "x=y", "q\"uote;d", "end;", "DATABASE=z;PWD=;"};
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        CSampleProject project;
        const intake::CIntakeContext& ctx = project.Context();
        CScriptedUi ui;
        const std::filesystem::path weird = std::filesystem::path(project.Folder()) / folder;
        std::filesystem::create_directories(weird);
        const std::filesystem::path materials = weird / "materials.db";
        const std::filesystem::path equipment = weird / "equipment.db";
        std::filesystem::rename(intake::ToUtf8(project.Host().MaterialsDBFile), materials);
        std::filesystem::rename(intake::ToUtf8(project.Host().EquipDBFile), equipment);
        project.Host().MaterialsDBFile = intake::FromUtf8(materials.string());
        project.Host().EquipDBFile = intake::FromUtf8(equipment.string());

        CMaterialSet* set = CMaterialSet::Instance();
        EXPECT_TRUE(set->OpenSet(-1, L""));
        EXPECT_TRUE(set->FindFirst(L"[MaterialName] = \"nitrogen\""));
        set->Destroy();
        CEquipmentSet equipmentSet(ctx);
        EXPECT_TRUE(equipmentSet.OpenSet());
        EXPECT_FALSE(equipmentSet.IsEOF());
        EXPECT_TRUE(ui.Messages().empty())
            << (ui.Messages().empty() ? "" : intake::ToUtf8(ui.Messages()[0].text));
    }
}

// `terms` - 1 comparisons with `op` against names no material has, joined by `word`, then `last`.
std::wstring Chain(int terms, const std::wstring& word, const std::wstring& op,
                   const std::wstring& last) {
    // Chain(3, L"Or", L"=", L"False") gives [MaterialName] = "x0" Or [MaterialName] = "x1" Or
    // False. With one term only `last` remains.
    std::wstring text;
    for (int i = 0; i < terms - 1; ++i) {
        text += L"[MaterialName] " + op + L" \"x" + std::to_wstring(i) + L"\" " + word + L" ";
    }
    return text + last;
}

TEST(LongCriteria, AHundredThousandTermsEvaluateOrFailCleanly) {
    const int n = 100000;
    const std::wstring nitrogen = L"[MaterialName] = \"nitrogen\"";
    std::wstring nested;
    for (int i = 0; i < n; ++i) {
        nested += L"(";
    }
    // As many closing as opening parentheses, so the text is well formed and only its depth is
    // left to refuse.
    nested += nitrogen + std::wstring(n, L')');
    std::wstring nots;
    for (int i = 0; i < n; ++i) {
        nots += L"Not ";
    }
    struct Case {
        const char* label;
        std::wstring criteria;
        bool valid, finds;
    };
    // In the And chain every "<>" is true and so is the last term. In the first Or chain only the
    // last term is true, so evaluation has to get through all the others to find it. Length alone
    // is accepted; nesting of the same size, by parentheses or by Not, is refused.
    const Case cases[] = {
        {"And chain", Chain(n, L"And", L"<>", nitrogen), true, true},
        {"Or chain", Chain(n, L"Or", L"=", nitrogen), true, true},
        {"Or chain of misses", Chain(n, L"Or", L"=", L"False"), true, false},
        {"nested parentheses", nested, false, false},
        {"Not chain", nots + nitrogen, false, false},
    };
    // Answers every field with the same name, so the criteria are evaluated without a database.
    const intake::CCriteria::Lookup nitrogenRow = [](const std::wstring&) {
        return CDbValue(std::wstring(L"NITROGEN"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.valid) {
            EXPECT_EQ(intake::CCriteria(c.criteria).Matches(nitrogenRow), c.finds);
        } else {
            // The refusal must come from the constructor, before anything is matched.
            EXPECT_THROW(intake::CCriteria{c.criteria}, intake::CDbError);
        }
    }

    // Through a record set: the long chain finds its row, the deep nesting is a message.
    CSampleProject project;
    CScriptedUi ui;
    CMaterialSet* set = CMaterialSet::Instance();
    ASSERT_TRUE(set->OpenSet(-1, L""));
    // Index 1 is the Or chain ending in nitrogen; reordering the cases would change what is
    // searched here.
    EXPECT_TRUE(set->FindFirst(cases[1].criteria));
    EXPECT_EQ(set->MaterialName, L"NITROGEN");
    // What the constructor throws must reach the caller of a record set as false and a message,
    // not as an exception.
    EXPECT_FALSE(set->FindFirst(nested));
    EXPECT_FALSE(ui.Messages().empty());
    set->Destroy();
}

TEST(DatesAtTheLimits, OnlyTheCalendarsDaysAreValid) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double days;
        int year; // 0: invalid
    };
    // Day 0 is 30 December 1899. Noon on the last day of 9999 is 2958465.5 and still valid;
    // 2958466.0 is the next midnight and is not. Below zero the fraction still counts forward
    // within the day, so -657435.5 is noon on the day before the first valid one, -657434. The
    // huge values, the infinities and NaN do not fit an integer day number, so the range must be
    // checked before any conversion.
    const Case cases[] = {
        {0.0, 1899},
        {2958465.5, 9999},
        {-657434.0, 100},
        {2958466.0, 0},
        {-657435.5, 0},
        {1e300, 0},
        {-1e300, 0},
        {nan, 0},
        {inf, 0},
        {-inf, 0},
        {9.2233720368547758e18, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        const COleDateTime date(c.days);
        EXPECT_EQ(date.IsValid(), c.year != 0);
        EXPECT_EQ(date.GetYear(), c.year);
        // Parts of a value set directly, as a record may do, are 0 beyond the calendar too.
        COleDateTime raw;
        // Writing the field goes past the constructor, so the getters have to check the range
        // themselves.
        raw.m_dt = c.days;
        EXPECT_EQ(raw.GetYear(), c.year);
        EXPECT_EQ(raw.GetSecond(), c.year == 0 ? 0 : raw.GetSecond());
        // An invalid date makes the combined value invalid, whichever side supplies the time; the
        // next line takes the date from the case instead.
        EXPECT_FALSE(raw.WithDateOf(COleDateTime(1e300)).IsValid());
        EXPECT_EQ(COleDateTime(0.5).WithDateOf(raw).IsValid(), c.year != 0);
    }
}

TEST(DatesAtTheLimits, AStartTimeBeyondTheCalendarReadsAsInvalid) {
    CSampleProject project;
    const intake::CIntakeContext& ctx = project.Context();
    CScriptedUi ui;
    AddProcess(ui, project);
    for (const double stored : {1e300, -1e300}) {
        project.ProjectDB().Execute(L"UPDATE Process SET StartDateTime = :d", {{L"d", stored}});
        CProcessSet set(ctx);
        ASSERT_TRUE(set.OpenSet());
        ASSERT_FALSE(set.IsEOF());
        EXPECT_FALSE(set.m_StartDateTime.IsValid());
        EXPECT_EQ(set.m_StartDateTime.GetYear(), 0);
    }
    EXPECT_TRUE(ui.Messages().empty());
}

} // namespace
