/*
 * Checks the order, selection and lifetime of a combo box that lives in a built form. The fixture
 * creates a window with one drop list, and the tests fill that list and read it back through
 * positions, texts and values. Positions shift as entries are added or removed, so several tests
 * identify an entry by its value or shown text instead.
 */
#include "intake/ui/ComboBox.h"

#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

// A list inside a built window, as the forms use it.
class ComboBoxTest : public ::testing::Test {
protected:
    ComboBoxTest() : m_form({7, L"Lists", {{10, ControlKind::DropList, L"Material :"}}}) {
        // The list must be fetched after this: without a built window GetComboBox gives null, as
        // ANewWindowStartsEmpty shows.
        m_form.CreateFromTemplate();
        m_list = m_form.GetComboBox(10);
    }
    ~ComboBoxTest() override { m_form.DestroyWindow(); }

    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (const auto& entry : m_list->Entries()) {
            texts.push_back(entry.text);
        }
        return texts;
    }

    CDialog m_form;
    CComboBox* m_list = nullptr;
};

} // namespace

TEST_F(ComboBoxTest, EntriesGoToTheirPlaceIgnoringCaseAndKeepTheirValues) {
    ASSERT_NE(m_list, nullptr);
    m_list->AddEntry(L"toluene", 3);
    m_list->AddEntry(L"Acetone", 1);
    m_list->AddEntry(L"benzene", 2);
    m_list->AddEntry(L"Benzene", 4); // equal texts keep the order they came in
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"Acetone", L"benzene", L"Benzene", L"toluene"}));
    EXPECT_EQ(m_list->GetItemData(0), 1);
    // Position 2 is "Benzene" with 4, behind the earlier "benzene" with 2; the values moved along
    // with their texts. Position 9 is past the end and gives CB_ERR.
    EXPECT_EQ(m_list->GetItemData(2), 4);
    EXPECT_EQ(m_list->GetItemData(9), CB_ERR);
}

TEST_F(ComboBoxTest, SelectedValueIsMinusOneWithoutSelection) {
    m_list->AddEntry(L"Water", 17);
    EXPECT_EQ(m_list->GetCurSel(), CB_ERR);
    EXPECT_EQ(m_list->GetSelectedValue(), -1);
    m_list->SetCurSel(0);
    EXPECT_EQ(m_list->GetSelectedValue(), 17);
    m_list->SetCurSel(-1);
    EXPECT_EQ(m_list->GetSelectedValue(), -1);
}

TEST_F(ComboBoxTest, SelectionFollowsItsEntryWhenOthersAreAddedOrRemoved) {
    m_list->AddEntry(L"Nitrogen", 5);
    m_list->SetCurSel(0);
    // "Argon" takes position 0 and pushes the selected "Nitrogen" to 1. The first DeleteString(0)
    // removes "Argon"; the second removes "Nitrogen" itself, and the selection goes with it.
    m_list->AddEntry(L"Argon", 6);
    EXPECT_EQ(m_list->GetWindowText(), L"Nitrogen");
    m_list->DeleteString(0);
    EXPECT_EQ(m_list->GetWindowText(), L"Nitrogen");
    m_list->DeleteString(0);
    EXPECT_EQ(m_list->GetCurSel(), CB_ERR);
}

TEST_F(ComboBoxTest, SelectByTextTakesTheFirstEntryBeginningWithTheText) {
    for (const wchar_t* name : {L"NITROGEN (liquid)", L"Nitrogen", L"Water", L"Nitric acid"}) {
        m_list->AddString(name);
    }
    struct Case {
        const wchar_t* text;
        int selected; // -1: no match
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"nitrogen", 0, L"Nitrogen"}, // list order: "Nitrogen" sorts before "NITROGEN (liquid)"
        {L"NITR", 0, L"Nitric acid"},  {L"wat", 3, L"Water"},
        {L"Oxygen", -1, L"Water"}, // no match: the selection stays
        {L"", -1, L"Water"},       // an empty text selects nothing new
    };
    // The cases share one list and build on each other: "Water", selected by "wat", is what the
    // two cases without a match must still show.
    for (const Case& c : cases) {
        const int index = m_list->SelectString(-1, c.text);
        // Of `selected` only -1 or not -1 is compared; `shown` tells which entry was taken.
        EXPECT_EQ(index == CB_ERR, c.selected == -1) << c.text;
        EXPECT_EQ(m_list->GetWindowText(), c.shown) << c.text;
    }
}

TEST_F(ComboBoxTest, ANewWindowStartsEmpty) {
    m_list->AddEntry(L"Water", 1);
    m_form.DestroyWindow();
    // The old pointer is asked only whether it still has a window; after the form is built again
    // the list is fetched anew.
    EXPECT_FALSE(m_list->IsWindow());
    EXPECT_EQ(m_form.GetComboBox(10), nullptr);
    m_form.CreateFromTemplate();
    EXPECT_EQ(m_form.GetComboBox(10)->GetCount(), 0);
}

TEST_F(ComboBoxTest, ManyEntriesAtOnceLandWhereOneByOneWouldPutThem) {
    // Equal texts in other cases, blanks, letters beyond Latin-1, and entries there already.
    const std::vector<CComboBox::Entry> first = {{L"water", 1}, {L"Benzene", 2}};
    const std::vector<CComboBox::Entry> more = {{L"benzene", 3}, {L"Ölsäure", 4}, {L"acetone", 5},
                                                {L"WATER", 6},   {L"", 7},        {L"Benzene", 8},
                                                {L"Łódź", 9},    {L"ethanol", 10}};
    CDialog other({8, L"Lists", {{10, ControlKind::DropList, L"Material :"}}});
    other.CreateFromTemplate();
    CComboBox* oneByOne = other.GetComboBox(10);
    // The second form is the yardstick: the same entries in the same order, added singly.
    for (const auto& entries : {first, more}) {
        for (const CComboBox::Entry& entry : entries) {
            oneByOne->AddEntry(entry.text, entry.value);
        }
    }
    m_list->AddEntries(first);
    // Selected between the two batches, so that the second one has to move the selection. "WATER"
    // with 6 equals "water" apart from case, which is why the check below goes by the value 1.
    m_list->SetCurSel(m_list->FindStringExact(-1, L"water"));
    m_list->AddEntries(more);

    ASSERT_EQ(m_list->GetCount(), oneByOne->GetCount());
    for (int i = 0; i < m_list->GetCount(); ++i) {
        EXPECT_EQ(m_list->GetLBText(i), oneByOne->GetLBText(i)) << i;
        EXPECT_EQ(m_list->GetItemData(i), oneByOne->GetItemData(i)) << i;
    }
    EXPECT_EQ(m_list->GetSelectedValue(), 1); // the selection stays on its entry
    // An empty batch changes nothing: 2 + 8 = 10 entries remain.
    m_list->AddEntries({});
    EXPECT_EQ(m_list->GetCount(), 10);
    other.DestroyWindow();
}
