/*
 * Feeds characters to the type-ahead of CMyComboBox and checks three results: the prefix it holds,
 * the entry it selects and how often it confirms a selection. The fixture tests create the dialog
 * without running it and call OnChar directly, so each check follows its keystroke. The scripted
 * tests queue their actions first, and DoModal then plays them. The clock behind the prefix
 * timeout is set through a static call, so a test that installs one puts the previous clock back
 * before its own data goes away.
 */
#include "forms/MyComboBox.h"

#include "forms/ErrorMessages.h"
#include "intake/ScriptedUi.h"
#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

constexpr int32_t kList = 1024;

// A form with one type-ahead list that counts the confirmed selections it is told of.
class CListDialog : public CDialog {
public:
    // The binding is done in the body because the list member exists only once the base
    // constructor has finished.
    CListDialog() : CDialog({1, L"Materials", {{kList, ControlKind::DropList, L"Material :"}}}) {
        BindControl(kList, list);
        OnNotify(kList, Notification::SelEndOk, [this] { ++confirmed; });
    }
    CMyComboBox list;
    int confirmed = 0;

protected:
    // The values differ from the order of adding, so a test that reads a value cannot pass by
    // reading a position.
    bool OnInitDialog() override {
        list.AddEntry(L"Toluene", 3);
        list.AddEntry(L"Acetone", 1);
        list.AddEntry(L"Benzene", 2);
        return CDialog::OnInitDialog();
    }
};

// A clock the test moves by hand.
class MyComboBoxTest : public ::testing::Test {
protected:
    MyComboBoxTest() {
        // The clock captures this fixture and reads its counter at each call, so moving the
        // counter is enough to let time pass.
        m_previous = CMyComboBox::SetClock([this] { return now; });
        dialog.CreateFromTemplate();
    }
    ~MyComboBoxTest() override {
        dialog.DestroyWindow();
        // The installed clock points into this object; leaving it in place would let a later test
        // read a destroyed counter.
        CMyComboBox::SetClock(m_previous);
    }

    // Types one character a moment after the last.
    void Type(wchar_t c) {
        // The step of 100 is far below the 4000 limit, so consecutive calls extend one prefix.
        now += 100;
        dialog.list.OnChar(c);
    }

    int64_t now = 1'000'000;
    CListDialog dialog;

private:
    CMyComboBox::Clock m_previous;
};

} // namespace

TEST_F(MyComboBoxTest, ALetterWithoutMatchWalksBackThroughTheAlphabet) {
    // No entry starts with m, so the letter steps back through l, k and so on until b finds
    // Benzene. The whole walk confirms once, not once per letter tried.
    Type(L'm');
    EXPECT_EQ(dialog.list.GetWindowText(), L"Benzene");
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"b");
    EXPECT_EQ(dialog.confirmed, 1);

    now += 5000; // a new prefix
    Type(L't');
    // With prefix "t", the z walks back from "tz" to "to", which still finds Toluene. That is the
    // third confirmation after m and t.
    Type(L'z');
    EXPECT_EQ(dialog.list.GetWindowText(), L"Toluene");
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"to");
    EXPECT_EQ(dialog.confirmed, 3);

    Type(L'b'); // neither "tob" nor "toa": the letter is dropped
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"to");
    EXPECT_EQ(dialog.list.GetWindowText(), L"Toluene");
    // A dropped letter confirms nothing, so the count stays at 3.
    EXPECT_EQ(dialog.confirmed, 3);
}

TEST_F(MyComboBoxTest, CapitalsWalkBackInLowerCase) {
    Type(L'M');
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"b");
    Type(L'A'); // "ba" matches nothing and there is no letter before a
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"b");
}

TEST_F(MyComboBoxTest, APauseOfMoreThanFourSecondsStartsANewPrefix) {
    Type(L'b');
    now += 4000; // exactly four seconds still continues the prefix
    // OnChar is called directly because Type would add another 100 and push the pause past the
    // limit.
    dialog.list.OnChar(L'e');
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"be");
    now += 4001;
    dialog.list.OnChar(L't');
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"t");
    EXPECT_EQ(dialog.list.GetWindowText(), L"Toluene");
}

TEST_F(MyComboBoxTest, TheKeystrokeTimeIsSharedByAllLists) {
    CListDialog other;
    other.CreateFromTemplate();
    Type(L'a');
    now += 3000;
    other.list.OnChar(L'b'); // three seconds after the keystroke in the first list
    now += 3000;
    // The first list's own last key is 6000 back, beyond the limit, but the last key in either
    // list is only 3000 back. With a time per list, "ac" would not have survived.
    dialog.list.OnChar(L'c'); // and three after that: the first list's prefix goes on
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"ac");
    other.DestroyWindow();
}

TEST_F(MyComboBoxTest, BackspaceShortensThePrefixWithoutNotifying) {
    Type(L't');
    Type(L'o');
    const int confirmed = dialog.confirmed;
    Type(L'\b');
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"t");
    Type(L'\b');
    // This third backspace meets a prefix that is already empty.
    Type(L'\b');
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"");
    EXPECT_EQ(dialog.list.GetWindowText(), L"Toluene"); // an empty prefix changes nothing
    EXPECT_EQ(dialog.confirmed, confirmed);
}

TEST_F(MyComboBoxTest, OtherCharactersAppendAndClearThePrefixWhenNothingMatches) {
    dialog.list.AddEntry(L"Acid 2", 5);
    Type(L'a');
    Type(L'c');
    Type(L'i');
    Type(L'd');
    Type(L' ');
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"acid ");
    Type(L'2');
    EXPECT_EQ(dialog.list.GetSelectedValue(), 5);
    // Unlike a letter without a match, which is dropped and leaves the prefix alone, a digit
    // without a match empties it and still confirms. That makes seven keys and seven
    // confirmations.
    Type(L'9'); // "acid 29" matches nothing
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"");
    EXPECT_EQ(dialog.confirmed, 7); // every one of them confirmed the selection
}

TEST_F(MyComboBoxTest, ThePrefixEmptiesAtThirtyCharacters) {
    // The entry is longer than the limit, so thirty x's still match it and only the length can
    // empty the prefix.
    dialog.list.AddEntry(std::wstring(40, L'x'), 9);
    for (int i = 0; i < 29; ++i) {
        Type(L'x');
    }
    EXPECT_EQ(dialog.list.TypeAheadPrefix().size(), 29u);
    Type(L'x');
    EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"");
    EXPECT_EQ(dialog.list.GetSelectedValue(), 9);
}

TEST(MyComboBoxScripted, TheWalkAndTheDeleteKeyThroughAScript) {
    int64_t now = 50'000;
    // Each reading moves the time on by 10, so keys played by the script stay within one prefix
    // until the script adds 5000.
    const CMyComboBox::Clock previous = CMyComboBox::SetClock([&now] { return now += 10; });
    CScriptedUi ui;
    CListDialog dialog;
    ui.TypeKeys(L"Material :", L"m")
        .Then([](CScriptedUi& scripted) {
            EXPECT_EQ(scripted.Current().Control(kList).text, L"Benzene");
        })
        .Then([&now](CScriptedUi&) { now += 5000; })
        .TypeKeys(kList, L"tzb")
        .Then([&dialog](CScriptedUi& scripted) {
            EXPECT_EQ(scripted.Current().Control(kList).text, L"Toluene");
            EXPECT_EQ(dialog.list.TypeAheadPrefix(), L"to");
            EXPECT_EQ(dialog.confirmed, 3);
        })
        .PressDelete(kList)
        .Cancel();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const CControlState& list = ui.LastRun().Form().Control(kList);
    EXPECT_EQ(list.selection, -1);
    EXPECT_EQ(list.selectedValue, -1);
    EXPECT_TRUE(ui.Problems().empty());
    CMyComboBox::SetClock(previous);
}

TEST(MyComboBoxScripted, AfterDeleteAFormThatNeedsASelectionRefusesOk) {
    // The unit procedure form's rule: OK needs a primary equipment unit.
    struct CEquipmentDialog : CListDialog {
        void OnOK() override {
            if (list.GetSelectedValue() == -1) {
                ShowControlError(&list, L"Please select Primary Equipment!");
                return;
            }
            EndDialog(IDOK);
        }
    } dialog;
    CScriptedUi ui;
    // The first Ok is refused and leaves the dialog open, which is why the script can go on to
    // choose Toluene and confirm again.
    ui.Choose(kList, L"Benzene").PressDelete(kList).Ok().Choose(kList, L"Toluene").Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, L"Please select Primary Equipment!");
    EXPECT_EQ(ui.Messages()[0].style, MessageStyle::Error);
    EXPECT_EQ(ui.LastRun().Form().Control(kList).selectedValue, 3);
}
