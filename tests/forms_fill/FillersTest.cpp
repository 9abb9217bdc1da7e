#include "forms/DefaultCommentType.h"
#include "forms/EquipmentCombo.h"
#include "forms/PlantCombo.h"
#include "forms/PureComponentCombos.h"
#include "forms/StepDatabaseRegistry.h"
#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/Statement.h"
#include "intake/ui/ComboBox.h"
#include "materials/MaterialCommonSet.h"
#include "platform/ui/Dialog.h"
#include "support/RecordingMessages.h"
#include "support/SampleProjectFixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace intake::ui;

namespace {

constexpr int32_t kFirstList = 1024;
constexpr int32_t kSecondList = 1023;

class CTwoLists : public CDialog {
public:
    CTwoLists()
        : CDialog({300,
                   L"Lists",
                   {{kFirstList, ControlKind::DropList, L"First :"},
                    {kSecondList, ControlKind::DropList, L"Second :"}}}) {
        // The window is created here so that the lists can be filled without running the dialog.
        CreateFromTemplate();
    }
    ~CTwoLists() override { DestroyWindow(); }
    CComboBox& First() { return *GetComboBox(kFirstList); }
    CComboBox& Second() { return *GetComboBox(kSecondList); }
};

// Keeps each message in order of arrival before calling the test's hook, so a hook that runs
// during a send finds its own message already recorded.
class CMainWindow : public CHostWindow {
public:
    intptr_t SendMessage(uint32_t message, intptr_t wParam) override {
        received.emplace_back(message, wParam);
        if (onMessage) {
            onMessage(message, wParam);
        }
        return 0;
    }
    std::vector<std::pair<uint32_t, intptr_t>> received;
    std::function<void(uint32_t, intptr_t)> onMessage;

    int Count(uint32_t message) const {
        int n = 0;
        for (const auto& m : received) {
            n += m.first == message ? 1 : 0;
        }
        return n;
    }
};

class FillersTest : public ::testing::Test {
protected:
    // The fillers reach the window through the host, so the pointer has to be set before a test
    // body calls one.
    FillersTest() { sample.Host().MainWindow = &window; }
    // The shared material set outlives a single test. It is released here, before the members are
    // destroyed, so the next test does not start with a set that belongs to this sample project.
    ~FillersTest() override { CMaterialCommonSet::ReleaseShared(); }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // content.
    std::vector<std::wstring> Texts(const CComboBox& list) const {
        std::vector<std::wstring> texts;
        for (const auto& entry : list.Entries()) {
            texts.push_back(entry.text);
        }
        return texts;
    }

    CSampleProject sample;
    const intake::CIntakeContext& ctx{sample.Context()};
    CMainWindow window;
    CRecordingMessages messages;
    CTwoLists form;
};

} // namespace

TEST_F(FillersTest, DefaultCommentTypeIsTheFirstRowMarkedDefault) {
    struct Case {
        const char* name;
        const wchar_t* rows; // VALUES of TblCommentLibrary, or empty for none
        int32_t expected;
    };
    const Case cases[] = {
        {"sample library", nullptr, 1},
        {"third row marked", L"(4, 'A', 0), (5, 'B', 0), (7, 'C', 1), (8, 'D', 1)", 7},
        {"none marked", L"(4, 'A', 0), (5, 'B', 0)", 1},
        {"marked row has id -1", L"(-1, 'A', 1), (5, 'B', 1)", 1},
        {"empty library", L"", 1},
    };
    for (const Case& c : cases) {
        if (c.rows != nullptr) {
            sample.ProjectDB().Execute(L"DELETE FROM TblCommentLibrary");
            if (*c.rows != L'\0') {
                sample.ProjectDB().Execute(
                    std::wstring(L"INSERT INTO TblCommentLibrary (CommentTypeID, Description, "
                                 L"\"Default\") VALUES ") +
                    c.rows);
            }
        }
        EXPECT_EQ(GetDefaultCommentTypeID(ctx), c.expected) << c.name;
    }
    sample.Host().ProjectDB = nullptr;
    EXPECT_EQ(GetDefaultCommentTypeID(ctx), 1) << "no project database";
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(FillersTest, EquipmentOfACategoryIsListedByTagAndTheHostIsTold) {
    ASSERT_TRUE(FillEquipmentCombo(ctx, kEquipmentOfCategory, L"TransferList", &form.First()));
    EXPECT_EQ(Texts(form.First()),
              (std::vector<std::wstring>{L"D-501", L"F-401", L"R-101", L"R-102", L"R-801", L"T-301",
                                         L"V-201"}));
    EXPECT_EQ(form.First().GetItemData(form.First().FindStringExact(-1, L"R-801")), 9);
    ASSERT_EQ(window.Count(HostComboFilled), 1);
    EXPECT_EQ(window.received.back().second, reinterpret_cast<intptr_t>(&form.First()));

    ASSERT_TRUE(FillEquipmentCombo(ctx, kAllEquipment, L"", &form.Second()));
    EXPECT_EQ(form.Second().GetCount(), 9);
    EXPECT_EQ(form.Second().GetItemData(form.Second().FindStringExact(-1, L"P-601")), 7);
    EXPECT_EQ(window.Count(HostComboFilled), 1) << "only the category mode tells the host";

    EXPECT_FALSE(FillEquipmentCombo(ctx, kAllEquipment, L"", nullptr));
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(FillersTest, EquipmentDatabaseThatCannotBeReadIsReported) {
    sample.Host().EquipDBFile = sample.WFile("missing.db");
    EXPECT_FALSE(FillEquipmentCombo(ctx, kAllEquipment, L"", &form.First()));
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(),
              L"Can't open the Equipment table in the database to initialize combo boxes!");

    messages.Clear();
    EXPECT_FALSE(FillEquipmentCombo(ctx, kEquipmentOfCategory, L"TransferList", &form.First()));
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(),
              L"Failed to run a query the Equipment table in the database to initialize combo "
              L"boxes!");
    EXPECT_EQ(form.First().GetCount(), 0);
    EXPECT_EQ(window.Count(HostComboFilled), 0);
}

TEST_F(FillersTest, PlantsAreListedByNameWithoutTellingTheHost) {
    ASSERT_TRUE(FillPlantCombo(ctx, &form.First()));
    EXPECT_EQ(Texts(form.First()), (std::vector<std::wstring>{L"Generic Plant", L"Pilot Plant",
                                                              L"Production Plant North"}));
    EXPECT_EQ(form.First().GetItemData(1), 2);
    EXPECT_TRUE(window.received.empty());
    EXPECT_FALSE(FillPlantCombo(ctx, nullptr));

    sample.Host().EquipDBFile = sample.WFile("missing.db");
    EXPECT_FALSE(FillPlantCombo(ctx, &form.Second()));
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(),
              L"Can't open the Plant-To-Project table in the database to initialize combo boxes!");
}

TEST_F(FillersTest, PureComponentsFillEveryListAndPreselectOnlyWhereAsked) {
    ASSERT_TRUE(FillPureComponentCombos(ctx, {&form.First(), &form.Second()}, {5}));
    EXPECT_EQ(form.First().GetCount(), 11);
    EXPECT_EQ(Texts(form.First()), Texts(form.Second()));
    EXPECT_EQ(form.First().GetWindowText(), L"WATER");
    EXPECT_EQ(form.First().GetSelectedValue(), 5);
    EXPECT_EQ(form.Second().GetCurSel(), CB_ERR);
    EXPECT_EQ(window.Count(HostComboFilled), 2);
    EXPECT_TRUE(messages.Texts().empty());

    // The filter went with the shared set: a later user of it sees every material again.
    CMaterialCommonSet* all = CMaterialCommonSet::GetShared();
    EXPECT_TRUE(all->m_strFilter.empty());
}

TEST_F(FillersTest, AChoiceSharingItsNameWithAnotherMaterialStaysItself) {
    intake::CDatabase materials;
    materials.OpenFile(sample.Host().MaterialsDBFile, L"");
    materials.Execute(L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) "
                      L"VALUES (30, 'WATER', 1)");
    ASSERT_TRUE(FillPureComponentCombos(ctx, {&form.First()}, {30}));
    EXPECT_EQ(form.First().GetSelectedValue(), 30);
    PickPureComponent(ctx, &form.First());
    EXPECT_EQ(form.First().GetSelectedValue(), 30) << "after the browse";
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(FillersTest, PureComponentFillStopsAtAMissingList) {
    EXPECT_FALSE(FillPureComponentCombos(ctx, {}));
    CTwoLists other;
    CComboBox& gone = other.Second();
    other.DestroyWindow();
    EXPECT_FALSE(FillPureComponentCombos(ctx, {&form.First(), &gone}));
    EXPECT_EQ(form.First().GetCount(), 1) << "what was added before stays";
    EXPECT_EQ(window.Count(HostComboFilled), 0);

    sample.Host().MaterialsDBFile = sample.WFile("missing.db");
    EXPECT_FALSE(FillPureComponentCombos(ctx, {&form.Second()}));
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(),
              L"Can't open the Pure Component table in the database to initialize combo boxes!");
}

TEST_F(FillersTest, PickPureComponentAsksTheHostAndKeepsTheChoice) {
    ASSERT_TRUE(FillPureComponentCombos(ctx, {&form.First()}, {7}));
    int busyDuringPick = 0;
    window.onMessage = [&](uint32_t message, intptr_t) {
        if (message != HostPickPureComponent) {
            return;
        }
        busyDuringPick = sample.Host().WaitCursorCount();
        // The host's material browser adds a material meanwhile.
        intake::CDatabase materials;
        materials.OpenFile(sample.Host().MaterialsDBFile, L"");
        materials.Execute(L"INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID) "
                          L"VALUES (40, 'BENZENE', 1)");
    };
    window.received.clear();

    PickPureComponent(ctx, &form.First());

    ASSERT_FALSE(window.received.empty());
    EXPECT_EQ(window.received.front(),
              std::make_pair(uint32_t{HostPickPureComponent}, intptr_t{7}));
    EXPECT_GT(busyDuringPick, 0);
    EXPECT_EQ(sample.Host().WaitCursorCount(), 0);
    EXPECT_EQ(form.First().GetCount(), 12);
    EXPECT_NE(form.First().FindStringExact(-1, L"BENZENE"), CB_ERR);
    EXPECT_EQ(form.First().GetWindowText(), L"ETHANOL");
    EXPECT_TRUE(messages.Texts().empty());

    PickPureComponent(ctx, nullptr);
}

TEST_F(FillersTest, PickPureComponentReportsMaterialsThatCannotBeRead) {
    window.onMessage = [&](uint32_t message, intptr_t) {
        if (message == HostPickPureComponent) {
            sample.Host().MaterialsDBFile = sample.WFile("missing.db");
        }
    };
    PickPureComponent(ctx, &form.First());
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_EQ(messages.Texts().back(),
              L"Can't open the Pure Component table to selecte a material!");
    EXPECT_EQ(window.received.front(),
              std::make_pair(uint32_t{HostPickPureComponent}, intptr_t{-1}));
    EXPECT_EQ(sample.Host().WaitCursorCount(), 0);
}

// The lists show what the shared material set would list for all materials: the rows of the
// query it is open with (a bank's, here) in that query's order, only their type deciding.
TEST_F(FillersTest, PureComponentsAreThoseTheSharedSetListsInItsOrder) {
    intake::CDatabase materials;
    materials.OpenFile(sample.Host().MaterialsDBFile, L"");
    materials.Execute(L"DELETE FROM KZMaterial; INSERT INTO KZMaterial (MaterialID, MaterialName, "
                      L"MaterialTypeID, DataSource) VALUES (9, 'zinc', 1, 'Thermova Solids'), "
                      L"(3, 'Argon', 1, 'Thermova Solids'), (4, 'Brine', 2, 'Thermova Solids'), "
                      L"(5, 'Carbon', NULL, 'Thermova Solids'), (6, NULL, 1, 'Thermova Solids'), "
                      L"(7, 'Xenon', 1, 'Thermova Inorganics')");
    CMaterialCommonSet* shared = CMaterialCommonSet::GetShared();
    ASSERT_TRUE(shared->OpenForMaterial(-1, L"", L"Thermova Solids"));
    ASSERT_TRUE(FillPureComponentCombos(ctx, {&form.First()}, {9}));
    EXPECT_EQ(Texts(form.First()), (std::vector<std::wstring>{L"", L"Argon", L"zinc"}));
    EXPECT_EQ(form.First().GetSelectedValue(), 9);
    // Released as before: the next fill reads the materials of every bank.
    form.First().ResetContent();
    ASSERT_TRUE(FillPureComponentCombos(ctx, {&form.First()}));
    EXPECT_EQ(Texts(form.First()), (std::vector<std::wstring>{L"", L"Argon", L"Xenon", L"zinc"}));
    EXPECT_TRUE(messages.Texts().empty());
}

// A stored query comes from the file: one that would write is not run by a list's read.
TEST_F(FillersTest, AStoredQueryThatWritesIsNotRunForAList) {
    intake::CDatabase materials;
    materials.OpenFile(sample.Host().MaterialsDBFile, L"");
    materials.Execute(L"UPDATE StoredQuery SET Sql = 'DELETE FROM KZMaterial' WHERE Name = "
                      L"'QryMaterialCommonSet'");
    EXPECT_FALSE(FillPureComponentCombos(ctx, {&form.First()}));
    EXPECT_EQ(form.First().GetCount(), 0);
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_NE(messages.Texts().front().find(L"is not run: it does not only read rows."),
              std::wstring::npos);
    EXPECT_EQ(messages.Texts().back(),
              L"Can't open the Pure Component table in the database to initialize combo boxes!");
    intake::CStatement count(materials.Handle(), "SELECT count(*) FROM KZMaterial");
    ASSERT_TRUE(count.Step());
    EXPECT_GT(count.ColumnInt(0), 0);
}

TEST(RegisterOpenStepDatabase, AppendsToTheHostsStepRegistry) {
    RegisterOpenStepDatabase(intake::CIntakeContext(), nullptr, 9,
                             L"/nowhere/STEP_9.WC"); // no host: nothing happens
    HostApp host;
    HostApp* previous = HostApp::Install(&host);
    const intake::CIntakeContext ctx(&host, nullptr);
    intake::CDatabase connection;
    RegisterOpenStepDatabase(ctx, &connection, 9, L"/p/STEP_9.WC");
    RegisterOpenStepDatabase(ctx, &connection, 10, L"/p/STEP_10.WC");
    EXPECT_EQ(host.StepRegistry.StepIDs, (std::vector<int32_t>{9, 10}));
    EXPECT_EQ(host.StepRegistry.Connections[0], &connection);
    EXPECT_EQ(host.StepRegistry.Paths[1], L"/p/STEP_10.WC");
    HostApp::Install(previous);
}
