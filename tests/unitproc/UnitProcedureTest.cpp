#include "intake/IntakeExport.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "platform/ui/DataExchange.h"
#include "support/SampleProjectFixture.h"
#include "unitproc/UPChecks.h"
#include "unitproc/UPDialog.h"
#include "unitproc/UPSave.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace intake::ui;
using intake::CDbValue;

namespace {

constexpr int32_t kStep = 1; // the sample's step "START", whose database holds one unit procedure
// Scripts address controls by caption, so these must equal the dialog's labels, including the
// space before the colon.
constexpr wchar_t kName[] = L"Name :";
constexpr wchar_t kEquipment[] = L"Primary Equipment Unit :";

// The unit procedure editor on a sample project of either engine (the parameter); on the server
// without a test server the test is skipped.
class UnitProcedureTest : public ::testing::TestWithParam<CEngine> {
protected:
    UnitProcedureTest()
        : sample(CSampleProject::Available(GetParam()) ? GetParam() : CEngine::File) {}
    void SetUp() override {
        if (!CSampleProject::Available(GetParam())) {
            GTEST_SKIP() << CServerDatabase::kSkipReason;
        }
    }
    intake::CDatabase& Step() { return *sample.StepDB(kStep); }

    int64_t Count(const std::wstring& table) {
        return std::get<int64_t>(sample.Value(Step(), L"SELECT COUNT(*) FROM " + table));
    }
    // [UnitProcedure] rows as (id, name, equipment), equipment -1 for null.
    std::vector<std::tuple<int64_t, std::wstring, int64_t>> Procedures() {
        std::vector<std::tuple<int64_t, std::wstring, int64_t>> rows;
        for (const auto& row :
             sample.Rows(Step(), L"SELECT \"UnitProcedureID\", \"UnitProcedureName\", "
                                 L"\"PrimaryEquipmentID\" FROM \"UnitProcedure\" "
                                 L"ORDER BY \"UnitProcedureID\"")) {
            const int64_t equipment =
                std::holds_alternative<int64_t>(row[2]) ? std::get<int64_t>(row[2]) : -1;
            rows.emplace_back(std::get<int64_t>(row[0]), std::get<std::wstring>(row[1]), equipment);
        }
        return rows;
    }
    int64_t StartOperationID() {
        return std::get<int64_t>(sample.Value(
            Step(), L"SELECT \"OperationID\" FROM \"Operation\" WHERE \"OperationTypeID\" = 1"));
    }
    void AddProcedure(int id, const std::wstring& name, int equipment) {
        Step().Execute(
            L"INSERT INTO \"UnitProcedure\" (\"UnitProcedureID\", \"UnitProcedureName\", "
            L"\"PrimaryEquipmentID\") VALUES (:id, :name, :equipment)",
            {{L"id", CDbValue{int64_t{id}}},
             {L"name", CDbValue{name}},
             {L"equipment", CDbValue{int64_t{equipment}}}});
    }
    std::vector<std::pair<std::wstring, MessageStyle>> Shown() const {
        std::vector<std::pair<std::wstring, MessageStyle>> shown;
        for (const CShownMessage& m : ui.Messages()) {
            shown.emplace_back(m.text, m.style);
        }
        return shown;
    }

    CSampleProject sample;
    const intake::CIntakeContext& ctx{sample.Context()};
    CScriptedUi ui;
    CIntakeExport exporter;
};

} // namespace

TEST_P(UnitProcedureTest, NewUnitProcedureIsLinkedToItsStepAndTheStartOperation) {
    int busyWhileOpen = 0;
    ui.Then([&](CScriptedUi&) { busyWhileOpen = sample.Host().WaitCursorCount(); })
        .Type(kName, L"Charge reactor")
        .Choose(kEquipment, L"R-102")
        .Ok();
    int32_t id = -1;
    std::wstring name;
    ASSERT_EQ(exporter.NewOrEditUnitProcedure(kStep, -1, &id, &name), 1);

    EXPECT_TRUE(ui.Problems().empty());
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(name, L"Charge reactor");
    EXPECT_EQ(Procedures().back(), std::make_tuple(int64_t{id}, name, int64_t{2}));
    EXPECT_EQ(sample.Rows(Step(), L"SELECT \"StepID\" FROM \"UnitProcedure-To-Step\" WHERE "
                                  L"\"UnitProcedureID\" = " +
                                      std::to_wstring(id)),
              (std::vector<std::vector<CDbValue>>{{int64_t{kStep}}}));
    EXPECT_EQ(sample.Rows(Step(), L"SELECT \"StepID\", \"OperationID\" FROM "
                                  L"\"Operation-To-UnitProcedure\" WHERE \"UnitProcedureID\" = " +
                                      std::to_wstring(id)),
              (std::vector<std::vector<CDbValue>>{{int64_t{kStep}, StartOperationID()}}));
    EXPECT_GT(busyWhileOpen, 0);
    EXPECT_EQ(sample.Host().WaitCursorCount(), 0);

    const CFormState& form = ui.LastRun().Form();
    EXPECT_EQ(ui.LastRun().title, L"Add a Unit Procedure");
    EXPECT_EQ(form.Control(kEquipment).entries,
              (std::vector<std::wstring>{L"D-501", L"F-401", L"R-101", L"R-102", L"R-801", L"T-301",
                                         L"V-201"}));
    EXPECT_EQ(form.Control(kName).limit, 50);
    EXPECT_FALSE(form.Control(IDC_UP_PICK_EQUIPMENT).enabled);
    EXPECT_TRUE(form.Control(IDC_UP_PICK_EQUIPMENT).visible);
}

TEST_P(UnitProcedureTest, EditingRewritesOnlyTheUnitProcedureRow) {
    AddProcedure(5, L"Heat", 2);
    const int64_t stepLinks = Count(L"\"UnitProcedure-To-Step\"");
    const int64_t operationLinks = Count(L"\"Operation-To-UnitProcedure\"");
    CFormState opened;
    ui.Then([&](CScriptedUi& u) { opened = u.Current(); })
        .Type(kName, L"Heat up")
        .Choose(kEquipment, L"V-201")
        .Ok();
    int32_t id = -7;
    std::wstring name;
    ASSERT_EQ(exporter.NewOrEditUnitProcedure(kStep, 5, &id, &name), 1);

    EXPECT_EQ(opened.title, L"Edit a Unit Procedure");
    EXPECT_EQ(opened.Control(kName).text, L"Heat");
    EXPECT_EQ(opened.Control(kEquipment).text, L"R-102");
    EXPECT_EQ(name, L"Heat up");
    EXPECT_EQ(id, -7) << "the new identifier is only written for a new unit procedure";
    EXPECT_EQ(Procedures().back(),
              std::make_tuple(int64_t{5}, std::wstring(L"Heat up"), int64_t{3}));
    EXPECT_EQ(Count(L"\"UnitProcedure-To-Step\""), stepLinks);
    EXPECT_EQ(Count(L"\"Operation-To-UnitProcedure\""), operationLinks);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_P(UnitProcedureTest, AnotherHostsChangeOfWhatTheDialogLoadedIsAConflict) {
    struct Case {
        const char* title;
        const wchar_t* change;
        const wchar_t* named;
    };
    const Case cases[] = {
        {"renamed",
         L"UPDATE \"UnitProcedure\" SET \"UnitProcedureName\" = 'Cool' WHERE "
         L"\"UnitProcedureID\" = 5",
         L"its name is now \"Cool\""},
        {"other equipment",
         L"UPDATE \"UnitProcedure\" SET \"PrimaryEquipmentID\" = 1 WHERE "
         L"\"UnitProcedureID\" = 5",
         L"its primary equipment unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Step().Execute(L"DELETE FROM \"UnitProcedure\" WHERE \"UnitProcedureID\" = 5");
        AddProcedure(5, L"Heat", 2);
        ui.ClearMessages();
        intake::CDatabase other;
        other.OpenFile(sample.Host().StepRegistry.Paths[0], L"");
        ui.Type(kName, L"Heat up")
            .Choose(kEquipment, L"V-201")
            .Then([&](CScriptedUi&) { other.Execute(c.change); })
            .Ok();
        // The dialog has closed when the save runs: the message says to open it again.
        EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, 5, nullptr, nullptr), 0);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_NE(ui.Messages()[0].text.find(c.named), std::wstring::npos)
            << intake::ToUtf8(ui.Messages()[0].text);
        EXPECT_NE(std::get<1>(Procedures().back()), L"Heat up");
    }
}

TEST_P(UnitProcedureTest, EquipmentOutsideTheListOpensWithNothingSelected) {
    AddProcedure(5, L"Pump over", 7); // P-601 is not in "TransferList"
    CFormState opened;
    ui.Then([&](CScriptedUi& u) { opened = u.Current(); }).Ok().Cancel();
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, 5, nullptr, nullptr), 0);
    EXPECT_EQ(opened.Control(kEquipment).selection, -1);
    EXPECT_EQ(Shown(), (std::vector<std::pair<std::wstring, MessageStyle>>{
                           {L"Please select Primary Equipment!", MessageStyle::Error}}));
}

TEST_P(UnitProcedureTest, OkIsRefusedUntilNameAndEquipmentAreGiven) {
    struct Case {
        const char* name;
        std::function<void(CScriptedUi&)> script;
        std::wstring message;
        int32_t focus;
    };
    const Case cases[] = {
        {"nothing entered", [](CScriptedUi&) {}, L"Please enter Unit Procedure Name!", IDC_UP_NAME},
        {"name cleared", [](CScriptedUi& u) { u.Choose(kEquipment, L"R-101").Type(kName, L""); },
         L"Please enter Unit Procedure Name!", IDC_UP_NAME},
        {"no equipment", [](CScriptedUi& u) { u.Type(kName, L"Dry"); },
         L"Please select Primary Equipment!", IDC_UP_PRIMARY_EQUIPMENT},
        {"equipment cleared with Delete",
         [](CScriptedUi& u) {
             u.Type(kName, L"Dry").Choose(kEquipment, L"D-501").PressDelete(kEquipment);
         },
         L"Please select Primary Equipment!", IDC_UP_PRIMARY_EQUIPMENT},
    };
    const auto before = Procedures();
    for (const Case& c : cases) {
        CScriptedUi caseUi;
        CFormState refused;
        c.script(caseUi);
        caseUi.Ok().Then([&](CScriptedUi& u) { refused = u.Current(); }).Cancel();
        int32_t id = -1;
        std::wstring name = L"unchanged";
        EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, -1, &id, &name), 0) << c.name;
        ASSERT_EQ(caseUi.Messages().size(), 1u) << c.name;
        EXPECT_EQ(caseUi.Messages()[0].text, c.message) << c.name;
        EXPECT_EQ(caseUi.Messages()[0].style, MessageStyle::Error) << c.name;
        EXPECT_EQ(refused.Focus().id, c.focus) << c.name;
        EXPECT_EQ(id, -1) << c.name;
        EXPECT_EQ(name, L"unchanged") << c.name;
        EXPECT_TRUE(caseUi.Problems().empty()) << c.name;
    }
    EXPECT_EQ(Procedures(), before) << "a refused or cancelled dialog writes nothing";
}

// Names are stored without their outer blanks; one of blanks only is no name.
TEST_P(UnitProcedureTest, ANameIsStoredWithoutItsOuterBlanks) {
    ui.Type(kName, L"   ").Choose(kEquipment, L"R-101").Ok().Type(kName, L" Charge feed  ").Ok();
    int32_t id = -1;
    std::wstring name;
    ASSERT_EQ(exporter.NewOrEditUnitProcedure(kStep, -1, &id, &name), 1);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{L"Please enter Unit Procedure Name!"});
    EXPECT_EQ(std::get<1>(Procedures().back()), L"Charge feed");
    EXPECT_EQ(name, L"Charge feed");
}

TEST_P(UnitProcedureTest, ANameLongerThanFiftyCharactersIsRefusedBeforeTheChecks) {
    AddProcedure(5, std::wstring(51, L'x'), 1);
    ui.Ok().Cancel();
    std::wstring name;
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, 5, nullptr, &name), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, TooLongMessage(50));
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Error);
    EXPECT_EQ(std::get<1>(Procedures().back()), std::wstring(51, L'x'));
}

TEST_P(UnitProcedureTest, ResultNeedsEveryOutArgumentOfItsMode) {
    // Adding with only the identifier: it is written, but the result is 0.
    ui.Type(kName, L"A").Choose(kEquipment, L"R-101").Ok();
    int32_t id = -1;
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, -1, &id, nullptr), 0);
    EXPECT_EQ(id, std::get<0>(Procedures().back()));

    // Adding with only the name: saved, but nothing written back.
    ui.Type(kName, L"B").Choose(kEquipment, L"R-101").Ok();
    std::wstring name = L"unchanged";
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, -1, nullptr, &name), 0);
    EXPECT_EQ(name, L"unchanged");
    EXPECT_EQ(std::get<1>(Procedures().back()), L"B");

    // Editing without a name: saved, result 0.
    ui.Type(kName, L"C").Ok();
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, id, nullptr, nullptr), 0);
    EXPECT_EQ(std::get<1>(Procedures()[Procedures().size() - 2]), L"C");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_P(UnitProcedureTest, CancelWritesNothing) {
    const auto before = Procedures();
    const int64_t stepLinks = Count(L"\"UnitProcedure-To-Step\"");
    ui.Type(kName, L"Filter").Choose(kEquipment, L"F-401").Cancel();
    int32_t id = -1;
    std::wstring name;
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, -1, &id, &name), 0);
    EXPECT_EQ(Procedures(), before);
    EXPECT_EQ(Count(L"\"UnitProcedure-To-Step\""), stepLinks);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(name, L"");
    EXPECT_EQ(sample.Host().WaitCursorCount(), 0);
}

TEST_P(UnitProcedureTest, AStartTypeSpelledInAnotherCaseIsNotFound) {
    sample.ProjectDB().Execute(L"UPDATE \"OperationsLibrary\" SET \"OperationTypeName\" = 'Start' "
                               L"WHERE \"OperationTypeID\" = 1");
    const int64_t operationLinks = Count(L"\"Operation-To-UnitProcedure\"");
    const int64_t stepLinks = Count(L"\"UnitProcedure-To-Step\"");
    const auto procedures = Procedures();
    ui.Type(kName, L"Charge").Choose(kEquipment, L"R-101").Ok();
    int32_t id = -1;
    std::wstring name;
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, -1, &id, &name), 0);
    EXPECT_EQ(Shown(), (std::vector<std::pair<std::wstring, MessageStyle>>{
                           {L"Can't find Start Operation in Operation Library table!",
                            MessageStyle::Plain}}));
    // The save is all or nothing: neither the unit procedure nor its step link stays.
    EXPECT_EQ(Procedures(), procedures);
    EXPECT_EQ(Count(L"\"UnitProcedure-To-Step\""), stepLinks);
    EXPECT_EQ(Count(L"\"Operation-To-UnitProcedure\""), operationLinks);
    EXPECT_EQ(id, -1);
}

TEST_P(UnitProcedureTest, AStepWithoutItsStartOperationIsReported) {
    Step().Execute(L"DELETE FROM \"Operation\" WHERE \"OperationTypeID\" = 1");
    ui.Type(kName, L"Charge").Choose(kEquipment, L"R-101").Ok();
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, -1, nullptr, nullptr), 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::wstring>{L"Can't find Start Operation in Operation table!"});
}

TEST_P(UnitProcedureTest, AStepWithoutADatabaseShowsTheLoadAndSaveFailures) {
    ui.Type(kName, L"Orphan").Choose(kEquipment, L"R-101").Ok();
    std::wstring name;
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(99, 5, nullptr, &name), 0);
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::wstring>{L"Can't open Unit Procedure table for intialization!",
                                         L"Can't open Unit Procedure table for update!"}));
    EXPECT_EQ(name, L"");
}

TEST_P(UnitProcedureTest, AnEquipmentDatabaseThatCannotBeReadLeavesTheNameLoaded) {
    AddProcedure(5, L"Heat", 2);
    sample.Host().EquipDBFile = sample.WFile("missing.db");
    CFormState opened;
    ui.Then([&](CScriptedUi& u) { opened = u.Current(); }).Cancel();
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, 5, nullptr, nullptr), 0);
    EXPECT_EQ(opened.Control(kName).text, L"Heat");
    EXPECT_TRUE(opened.Control(kEquipment).entries.empty());
    const std::vector<std::wstring> texts = ui.MessageTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        L"Can't open the Equipment table for initialization!"),
              texts.end());
}

TEST_P(UnitProcedureTest, EditingAUnitProcedureThatIsGoneReportsTheDatabaseError) {
    ui.Type(kName, L"Ghost").Choose(kEquipment, L"R-101").Ok();
    std::wstring name;
    const auto before = Procedures();
    EXPECT_EQ(exporter.NewOrEditUnitProcedure(kStep, 77, nullptr, &name), 0);
    EXPECT_EQ(Shown(), (std::vector<std::pair<std::wstring, MessageStyle>>{
                           {L"No current record.", MessageStyle::Plain}}));
    EXPECT_EQ(Procedures(), before);
    EXPECT_EQ(name, L"");
}

TEST(UnitProcedureChecks, NameFirstThenEquipment) {
    // An equipment of -1 stands for no selection. With both entries missing the name is reported,
    // and a single blank already counts as a name.
    EXPECT_EQ(CheckUnitProcedure(L"", -1).entry, UPEntry::Name);
    EXPECT_EQ(CheckUnitProcedure(L"", 3).entry, UPEntry::Name);
    EXPECT_EQ(CheckUnitProcedure(L"A", -1).entry, UPEntry::PrimaryEquipment);
    EXPECT_EQ(CheckUnitProcedure(L" ", 3).entry, UPEntry::None);
    // The identifier -1 means adding, here as in the exporter call; 4 stands for an existing unit
    // procedure.
    EXPECT_EQ(UPDialogTitle(-1), L"Add a Unit Procedure");
    EXPECT_EQ(UPDialogTitle(4), L"Edit a Unit Procedure");
}

namespace {

TEST_P(UnitProcedureTest, TheServiceSavesAValueWithoutADialog) {
    CUPSave save(ctx);
    ASSERT_EQ(save.Save({kStep, -1, L"Charge", 2, -1, {}}), CSaveOutcome::Saved);
    const int32_t id = save.SavedUnitProcedureID();
    EXPECT_EQ(Procedures().back(),
              std::make_tuple(int64_t{id}, std::wstring(L"Charge"), int64_t{2}));
    EXPECT_EQ(save.StartOperationID(), StartOperationID());
    EXPECT_EQ(sample.Value(Step(), L"SELECT COUNT(*) FROM \"Operation-To-UnitProcedure\" WHERE "
                                   L"\"UnitProcedureID\" = " +
                                       std::to_wstring(id)),
              CDbValue{int64_t{1}});
    EXPECT_TRUE(ui.Messages().empty());
}

} // namespace

INTAKE_ON_BOTH_ENGINES(UnitProcedureTest);
