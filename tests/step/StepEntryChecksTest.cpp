#include "step/StepEntryChecks.h"

#include "intake/IntakeContext.h"
#include "intake/ScriptedUi.h"

#include <gtest/gtest.h>

namespace {

using Kind = CStepEntryFailure::Kind;
using Field = StepEntryField;

// Name, version, plant 1, key input 5, key output 7 and two unit sets. The cases depend on 5 and
// 7: an optional intermediate with the same number is a clash.
CStepEntries Valid() {
    return {L"Reactor", L"1.0", 1, 5, 7, 2, 1};
}

// A change to the valid entries together with the failure it must cause.
struct CCheckCase {
    const char* title;
    // A plain function pointer, which accepts lambdas as long as they capture nothing.
    void (*change)(CStepEntries&, CStepOptionalValues&);
    bool cleaning;
    Kind kind;
    Field field;
    // Empty for CleanedText as well as for None, since the cleaning has already told the user.
    const wchar_t* message;
};

const CCheckCase kCases[] = {
    {"Valid", [](CStepEntries&, CStepOptionalValues&) {}, false, Kind::None, Field::None, L""},
    {"NoName", [](CStepEntries& e, CStepOptionalValues&) { e.name.clear(); }, false,
     Kind::FieldError, Field::Name, L"Please enter Step Name!"},
    {"ForbiddenInName", [](CStepEntries& e, CStepOptionalValues&) { e.name = L"a:b"; }, false,
     Kind::CleanedText, Field::Name, L""},
    {"NoVersion", [](CStepEntries& e, CStepOptionalValues&) { e.version.clear(); }, false,
     Kind::FieldError, Field::Version, L"Please enter Step Version!"},
    {"ForbiddenInVersion", [](CStepEntries& e, CStepOptionalValues&) { e.version = L"1|0"; }, false,
     Kind::CleanedText, Field::Version, L""},
    {"NoPlant", [](CStepEntries& e, CStepOptionalValues&) { e.plant = -1; }, false,
     Kind::FieldError, Field::Plant, L"Please select a Plant!"},
    {"NoKeyInput", [](CStepEntries& e, CStepOptionalValues&) { e.keyInput = -1; }, false,
     Kind::FieldError, Field::KeyInput, L"Please select Key Input Intermediate!"},
    {"NoKeyOutput", [](CStepEntries& e, CStepOptionalValues&) { e.keyOutput = -1; }, false,
     Kind::FieldError, Field::KeyOutput, L"Please select Key Output Intermediate!"},
    {"SecondInputIsKeyInput",
     [](CStepEntries&, CStepOptionalValues& o) { o.InputIntermediate2ID = 5; }, false, Kind::Plain,
     Field::None, L"The second input should not be the same as the Key Input Intermediate!"},
    {"ThirdInputIsKeyInput",
     [](CStepEntries&, CStepOptionalValues& o) { o.InputIntermediate3ID = 5; }, false, Kind::Plain,
     Field::None, L"The third input should not be the same as the Key Input Intermediate!"},
    {"SecondOutputIsKeyOutput",
     [](CStepEntries&, CStepOptionalValues& o) { o.OutputIntermediate2ID = 7; }, false, Kind::Plain,
     Field::None, L"The second output should not be the same as the Key Output Intermediate!"},
    {"ThirdOutputIsKeyOutput",
     [](CStepEntries&, CStepOptionalValues& o) { o.OutputIntermediate3ID = 7; }, false, Kind::Plain,
     Field::None, L"The third output should not be the same as the Key Output Intermediate!"},
    {"CleaningStepNeedsNoIntermediates",
     [](CStepEntries& e, CStepOptionalValues& o) {
         // With both at -1 the second input equals the key input. In a cleaning step neither the
         // missing keys nor this match may count as a failure.
         e.keyInput = e.keyOutput = -1;
         o.InputIntermediate2ID = -1;
     },
     true, Kind::None, Field::None, L""},
    {"CleaningStepNeedsSets", [](CStepEntries& e, CStepOptionalValues&) { e.inputSet = -1; }, true,
     Kind::FieldError, Field::InputSet, L"Please select Input Unit of Measure Set!"},
    {"NoOutputSet", [](CStepEntries& e, CStepOptionalValues&) { e.outputSet = -1; }, false,
     Kind::FieldError, Field::OutputSet, L"Please select Output Unit of Measure Set!"},
    // The first failure in the order wins.
    {"FirstFailureWins",
     [](CStepEntries& e, CStepOptionalValues&) {
         // Both the plant and the output set are missing. The plant is checked earlier, so it
         // alone is reported.
         e.plant = -1;
         e.outputSet = -1;
     },
     false, Kind::FieldError, Field::Plant, L"Please select a Plant!"},
};

class StepEntryChecksTest : public ::testing::TestWithParam<CCheckCase> {
protected:
    intake::ui::CScriptedUi ui; // takes the name check's message
};

} // namespace

TEST_P(StepEntryChecksTest, FirstFailingCheckIsReported) {
    const CCheckCase& c = GetParam();
    CStepEntries entries = Valid();
    CStepOptionalValues optional;
    c.change(entries, optional);
    const CStepEntryFailure failure =
        CheckStepEntries(intake::CIntakeContext(), entries, optional, c.cleaning);
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.field, c.field);
    EXPECT_EQ(failure.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, StepEntryChecksTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST(StepEntryChecks, ForbiddenCharactersAreRemovedInPlaceWithOneMessageToTheContext) {
    intake::ui::CScriptedUi installed;
    intake::ui::CScriptedUi ui{intake::ui::CScriptedUi::CNotInstalled{}};
    intake::CIntakeContext ctx;
    ctx.UseMessageHandler(&ui);
    CStepEntries entries = Valid();
    entries.name = L"a:b";
    CheckStepEntries(ctx, entries, CStepOptionalValues{}, false);
    EXPECT_EQ(entries.name, L"ab");
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(installed.Messages().empty()) << "the process's handler sees none of it";
}
