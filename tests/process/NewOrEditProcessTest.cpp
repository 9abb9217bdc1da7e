#include "ProcessFixture.h"
#include "forms/NameCheck.h"
#include "intake/HelpPortal.h"
#include "intake/OleDateTime.h"
#include "intake/Text.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/LocaleDateTime.h"
#include "process/ProcessDialog.h"
#include "process/ProcessSave.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace intake::ui;
using intake::COleDateTime;

namespace {

using MessageList = std::vector<std::pair<std::wstring, MessageStyle>>;

// Must match the editor's text character for character, since the tests compare whole messages.
constexpr wchar_t kDuplicate[] = L"The current process name and version already exists in the "
                                 L"database. Please enter a unique process name and version!";

TEST_P(ProcessEditorTest, ANewProcessIsSavedWithItsLinksAndDefaults) {
    const double before = COleDateTime::GetCurrentTime().m_dt;
    ui.Then([](CScriptedUi& scripted) {
          const CFormState page = scripted.Current();
          EXPECT_EQ(page.Control(L"Process Name :").text, L"Process1");
          EXPECT_EQ(page.Control(L"Process Version :").text, L"1.0");
          EXPECT_EQ(page.Control(L"Key Raw Material :").text, L"NITROGEN");
          EXPECT_EQ(page.Control(L"Final Product :").text, L"NITROGEN");
          // Pure components only, sorted by name.
          const auto& entries = page.Control(L"Final Product :").entries;
          ASSERT_EQ(entries.size(), 11u);
          EXPECT_EQ(entries.front(), L"ACETONE");
          EXPECT_EQ(entries.back(), L"WATER");
      }).Ok();
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(ui.Problems().empty());
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(ui.LastRun().title, L"Add a new Process/Version");
    EXPECT_FALSE(ui.LastRun().Page(1).shown);

    EXPECT_EQ(newID, Int(L"SELECT \"ProcessID\" FROM \"Process\""));
    EXPECT_EQ(name, L"Process1");
    EXPECT_EQ(version, L"1.0");
    EXPECT_EQ(Count(L"Process"), 1);
    EXPECT_EQ(Text(L"SELECT \"ProcessName\" || '/' || \"ProcessVersionName\" FROM \"Process\""),
              L"Process1/1.0");
    EXPECT_EQ(Int(L"SELECT \"KeyRawMaterialID\" FROM \"Process\""), kNitrogen);
    EXPECT_EQ(Int(L"SELECT \"FinalProductMaterialID\" FROM \"Process\""), kNitrogen);
    EXPECT_EQ(Int(L"SELECT \"OutputUOMSetID\" FROM \"Process\""), 1); // the project's preferred set
    const double start = Real(L"SELECT \"StartDateTime\" FROM \"Process\"");
    EXPECT_GE(start, before - 1.0 / 86400);
    EXPECT_LE(start, COleDateTime::GetCurrentTime().m_dt + 1.0 / 86400);

    const auto projectLinks = project.Rows(
        project.ProjectDB(),
        L"SELECT \"ProjectID\", \"ProcessID\", \"ProcessName\", \"ProcessVersionName\" "
        L"FROM \"Process-To-Project\"");
    ASSERT_EQ(projectLinks.size(), 1u);
    EXPECT_EQ(projectLinks[0],
              (std::vector<intake::CDbValue>{int64_t{1}, int64_t{newID}, L"Process1", L"1.0"}));
    const auto stepLinks =
        project.Rows(project.ProjectDB(),
                     L"SELECT \"ProcessID\", \"ProcessName\", \"ProcessVersionName\", \"StepID\", "
                     L"\"StepName\", \"StepVersionName\", \"StepOrder\" FROM \"Step-To-Process\"");
    ASSERT_EQ(stepLinks.size(), 1u);
    EXPECT_EQ(stepLinks[0],
              (std::vector<intake::CDbValue>{int64_t{newID}, L"Process1", L"1.0", int64_t{1},
                                             L"START", std::monostate{}, int64_t{0}}));
    EXPECT_EQ(Int(L"SELECT \"ProcessCounter\" FROM \"Project\""), 2);
}

TEST_P(ProcessEditorTest, TheBusyCursorShowsForTheWholeCall) {
    bool busyWhileOpen = false;
    ui.Then([&](CScriptedUi& scripted) { busyWhileOpen = scripted.BusyCursorShown(); }).Cancel();
    Run();
    EXPECT_TRUE(busyWhileOpen);
    EXPECT_FALSE(ui.BusyCursorShown());
    EXPECT_EQ(project.Host().WaitCursorCount(), 0);
}

TEST_P(ProcessEditorTest, TheProposalFollowsTheProjectCounter) {
    struct Case {
        const wchar_t* what;
        const wchar_t* setup;
        std::wstring name, version;
    };
    const Case cases[] = {
        {L"counter 12", L"UPDATE \"Project\" SET \"ProcessCounter\" = 12", L"Process12", L"1.0"},
        {L"no project row", L"DELETE FROM \"Project\"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Execute(c.setup);
        ui.Cancel();
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(ui.LastRun().Page(0).Control(1047).text, c.name);
        EXPECT_EQ(ui.LastRun().Page(0).Control(1001).text, c.version);
    }
    EXPECT_EQ(Count(L"Process"), 0);
}

TEST_P(ProcessEditorTest, EachEntryIsRefusedWithItsMessageAndFocus) {
    const int32_t existing = AddProcess(L"Dryer", L"1.0");
    struct Case {
        const wchar_t* what;
        std::function<void(CScriptedUi&)> enter;
        MessageList messages;
        int32_t focus;         // -1: wherever it was
        std::wstring boxAfter; // text of the focused box afterwards
    };
    const Case cases[] = {
        {L"blank name",
         [](CScriptedUi& s) { s.Type(1047, L"   "); },
         {{L"Please enter the Process Name!", MessageStyle::Error}},
         1047,
         L"   "},
        {L"forbidden characters in the name, seen by the sheet",
         [](CScriptedUi& s) { s.Type(1047, L"a/b\\c"); },
         {{InvalidNameMessage(), MessageStyle::Plain}},
         1047,
         L"a/b\\c"},
        {L"no version",
         [](CScriptedUi& s) { s.Type(1001, L""); },
         {{L"Please enter Process Version!", MessageStyle::Error}},
         1001,
         L""},
        {L"forbidden characters in the version",
         [](CScriptedUi& s) { s.Type(1001, L"1:0"); },
         {{InvalidNameMessage(), MessageStyle::Plain}},
         1001,
         L"10"},
        {L"key raw material cleared",
         [](CScriptedUi& s) { s.PressDelete(1024); },
         {{L"Please select Key Raw Material!", MessageStyle::Error}},
         1024,
         L""},
        {L"final product cleared",
         [](CScriptedUi& s) { s.PressDelete(1023); },
         {{L"Please select Final Product!", MessageStyle::Error}},
         1023,
         L""},
        {L"name and version of another process in another case",
         [](CScriptedUi& s) { s.Type(1047, L"DRYER").Type(1001, L"1.0"); },
         {{kDuplicate + std::wstring(L"\nIn use: \"Dryer\" 1.0"), MessageStyle::Plain}},
         -1,
         L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearMessages();
        c.enter(ui);
        // The refusal shows on the required page even when OK is pressed on the other one.
        ui.SwitchPage(L"Optional").Ok().Cancel();
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(Shown(), c.messages);
        EXPECT_EQ(ui.LastRun().result, IDCANCEL);
        EXPECT_FALSE(ui.LastRun().scriptEnded);
        EXPECT_EQ(ui.LastRun().activePage, 0);
        const CControlState& focus = ui.LastRun().Page(0).Focus();
        if (c.focus == -1) {
            continue;
        }
        EXPECT_EQ(focus.id, c.focus);
        if (focus.kind == ControlKind::Edit) {
            EXPECT_EQ(focus.text, c.boxAfter);
            EXPECT_EQ(focus.selStart, 0);
            EXPECT_EQ(focus.selEnd, static_cast<int32_t>(c.boxAfter.size()));
        }
    }
    EXPECT_TRUE(ui.Problems().empty());
    EXPECT_EQ(Count(L"Process"), 1);
    EXPECT_EQ(Int(L"SELECT \"ProcessID\" FROM \"Process\""), existing);
    EXPECT_EQ(Count(L"Step-To-Process"), 1);
    EXPECT_EQ(Int(L"SELECT \"ProcessCounter\" FROM \"Project\""), 1);
}

TEST_P(ProcessEditorTest, ACleanedEntryCanBeConfirmedAgain) {
    ui.Type(1001, L"1:0").Ok().Ok();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{InvalidNameMessage()});
    EXPECT_EQ(version, L"10");
    EXPECT_EQ(Text(L"SELECT \"ProcessVersionName\" FROM \"Process\""), L"10");
}

TEST_P(ProcessEditorTest, TheNameIsCheckedTrimmedButSavedAsTyped) {
    ui.Type(1047, L"  Dryer ").Ok();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(name, L"  Dryer ");
    EXPECT_EQ(Text(L"SELECT \"ProcessName\" FROM \"Process\""), L"  Dryer ");
}

TEST_P(ProcessEditorTest, AnEditedProcessKeepsItsOwnNameAndVersion) {
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    AddProcess(L"Mixer", L"1.0");
    ui.Type(1047, L"dryer").Ok();
    EXPECT_EQ(Run(dryer), 1);
    EXPECT_TRUE(ui.Messages().empty());

    ui.ClearMessages();
    ui.Type(1047, L"MIXER").Ok().Cancel();
    EXPECT_EQ(Run(dryer), 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::wstring>{kDuplicate + std::wstring(L"\nIn use: \"Mixer\" 1.0")});
    EXPECT_EQ(Text(L"SELECT \"ProcessName\" FROM \"Process\" WHERE \"ProcessID\" = " +
                   std::to_wstring(dryer)),
              L"dryer");
}

TEST_P(ProcessEditorTest, AnEditedProcessIsLoadedAndRenamedEverywhere) {
    const int32_t dryer = AddProcess(L"Dryer", L"1.0", kWater, kEthanol);
    Execute(L"UPDATE \"Process\" SET \"OutputUOMSetID\" = 3, \"StartDateTime\" = 45000.5");
    Execute(
        L"INSERT INTO \"Step-To-Process\" (\"ProcessID\", \"ProcessName\", \"ProcessVersionName\", "
        L"\"StepID\", \"StepName\", \"StepOrder\") VALUES (" +
        std::to_wstring(dryer) + L", 'Dryer', '1.0', 2, 'Wash', 1)");
    const int32_t other = AddProcess(L"Mixer", L"2.0");

    ui.SwitchPage(L"Optional")
        .Then([](CScriptedUi& scripted) {
            EXPECT_EQ(scripted.Current().Control(1056).text, L"English");
            EXPECT_EQ(scripted.Current().Control(1052).text, FormatDateTime(COleDateTime(45000.5)));
        })
        .SwitchPage(0)
        .Type(1047, L"Dryer B")
        .Type(1001, L"1.1")
        .Choose(1023, L"methanol")
        .Ok();
    EXPECT_EQ(Run(dryer), 1);
    EXPECT_TRUE(ui.Problems().empty());
    EXPECT_TRUE(ui.Messages().empty());
    const CRunReport& run = ui.LastRun();
    EXPECT_EQ(run.title, L"Edit a Process/Version");
    EXPECT_EQ(run.Page(0).Control(1024).text, L"WATER");
    EXPECT_EQ(newID, -7); // only a new process's identifier is handed out
    EXPECT_EQ(name, L"Dryer B");
    EXPECT_EQ(version, L"1.1");

    const std::wstring ofDryer = LR"( WHERE "ProcessID" = )" + std::to_wstring(dryer);
    EXPECT_EQ(
        Text(L"SELECT \"ProcessName\" || '/' || \"ProcessVersionName\" FROM \"Process\"" + ofDryer),
        L"Dryer B/1.1");
    EXPECT_EQ(Int(L"SELECT \"KeyRawMaterialID\" FROM \"Process\"" + ofDryer), kWater);
    EXPECT_EQ(Int(L"SELECT \"FinalProductMaterialID\" FROM \"Process\"" + ofDryer), 6);
    EXPECT_EQ(Int(L"SELECT \"OutputUOMSetID\" FROM \"Process\"" + ofDryer), 3);
    EXPECT_DOUBLE_EQ(Real(L"SELECT \"StartDateTime\" FROM \"Process\"" + ofDryer), 45000.5);
    EXPECT_EQ(Text(L"SELECT \"ProcessName\" || '/' || \"ProcessVersionName\" FROM "
                   L"\"Process-To-Project\"" +
                   ofDryer),
              L"Dryer B/1.1");
    EXPECT_EQ(Int(L"SELECT COUNT(*) FROM \"Step-To-Process\"" + ofDryer +
                  L" AND \"ProcessName\" = 'Dryer B' AND \"ProcessVersionName\" = '1.1'"),
              2);
    // Another process's rows and the counter stay as they were.
    EXPECT_EQ(Int(L"SELECT COUNT(*) FROM \"Step-To-Process\" WHERE \"ProcessID\" = " +
                  std::to_wstring(other) + LR"( AND "ProcessName" = 'Mixer')"),
              1);
    EXPECT_EQ(Int(L"SELECT \"ProcessCounter\" FROM \"Project\""), 1);
    EXPECT_EQ(Count(L"Step-To-Process"), 3);
}

TEST_P(ProcessEditorTest, AStoredProcessWithoutOutputSetOffersThePreferredOne) {
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    ui.SwitchPage(L"Optional").Ok();
    EXPECT_EQ(Run(dryer), 1);
    EXPECT_EQ(ui.LastRun().Page(1).Control(1056).text, L"SI");
    EXPECT_EQ(Int(L"SELECT \"OutputUOMSetID\" FROM \"Process\""), 1);
}

TEST_P(ProcessEditorTest, TheProcessCounterMovesOnOnlyForTheProposedName) {
    struct Case {
        std::wstring name;
        int64_t counterAfter;
    };
    const Case cases[] = {{L"Process4", 5}, {L"process4", 5}, {L"Dryer", 4}, {L"Process3", 4}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(intake::ToUtf8(c.name));
        Execute(L"UPDATE \"Project\" SET \"ProcessCounter\" = 4");
        ui.Type(1047, c.name).Type(1001, std::to_wstring(++n)).Ok();
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(Int(L"SELECT \"ProcessCounter\" FROM \"Project\""), c.counterAfter);
    }
}

TEST_P(ProcessEditorTest, WithoutAStartStepNothingIsWritten) {
    Execute(L"UPDATE \"ProjectStep\" SET \"StepName\" = 'start'");
    ui.Type(1047, L"Process1").Ok();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::wstring>{L"Can't find START Step in Step table!"});
    EXPECT_EQ(ui.LastRun().result, IDOK);
    EXPECT_EQ((std::tuple{newID, name, version}), (std::tuple{-7, L"unset", L"unset"}));
    EXPECT_EQ(Count(L"Process"), 0);
    EXPECT_EQ(Count(L"Process-To-Project"), 0);
    EXPECT_EQ(Count(L"Step-To-Process"), 0);
    EXPECT_EQ(Int(L"SELECT \"ProcessCounter\" FROM \"Project\""), 1);
}

TEST_P(ProcessEditorTest, ADatabaseErrorStopsTheSaveAndIsShown) {
    // An edited process whose project link is gone: there is no row to edit.
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    Execute(L"DELETE FROM \"Process-To-Project\"");
    ui.Type(1047, L"Dryer B").Ok();
    EXPECT_EQ(Run(dryer), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Plain);
    EXPECT_FALSE(ui.Messages()[0].text.empty());
    EXPECT_EQ(name, L"unset");
    EXPECT_EQ(Text(L"SELECT \"ProcessName\" FROM \"Process\""), L"Dryer");
    EXPECT_EQ(Text(L"SELECT \"ProcessName\" FROM \"Step-To-Process\""), L"Dryer");
}

TEST_P(ProcessEditorTest, OutArgumentsAreWrittenInOrderUntilOneIsMissing) {
    struct Case {
        const wchar_t* what;
        bool edit, withID, withName, withVersion;
        int32_t result;
        bool idWritten, nameWritten, versionWritten;
    };
    const Case cases[] = {
        {L"new, all given", false, true, true, true, 1, true, true, true},
        {L"new, no identifier", false, false, true, true, 0, false, false, false},
        {L"new, no name", false, true, false, true, 0, true, false, false},
        {L"new, no version", false, true, true, false, 0, true, true, false},
        {L"edit, no identifier needed", true, false, true, true, 1, false, true, true},
        {L"edit, no name", true, true, false, true, 0, false, false, false},
        {L"edit, no version", true, true, true, false, 0, false, true, false},
    };
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t id = -7;
        std::wstring outName = L"unset", outVersion = L"unset";
        const std::wstring typed = L"P" + std::to_wstring(++n);
        ui.Type(1047, typed).Ok();
        const int32_t result = exporter.NewOrEditProcess(
            c.edit ? dryer : -1, c.withID ? &id : nullptr, c.withName ? &outName : nullptr,
            c.withVersion ? &outVersion : nullptr, commentFolder);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(id != -7, c.idWritten);
        EXPECT_EQ(outName == typed, c.nameWritten);
        EXPECT_EQ(outVersion != L"unset", c.versionWritten);
        // The save ran in every case.
        EXPECT_EQ(Int(L"SELECT COUNT(*) FROM \"Process\" WHERE \"ProcessName\" = '" + typed + L"'"),
                  1);
    }
}

TEST_P(ProcessEditorTest, CancelWritesNothing) {
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    ui.Type(1047, L"Other").SwitchPage(L"Optional").Choose(1056, L"English").Cancel();
    EXPECT_EQ(Run(), 0);
    ui.Type(1047, L"Other").Cancel();
    EXPECT_EQ(Run(dryer), 0);
    EXPECT_EQ((std::tuple{newID, name, version}), (std::tuple{-7, L"unset", L"unset"}));
    EXPECT_EQ(Count(L"Process"), 1);
    EXPECT_EQ(Text(L"SELECT \"ProcessName\" FROM \"Process\""), L"Dryer");
    EXPECT_EQ(Count(L"Process-To-Project"), 1);
    EXPECT_EQ(Count(L"Step-To-Process"), 1);
    EXPECT_EQ(Int(L"SELECT \"ProcessCounter\" FROM \"Project\""), 1);
    EXPECT_TRUE(ui.Messages().empty());
}

// The whole part of a date value is the day and the fraction is the time, so rounding down gives
// midnight of today.
double Today() {
    return std::floor(COleDateTime::GetCurrentTime().m_dt);
}

TEST_P(ProcessEditorTest, AStartTimeWithoutADateIsSavedOnTheDayOfSaving) {
    const COleDateTime dated(2024, 3, 9, 8, 30, 0);
    struct Case {
        const wchar_t* what;
        std::wstring typed;
        double expected;
    };
    const Case cases[] = {
        {L"time only", L"10:15", Today() + (10 * 60 + 15) / 1440.0},
        {L"date and time", FormatDateTime(dated), dated.m_dt},
        {L"date only", FormatDateTime(COleDateTime(2024, 3, 9, 0, 0, 0)), std::floor(dated.m_dt)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Execute(L"DELETE FROM \"Process\"");
        ui.SwitchPage(L"Optional").Type(1052, c.typed).SwitchPage(0).Ok();
        EXPECT_EQ(Run(), 1);
        EXPECT_NEAR(Real(L"SELECT \"StartDateTime\" FROM \"Process\""), c.expected, 0.5 / 86400);
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_P(ProcessEditorTest, AStartDateTimeThatIsNoneIsRefusedOnThePage) {
    ui.SwitchPage(L"Optional").Type(1052, L"soon").SwitchPage(0).Cancel();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Shown(), (MessageList{{intake::ui::NotADateTimeMessage(), MessageStyle::Error}}));
    EXPECT_EQ(ui.LastRun().activePage, 1);
    EXPECT_EQ(ui.LastRun().Page(1).Focus().id, 1052);
}

TEST_P(ProcessEditorTest, TheOutputSetIsTheChosenOneOrThePreferredOrNone) {
    ui.SwitchPage(L"Optional")
        .Then([](CScriptedUi& scripted) {
            const CControlState& list = scripted.Current().Control(L"Output Unit of Measure Set :");
            EXPECT_EQ(list.entries, (std::vector<std::wstring>{L"English", L"Metric", L"SI"}));
            EXPECT_EQ(list.text, L"SI");
        })
        .Choose(1056, L"Metric")
        .Ok();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Int(L"SELECT \"OutputUOMSetID\" FROM \"Process\""), 2);

    // No set chosen and none preferred: -1 is written.
    Execute(L"DELETE FROM \"PREFER-UnitsOfMeasureSet\"");
    ui.Type(1047, L"Second").Ok();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Int(L"SELECT \"OutputUOMSetID\" FROM \"Process\" WHERE \"ProcessName\" = 'Second'"),
              -1);
}

TEST_P(ProcessEditorTest, HelpShowsThePageTopicOfTheMode) {
    std::vector<int32_t> topics;
    std::wstring file;
    const HelpPortal::Viewer previous =
        HelpPortal::SetViewer([&](const std::wstring& helpFile, int32_t topic) {
            file = helpFile;
            topics.push_back(topic);
        });
    ui.Help().SwitchPage(L"Optional").Help().Cancel();
    Run();
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    ui.Help().SwitchPage(L"Optional").Help().Cancel();
    Run(dryer);
    HelpPortal::SetViewer(previous);
    EXPECT_EQ(topics, (std::vector<int32_t>{12, 12, 20003, 20004}));
    EXPECT_EQ(file, project.Host().HelpFolder + L"\\USERMANUAL.CHM");
}

// Records what the host's main window is sent; while it browses, a material may be added.
class CHostWindowLog : public CHostWindow {
public:
    std::vector<std::pair<uint32_t, intptr_t>> sent;
    // Stands in for the user's work in the material browser. It runs inside SendMessage, so a row
    // it adds is there before the editor gets its answer and refills the lists.
    std::function<void()> whilePicking;
    intptr_t SendMessage(uint32_t message, intptr_t wParam) override {
        // HostComboFilled is logged with 0 in place of its parameter. The other messages keep
        // theirs, which the browse tests compare with a material ID or -1.
        sent.emplace_back(message, message == HostComboFilled ? 0 : wParam);
        if (message == HostPickPureComponent && whilePicking) {
            whilePicking();
        }
        return 0;
    }
};

TEST_P(ProcessEditorTest, TheBrowseButtonsAskTheHostAndRefillBothLists) {
    CHostWindowLog host;
    project.Host().MainWindow = &host;
    host.whilePicking = [&] {
        intake::CDatabase materials;
        materials.OpenFile(project.Host().MaterialsDBFile, L"");
        materials.Execute(
            L"INSERT INTO \"KZMaterial\" (\"MaterialID\", \"MaterialName\", \"MaterialTypeID\") "
            L"VALUES (40, 'ACETIC ACID', 1)");
    };
    ui.Choose(1024, L"WATER")
        .Choose(1023, L"ETHANOL")
        .Click(1177)
        .Then([](CScriptedUi& scripted) {
            const CFormState page = scripted.Current();
            EXPECT_EQ(page.Control(1024).text, L"WATER");
            EXPECT_EQ(page.Control(1023).text, L"ETHANOL");
            EXPECT_EQ(page.Control(1024).entries.front(), L"ACETIC ACID");
            EXPECT_EQ(page.Control(1023).entries.front(), L"ACETIC ACID");
        })
        .Cancel();
    Run();
    EXPECT_TRUE(ui.Problems().empty());
    EXPECT_TRUE(ui.Messages().empty());
    ASSERT_FALSE(host.sent.empty());
    const auto pick = std::find_if(host.sent.begin(), host.sent.end(),
                                   [](const auto& m) { return m.first == HostPickPureComponent; });
    ASSERT_NE(pick, host.sent.end());
    EXPECT_EQ(pick->second, kWater);
    project.Host().MainWindow = nullptr;
}

TEST_P(ProcessEditorTest, TheFinalProductButtonSendsMinusOneWithoutASelection) {
    CHostWindowLog host;
    project.Host().MainWindow = &host;
    ui.PressDelete(1023).Click(1178).Then([](CScriptedUi& scripted) {
        EXPECT_EQ(scripted.Current().Control(1023).selection, -1);
        EXPECT_EQ(scripted.Current().Control(1024).text, L"NITROGEN");
    });
    ui.Cancel();
    Run();
    const auto pick = std::find_if(host.sent.begin(), host.sent.end(),
                                   [](const auto& m) { return m.first == HostPickPureComponent; });
    ASSERT_NE(pick, host.sent.end());
    EXPECT_EQ(pick->second, -1);
    project.Host().MainWindow = nullptr;
}

} // namespace

namespace {

TEST_P(ProcessEditorTest, WithoutANitrogenEntryBothListsStartEmpty) {
    intake::CDatabase materials;
    materials.OpenFile(project.Host().MaterialsDBFile, L"");
    materials.Execute(
        L"UPDATE \"KZMaterial\" SET \"MaterialName\" = 'DINITROGEN' WHERE \"MaterialID\" = 1");
    ui.Ok().Cancel();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::wstring>{L"Please select Key Raw Material!"});
    EXPECT_EQ(ui.LastRun().Page(0).Control(1023).selection, -1);
}

TEST_P(ProcessEditorTest, LoadAndSaveReportWhatTheyCannotReach) {
    const int32_t dryer = AddProcess(L"Dryer", L"1.0");
    struct Case {
        const wchar_t* what;
        std::function<bool(CProcessDialog&)> call;
        std::function<void()> breakIt;
        std::vector<std::wstring> messages; // the last ones shown
        bool withoutHost = false;           // the sheet's session has no host application
    };
    // The project's session manager, without a host application.
    const intake::CIntakeContext hostless(nullptr, ctx.SessionManager());
    const std::wstring missing = commentFolder + L"missing/Materials.db";
    const Case cases[] = {
        {L"load without a project database",
         [&](CProcessDialog& s) { return s.LoadProcess(dryer); },
         [&] { project.Host().ProjectDB = nullptr; },
         {L"Can't open Process table for intialization!"}},
        {L"load without the materials",
         [&](CProcessDialog& s) { return s.LoadProcess(dryer); },
         [&] { project.Host().MaterialsDBFile = missing; },
         {L"Can't open the Pure Component table for initialization!"}},
        {L"save without a host",
         [](CProcessDialog& s) { return SaveProcess(s); },
         [] {},
         {L"Can't get application pointer for updating Process table!"},
         true},
        {L"save without a project database",
         [](CProcessDialog& s) { return SaveProcess(s); },
         [&] { project.Host().ProjectDB = nullptr; },
         {L"Can't open Process table for update!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.ClearMessages();
        CProcessDialog sheet(c.withoutHost ? hostless : ctx, commentFolder);
        intake::CDatabase* projectDB = project.Host().ProjectDB;
        const std::wstring materialsFile = project.Host().MaterialsDBFile;
        c.breakIt();
        EXPECT_FALSE(c.call(sheet));
        project.Host().ProjectDB = projectDB;
        project.Host().MaterialsDBFile = materialsFile;
        const std::vector<std::wstring> texts = ui.MessageTexts();
        ASSERT_GE(texts.size(), c.messages.size());
        EXPECT_EQ(std::vector<std::wstring>(texts.end() - static_cast<long>(c.messages.size()),
                                            texts.end()),
                  c.messages);
    }
    EXPECT_EQ(Count(L"Process"), 1);
}

} // namespace

namespace {

TEST_P(ProcessEditorTest, ABrowseButtonReportsMaterialsItCannotRead) {
    struct Case {
        int32_t button;
        std::wstring message;
    };
    const Case cases[] = {
        {1177, L"Can't open the Pure Component table to selecte a material!"},
        {1178, L"Can't open the Pure Component table to select a material!"},
    };
    const std::wstring materialsFile = project.Host().MaterialsDBFile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ui.ClearMessages();
        ui.Then([&](CScriptedUi&) { project.Host().MaterialsDBFile = commentFolder + L"none.db"; })
            .Click(c.button)
            .Then([&](CScriptedUi&) { project.Host().MaterialsDBFile = materialsFile; })
            .Cancel();
        EXPECT_EQ(Run(), 0);
        ASSERT_FALSE(ui.Messages().empty());
        EXPECT_EQ(ui.Messages().back().text, c.message);
        EXPECT_TRUE(ui.Problems().empty());
    }
}

INTAKE_ON_BOTH_ENGINES(ProcessEditorTest);

} // namespace
