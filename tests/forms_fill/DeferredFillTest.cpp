// Lists filled when first needed: what they show before, what runs the fill, and the look-up that
// gives the entry they show.

#include "forms/MaterialLists.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/ui/ComboBox.h"
#include "materials/MaterialCommonSet.h"
#include "platform/ui/Dialog.h"
#include "support/RecordingMessages.h"
#include "support/SampleProjectFixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

constexpr int32_t kList = 1024;

class CListForm : public CDialog {
public:
    CListForm() : CDialog({300, L"List", {{kList, ControlKind::DropList, L"List :"}}}) {
        CreateFromTemplate();
    }
    ~CListForm() override { DestroyWindow(); }
    CComboBox& List() { return *GetComboBox(kList); }
};

// A list of three entries whose fill waits, showing NITROGEN; `fills` counts the fills run.
struct CDeferred {
    CDeferred() {
        form.List().DeferFill(
            [this](CComboBox& list) {
                ++fills;
                list.AddEntries({{L"WATER", 3}, {L"ARGON", 1}, {L"NITROGEN", 2}});
            },
            CComboBox::Entry{L"NITROGEN", 2});
    }
    CListForm form;
    int fills = 0;
};

} // namespace

TEST(DeferredFillTest, AListShowsItsEntryUntilItsEntriesAreNeeded) {
    struct Case {
        const char* name;
        std::function<void(CComboBox&)> need;
        const wchar_t* selected; // after the fill
    };
    const Case cases[] = {
        {"count", [](CComboBox& l) { (void)l.GetCount(); }, L"NITROGEN"},
        {"entries", [](CComboBox& l) { (void)l.Entries(); }, L"NITROGEN"},
        {"index of the selection", [](CComboBox& l) { (void)l.GetCurSel(); }, L"NITROGEN"},
        {"an entry's text", [](CComboBox& l) { (void)l.GetLBText(0); }, L"NITROGEN"},
        {"search", [](CComboBox& l) { (void)l.FindStringExact(-1, L"argon"); }, L"NITROGEN"},
        {"select by text", [](CComboBox& l) { l.SelectString(-1, L"WAT"); }, L"WATER"},
        {"select by value", [](CComboBox& l) { l.SelectValue(1); }, L"ARGON"},
        {"a typed letter", [](CComboBox& l) { l.OnChar(L'W'); }, L"WATER"},
        {"an arrow key", [](CComboBox& l) { l.OnKeyDown(Key::Up); }, L"ARGON"},
        {"a pick", [](CComboBox& l) { l.UserChoose(2); }, L"WATER"},
        {"an entry added", [](CComboBox& l) { l.AddEntry(L"AAA", 9); }, L"NITROGEN"},
        {"the host told", [](CComboBox& l) { l.Fill(); }, L"NITROGEN"},
    };
    for (const Case& c : cases) {
        CDeferred deferred;
        CComboBox& list = deferred.form.List();
        EXPECT_TRUE(list.FillDeferred()) << c.name;
        EXPECT_EQ(list.GetWindowText(), L"NITROGEN") << c.name;
        EXPECT_EQ(list.GetSelectedValue(), 2) << c.name;
        EXPECT_EQ(deferred.fills, 0) << c.name;

        c.need(list);
        EXPECT_EQ(deferred.fills, 1) << c.name;
        EXPECT_FALSE(list.FillDeferred()) << c.name;
        EXPECT_EQ(list.GetWindowText(), c.selected) << c.name;
        (void)list.Entries();
        EXPECT_EQ(deferred.fills, 1) << c.name << ": filled once";
    }
}

TEST(DeferredFillTest, AFillThatNeverCameReadsNothing) {
    CDeferred emptied;
    emptied.form.List().ResetContent();
    EXPECT_EQ(emptied.form.List().GetCount(), 0);
    EXPECT_EQ(emptied.form.List().GetWindowText(), L"");
    EXPECT_EQ(emptied.fills, 0);

    CDeferred reopened;
    reopened.form.DestroyWindow();
    reopened.form.CreateFromTemplate();
    EXPECT_EQ(reopened.form.List().GetCount(), 0) << "a new window starts empty";
    EXPECT_EQ(reopened.fills, 0);

    // The shown entry has gone from the source meanwhile: the list then has no selection.
    CListForm form;
    form.List().DeferFill(
        [](CComboBox& list) {
            list.AddEntries({{L"ARGON", 1}});
        },
        CComboBox::Entry{L"NITROGEN", 2});
    EXPECT_EQ(form.List().GetCurSel(), CB_ERR);
    EXPECT_EQ(form.List().GetSelectedValue(), -1);
}

// The entry the look-up finds is the one a full list selects by text, whatever folds to the
// text, whatever type or order the rows have.
TEST(DeferredFillTest, TheLookUpFindsWhatSelectingByTextInTheFullListWould) {
    CSampleProject sample;
    CRecordingMessages messages;
    intake::CDatabase materials;
    materials.OpenFile(sample.Host().MaterialsDBFile, L"");
    materials.Execute(
        L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) VALUES "
        L"(100, 'nitrogen gas', 1), (101, 'NITROGEN MIX', 2), (102, 'N\u0130TROGEN', 1), "
        L"(103, '\u212Aelvin', 1), (104, 'kelvin', 1), (105, 'Nitro', 1), (106, 'water', 1), "
        L"(107, NULL, 1), (108, '\u00c9ther', 1), (109, '~x', 1)");
    CListForm form;
    std::vector<CComboBox::Entry> all;
    ASSERT_TRUE(ReadPureComponents(sample.Context(), all));
    form.List().AddEntries(all);
    for (const wchar_t* text : {L"NITROGEN", L"nitrogen g", L"N\u0130T", L"Nit", L"kel", L"\u212A",
                                L"WAT", L"\u00e9th", L"~", L"ZZZ", L""}) {
        form.List().SetCurSel(-1);
        form.List().SelectString(-1, text);
        std::optional<CComboBox::Entry> found;
        ASSERT_TRUE(FindPureComponentByText(sample.Context(), text, found));
        CMaterialCommonSet::ReleaseShared();
        EXPECT_EQ(found.has_value(), form.List().GetCurSel() != CB_ERR) << text;
        if (found) {
            EXPECT_EQ(found->value, form.List().GetSelectedValue()) << text;
            EXPECT_EQ(found->text, form.List().GetWindowText()) << text;
        }
    }
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(DeferredFillTest, PureComponentListsWaitAndReportUnreadableMaterialsAtOnce) {
    CSampleProject sample;
    CRecordingMessages messages;
    CListForm first;
    CListForm second;
    CComboBox* const lists[] = {&first.List(), &second.List()};
    ASSERT_TRUE(DeferPureComponentCombos(sample.Context(), lists, L"NITROGEN"));
    for (CComboBox* list : lists) {
        EXPECT_TRUE(list->FillDeferred());
        EXPECT_EQ(list->GetWindowText(), L"NITROGEN");
    }
    EXPECT_EQ(first.List().GetCount(), 11);
    EXPECT_EQ(first.List().GetWindowText(), L"NITROGEN");
    EXPECT_TRUE(second.List().FillDeferred()) << "each list is filled when it is needed";
    EXPECT_TRUE(messages.Texts().empty());

    sample.Host().MaterialsDBFile = sample.WFile("missing.db");
    CListForm unread;
    CComboBox* const unreadable[] = {&unread.List()};
    EXPECT_FALSE(DeferPureComponentCombos(sample.Context(), unreadable, L"NITROGEN"));
    EXPECT_FALSE(unread.List().FillDeferred());
    EXPECT_EQ(unread.List().GetCount(), 0);
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(),
              L"Can't open the Pure Component table in the database to initialize combo boxes!");
}
