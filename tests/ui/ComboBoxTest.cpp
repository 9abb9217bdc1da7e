#include "intake/ui/ComboBox.h"

#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

// A list inside a built window, as the forms use it.
class ComboBoxTest : public ::testing::Test {
protected:
    ComboBoxTest() : m_form({7, L"Lists", {{10, ControlKind::DropList, L"Material :"}}}) {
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
    for (const Case& c : cases) {
        const int index = m_list->SelectString(-1, c.text);
        EXPECT_EQ(index == CB_ERR, c.selected == -1) << c.text;
        EXPECT_EQ(m_list->GetWindowText(), c.shown) << c.text;
    }
}

TEST_F(ComboBoxTest, ANewWindowStartsEmpty) {
    m_list->AddEntry(L"Water", 1);
    m_form.DestroyWindow();
    EXPECT_FALSE(m_list->IsWindow());
    EXPECT_EQ(m_form.GetComboBox(10), nullptr);
    m_form.CreateFromTemplate();
    EXPECT_EQ(m_form.GetComboBox(10)->GetCount(), 0);
}
