#include "records/IntakeRecordset.h"

#include "intake/HostSession.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// The text a failed operation kept for the caller to show, as the list the user would read.
std::vector<std::wstring> Kept(const CIntakeRecordset& set) {
    return set.Failure() ? std::vector<std::wstring>{set.Failure()->text}
                         : std::vector<std::wstring>{};
}

// A set over [Item] in either connection form.
class CItemSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;
    int32_t m_ItemID = 0;
    std::wstring m_Name;

    bool OpenOnProject(NotOpenText notOpen) {
        return OpenShared(SessionProjectDB(Context()), notOpen);
    }
    bool OpenOnFile(const std::wstring& path, bool keep = false) {
        return OpenOwn(path, NotOpenText::Opend, {}, keep);
    }
    intake::CDatabase* Connection() const { return m_pDatabase; }
    std::wstring source = L"[Item]";

protected:
    std::wstring GetDefaultSQL() override { return source; }
    void DoFieldExchange(intake::CFieldExchange& fx) override {
        fx.Long(L"[ItemID]", m_ItemID);
        fx.Text(L"[Name]", m_Name);
    }
};

class CManager : public CSessionHubMngr {
public:
    // The answer 1 stands for main host mode; with no manager installed, opening on the project
    // fails.
    int GetCalledFromVantrel() override { return 1; }
};

class IntakeRecordsetTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.WFile("project.db");
        db.OpenFile(path, L"", true);
        db.Execute(L"CREATE TABLE Item (ItemID INTEGER PRIMARY KEY, Name TEXT);"
                   L"INSERT INTO Item (Name) VALUES ('A'), ('B');");
        host.ProjectDB = &db;
        // Install hands back the previous object, which TearDown needs in order to restore it.
        previousHost = HostApp::Install(&host);
        previousManager = CSessionHubMngr::Install(&manager);
    }
    void TearDown() override {
        HostApp::Install(previousHost);
        CSessionHubMngr::Install(previousManager);
    }

    CTempDir dir;
    std::wstring path;
    intake::CDatabase db;
    HostApp host;
    CManager manager;
    intake::CIntakeContext ctx{&host, &manager};
    HostApp* previousHost = nullptr;
    CSessionHubMngr* previousManager = nullptr;
    CRecordingMessages messages;
};

TEST_F(IntakeRecordsetTest, OpenTwiceAnswersSuccessWithoutRereading) {
    CItemSet set(ctx);
    ASSERT_TRUE(set.OpenOnProject(NotOpenText::Opened));
    set.MoveNext();
    ASSERT_TRUE(set.OpenOnProject(NotOpenText::Opened));
    EXPECT_EQ(set.m_Name, L"B"); // still where it was
    set.CloseSet();
    EXPECT_FALSE(set.IsOpen());
    EXPECT_TRUE(db.IsOpen()); // a shared connection is never closed by the set
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(IntakeRecordsetTest, MissingOrClosedConnection) {
    struct Case {
        bool noConnection;
        NotOpenText variant;
        std::vector<std::wstring> shown;
    };
    const Case cases[] = {
        {true, NotOpenText::Opened, {}},
        {false, NotOpenText::Opened, {L"Database file is not opened yet!"}},
        {false, NotOpenText::Opend, {L"Database file is not opend yet!"}},
    };
    for (const auto& c : cases) {
        messages.Clear();
        intake::CDatabase closed;
        host.ProjectDB = c.noConnection ? nullptr : &closed;
        CItemSet set(ctx);
        EXPECT_FALSE(set.OpenOnProject(c.variant));
        EXPECT_FALSE(set.IsOpen());
        EXPECT_EQ(Kept(set), c.shown);
        EXPECT_TRUE(messages.Messages().empty()); // the caller shows it
    }
}

TEST_F(IntakeRecordsetTest, ASuccessfulOperationForgetsTheLastFailure) {
    intake::CDatabase closed;
    host.ProjectDB = &closed;
    CItemSet set(ctx);
    EXPECT_FALSE(set.OpenOnProject(NotOpenText::Opened));
    ASSERT_TRUE(set.Failure());
    host.ProjectDB = &db;
    EXPECT_TRUE(set.OpenOnProject(NotOpenText::Opened));
    EXPECT_FALSE(set.Failure());
    EXPECT_FALSE(set.Guard([] { throw intake::CDbError(L"refused", 19); }));
    ASSERT_TRUE(set.Failure());
    EXPECT_EQ(set.Failure()->text, L"refused");
    EXPECT_EQ(set.Failure()->code, 19);
    EXPECT_TRUE(set.Guard([] {}));
    EXPECT_FALSE(set.Failure());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(IntakeRecordsetTest, WithoutMainHostModeThereIsNoConnection) {
    const intake::CIntakeContext withoutManager(&host, nullptr);
    CItemSet set(withoutManager);
    EXPECT_FALSE(set.OpenOnProject(NotOpenText::Opened));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(IntakeRecordsetTest, FailedOpenKeepsTheErrorAndLeavesTheSetClosed) {
    CItemSet set(ctx);
    set.source = L"[NoSuchTable]";
    EXPECT_FALSE(set.OpenOnProject(NotOpenText::Opened));
    EXPECT_FALSE(set.IsOpen());
    EXPECT_TRUE(messages.Messages().empty());
    ASSERT_EQ(Kept(set).size(), 1u);
    EXPECT_NE(Kept(set)[0].find(L"NoSuchTable"), std::wstring::npos);
}

TEST_F(IntakeRecordsetTest, OwnConnectionIsOpenedByPathAndClosedWithTheSet) {
    CItemSet set(ctx);
    ASSERT_TRUE(set.OpenOnFile(path));
    EXPECT_NE(set.Connection(), &db);
    EXPECT_EQ(set.m_Name, L"A");
    set.CloseSet();
    EXPECT_EQ(set.Connection(), nullptr);

    EXPECT_FALSE(set.OpenOnFile(dir.WFile("missing.db")));
    EXPECT_EQ(set.Connection(), nullptr);
    EXPECT_EQ(Kept(set).size(), 1u);

    set.source = L"[NoSuchTable]";
    EXPECT_FALSE(set.OpenOnFile(path, /*keep*/ true));
    EXPECT_NE(set.Connection(), nullptr); // kept until destroyed or opened again
}

} // namespace
