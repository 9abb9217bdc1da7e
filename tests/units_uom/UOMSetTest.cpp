#include "units/UOMSet.h"

#include "forms/ShowFailure.h"
#include "forms/UOMSetList.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/FormWindow.h"
#include "records/SessionFixture.h"
#include "units/DefaultUOMSet.h"
#include "units/UOMSetDefaults.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Stands in for the application's main window: it keeps each message with its parameter, in order
// of arrival, and answers 0.
class CMainWindow : public CHostWindow {
public:
    intptr_t SendMessage(uint32_t message, intptr_t wParam) override {
        received.emplace_back(message, wParam);
        return 0;
    }
    std::vector<std::pair<uint32_t, intptr_t>> received;
};

class UOMSetTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        host.MainWindow = &mainWindow;
    }

    void AddSets() {
        // The rows are in neither identifier nor name order, so a sorted result cannot come from
        // the order of insertion. The lower-case "metric" must land between "English" and "SI",
        // which a case-sensitive sort would not do.
        project.Execute(L"INSERT INTO TblUOMSet (UOMSetID, UOMSetName, ReadOnly) VALUES "
                        L"(5, 'metric', 1), (2, 'English', 0), (9, 'SI', 0)");
    }

    // The message carries the address of the filled list as its parameter, so this is the value to
    // expect for a given list.
    intptr_t Filled(const intake::ui::CComboBox& list) const {
        return reinterpret_cast<intptr_t>(&list);
    }

    CMainWindow mainWindow;
    intake::ui::CFormWindow form{
        {248,
         L"Optional",
         {{1056, intake::ui::ControlKind::DropList, L"Output Unit of Measure Set :"}}}};
};

TEST_F(UOMSetTest, SetsAreReadInOrderOfTheirNames) {
    AddSets();
    CUOMSet set(ctx);
    ASSERT_TRUE(set.OpenSet());
    std::vector<std::tuple<int32_t, std::wstring, int32_t>> rows;
    for (; !set.IsEOF(); set.MoveNext()) {
        rows.emplace_back(set.m_UOMSetID, set.m_UOMSetName, set.m_ReadOnly);
    }
    EXPECT_THAT(rows, ElementsAre(std::tuple{2, L"English", 0}, std::tuple{5, L"metric", 1},
                                  std::tuple{9, L"SI", 0}));
}

TEST_F(UOMSetTest, SetsAreWrittenColumnByColumn) {
    CUOMSet set(ctx);
    ASSERT_TRUE(set.OpenSet());
    ASSERT_TRUE(set.Guard([&] {
        set.AddNew();
        set.m_UOMSetID = 4;
        set.m_UOMSetName = L"Plant units";
        set.m_ReadOnly = 1;
        set.Update();
    }));
    EXPECT_EQ(Value(project, L"SELECT UOMSetID || '/' || UOMSetName || '/' || ReadOnly FROM "
                             L"TblUOMSet"),
              intake::CDbValue{std::wstring(L"4/Plant units/1")});

    CDefaultUOMSet defaults(ctx);
    ASSERT_TRUE(defaults.OpenSet());
    ASSERT_TRUE(defaults.Guard([&] {
        defaults.AddNew();
        defaults.m_InputUOMSetID = 4;
        defaults.m_OutputUOMSetID = 6;
        defaults.Update();
    }));
    EXPECT_EQ(Value(project, L"SELECT InputUOMSetID || '/' || OutputUOMSetID FROM "
                             L"\"PREFER-UnitsOfMeasureSet\""),
              intake::CDbValue{std::wstring(L"4/6")});
    EXPECT_TRUE(messages.Messages().empty());
}

// Each TYPED_TEST below runs once for each recordset type in the list. As the base depends on the
// type, its members have to be reached through this->.
template <class S> class UOMSetOpenTest : public SessionFixture {};
using UOMSets = ::testing::Types<CUOMSet, CDefaultUOMSet>;
TYPED_TEST_SUITE(UOMSetOpenTest, UOMSets);

TYPED_TEST(UOMSetOpenTest, AnOpenSetAnswersAtOnce) {
    TypeParam set(this->ctx);
    ASSERT_TRUE(set.OpenSet());
    this->host.ProjectDB = &this->closed;
    EXPECT_TRUE(set.OpenSet()); // the connection is not looked at again
    EXPECT_TRUE(set.IsOpen());
    EXPECT_TRUE(this->messages.Messages().empty());
}

TYPED_TEST(UOMSetOpenTest, FailsWithoutAnOpenProjectDatabase) {
    const struct {
        intake::CDatabase* connection;
        std::vector<std::wstring> shown;
    } cases[] = {
        {nullptr, {}},
        {&this->closed, {L"Database file is not opend yet!"}},
    };
    for (const auto& c : cases) {
        this->messages.Clear();
        this->host.ProjectDB = c.connection;
        TypeParam set(this->ctx);
        EXPECT_FALSE(set.OpenSet());
        EXPECT_FALSE(set.IsOpen());
        EXPECT_TRUE(this->messages.Messages().empty()); // the caller shows what the set kept
        ShowFailure(this->ctx, set);
        EXPECT_EQ(this->messages.Texts(), c.shown);
    }
}

TEST_F(UOMSetTest, DefaultsComeFromTheFirstPreferenceRow) {
    const struct {
        const wchar_t* rows;
        int32_t input;
        int32_t output;
    } cases[] = {
        {L"", -1, -1},         {L"(3, 4)", 3, 4},     {L"(3, 4), (5, 6)", 3, 4},
        {L"(NULL, 4)", -1, 4}, {L"(3, NULL)", 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        project.Execute(L"DELETE FROM \"PREFER-UnitsOfMeasureSet\"");
        if (*c.rows) {
            project.Execute(std::wstring(L"INSERT INTO \"PREFER-UnitsOfMeasureSet\" VALUES ") +
                            c.rows);
        }
        const CDefaultUOMSetIDs ids = ReadDefaultUOMSetIDs(ctx);
        EXPECT_EQ(ids.inputID, c.input);
        EXPECT_EQ(ids.outputID, c.output);
        EXPECT_FALSE(ids.failure);
        std::optional<CRecordsetFailure> failure;
        EXPECT_EQ(DefaultProcessUOMSetID(ctx, -1, failure), c.output);
        EXPECT_FALSE(failure);
        EXPECT_EQ(DefaultProcessUOMSetID(ctx, 8, failure), 8);

        int32_t input = -1, output = -1;
        TakeDefaultStepUOMSetIDs(ctx, input, output, failure);
        EXPECT_EQ(input, c.input);
        EXPECT_EQ(output, c.output);
        input = 8;
        output = -1;
        TakeDefaultStepUOMSetIDs(ctx, input, output, failure);
        EXPECT_EQ(input, 8);
        EXPECT_EQ(output, c.output);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(UOMSetTest, DefaultsStayNoneWhenTheProjectIsNotOpen) {
    project.Execute(L"INSERT INTO \"PREFER-UnitsOfMeasureSet\" VALUES (3, 4)");
    host.ProjectDB = &closed;
    std::optional<CRecordsetFailure> failure;
    EXPECT_EQ(DefaultProcessUOMSetID(ctx, -1, failure), -1);
    EXPECT_TRUE(messages.Messages().empty()); // the units show nothing themselves
    ShowFailure(ctx, failure);
    EXPECT_EQ(messages.Texts(), std::vector<std::wstring>{L"Database file is not opend yet!"});
}

TEST_F(UOMSetTest, TheListTakesEverySetSortedWithItsIdentifier) {
    AddSets();
    intake::ui::CComboBox* list = form.GetComboBox(1056);
    ASSERT_EQ(list, nullptr); // no window yet
    form.CreateFromTemplate();
    list = form.GetComboBox(1056);
    ASSERT_NE(list, nullptr);
    FillUomSetList(ctx, list, 5);
    EXPECT_EQ(list->GetCount(), 3);
    std::vector<std::pair<std::wstring, int32_t>> entries;
    for (const auto& e : list->Entries()) {
        entries.emplace_back(e.text, e.value);
    }
    EXPECT_THAT(entries, ElementsAre(std::pair{L"English", 2}, std::pair{L"metric", 5},
                                     std::pair{L"SI", 9}));
    EXPECT_EQ(list->GetSelectedValue(), 5);
    EXPECT_THAT(mainWindow.received,
                ElementsAre(std::pair{uint32_t{HostComboFilled}, Filled(*list)}));
}

TEST_F(UOMSetTest, TheListSelectsOnlyAnIdentifierItHolds) {
    AddSets();
    form.CreateFromTemplate();
    for (const int32_t selected : {-1, 7}) {
        intake::ui::CComboBox& list = *form.GetComboBox(1056);
        list.ResetContent();
        FillUomSetList(ctx, &list, selected);
        EXPECT_EQ(list.GetCount(), 3);
        EXPECT_EQ(list.GetCurSel(), intake::ui::CB_ERR) << selected;
    }
}

TEST_F(UOMSetTest, TheListIsAddedToAndNotifiedEvenWhenNothingCanBeAdded) {
    form.CreateFromTemplate();
    intake::ui::CComboBox& list = *form.GetComboBox(1056);
    list.AddEntry(L"kept", 1);
    FillUomSetList(ctx, &list, -1); // no sets in the project
    host.ProjectDB = &closed;
    FillUomSetList(ctx, &list, -1); // the sets cannot be opened
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetLBText(0), L"kept");
    EXPECT_EQ(mainWindow.received.size(), 2u);
    EXPECT_EQ(messages.Texts(), std::vector<std::wstring>{L"Database file is not opend yet!"});
}

TEST_F(UOMSetTest, ABrokenTableIsReportedOnceWithTheEnginesText) {
    project.Execute(L"ALTER TABLE TblUOMSet RENAME TO Gone");
    form.CreateFromTemplate();
    FillUomSetList(ctx, form.GetComboBox(1056), 2);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find(L"TblUOMSet"), std::wstring::npos) << messages.Texts()[0];
    EXPECT_EQ(form.GetComboBox(1056)->GetCount(), 0);
}

TEST_F(UOMSetTest, NoNotificationWithoutAWindowOrAList) {
    AddSets();
    intake::ui::CComboBox loose;
    FillUomSetList(ctx, &loose, 2);
    EXPECT_EQ(loose.GetCount(), 3);
    EXPECT_EQ(loose.GetSelectedValue(), 2);
    FillUomSetList(ctx, nullptr, 2);
    host.MainWindow = nullptr;
    form.CreateFromTemplate();
    FillUomSetList(ctx, form.GetComboBox(1056), 2);
    EXPECT_THAT(mainWindow.received, IsEmpty());
}

} // namespace
