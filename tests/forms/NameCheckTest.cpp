#include "forms/NameCheck.h"

#include "intake/IntakeContext.h"
#include "intake/ScriptedUi.h"
#include "intake/Text.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>
#include <optional>

TEST(RemoveInvalidNameChars, RemovesEveryForbiddenCharacterWithOneMessage) {
    struct Case {
        std::wstring name;
        std::wstring cleaned;
        bool removed;
    };
    const Case cases[] = {
        {L"a/b\\c", L"abc", true},
        {L"abc", L"abc", false},
        {L"''''", L"", true},
        {L"\\/:*?\"<>|'", L"", true},
        {L"Step 1.0 (new)", L"Step 1.0 (new)", false},
        {L"x:y:z", L"xyz", true},
    };
    for (const Case& c : cases) {
        CRecordingMessages messages;
        std::wstring name = c.name;
        EXPECT_EQ(RemoveInvalidNameChars(intake::CIntakeContext(), name), c.removed) << c.name;
        EXPECT_EQ(name, c.cleaned) << c.name;
        ASSERT_EQ(messages.Messages().size(), c.removed ? 1u : 0u) << c.name;
        if (c.removed) {
            EXPECT_EQ(messages.Messages()[0].style, intake::ui::MessageStyle::Plain);
        }
    }
}

TEST(RemoveInvalidNameChars, TheMessageHasThreeLines) {
    EXPECT_EQ(InvalidNameMessage(), L"Names cannot contain any of the following\n"
                                    L"characters:  \\ / : * ? \" < > | '\n"
                                    L"Please enter a new name.");
}

TEST(NameCompare, NamesAreTheSameWithoutTheirOuterBlanksAndIgnoringCase) {
    struct Case {
        std::wstring a;
        std::wstring b;
        bool same;
    };
    const Case cases[] = {
        {L"Charge Butanol ", L"Charge Butanol", true},
        {L"  charge butanol\t", L"CHARGE BUTANOL", true},
        {L"Charge  Butanol", L"Charge Butanol", false}, // inner blanks count
        {L"", L"   ", true},
        {L"START", L"Start ", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameName(c.a, c.b), c.same) << '"' << intake::ToUtf8(c.a) << '"';
    }
    EXPECT_EQ(TrimName(L" \t Dryer 2 \n"), L"Dryer 2");
    EXPECT_EQ(TrimName(L"   "), L"");
    EXPECT_EQ(NameClashText(L"Charge Butanol ", L"1.0"), L"In use: \"Charge Butanol \" 1.0");
}

namespace {

// A name box read with DDX_Name.
class CNameDialog : public intake::ui::CDialog {
public:
    explicit CNameDialog(std::wstring stored)
        : CDialog({100, L"Name", {{1047, intake::ui::ControlKind::Edit, L"Name :"}}}),
          name(std::move(stored)) {}
    std::wstring name;

protected:
    void DoDataExchange(intake::ui::CDataExchange& dx) override { DDX_Name(dx, 1047, name); }
};

} // namespace

TEST(NameCompare, ATypedNameLosesItsOuterBlanksAStoredOneIsKept) {
    struct Case {
        const wchar_t* what;
        std::wstring stored;
        std::optional<std::wstring> typed; // none: left as loaded
        std::wstring read;
    };
    const Case cases[] = {
        {L"typed with blanks", L"Old", L"  Charge Butanol ", L"Charge Butanol"},
        {L"stored with blanks, untouched", L"Charge Butanol ", std::nullopt, L"Charge Butanol "},
        {L"stored with blanks, retyped", L"Charge Butanol ", L"Charge Butanol  ",
         L"Charge Butanol"},
        {L"only blanks", L"Old", L"   ", L""},
    };
    for (const Case& c : cases) {
        intake::ui::CScriptedUi ui;
        CNameDialog dialog(c.stored);
        if (c.typed) {
            ui.Type(1047, *c.typed);
        }
        ui.Ok();
        EXPECT_EQ(dialog.DoModal(), intake::ui::IDOK) << intake::ToUtf8(c.what);
        EXPECT_EQ(dialog.name, c.read) << intake::ToUtf8(c.what);
    }
}
