// The connections record sets open by path: kept after a set closes for the next set on the
// same file, and never served for a file made again or under another password.

#include "intake/Text.h"
#include "records/IntakeRecordset.h"
#include "support/RecordingMessages.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class CItemSet : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;
    std::wstring m_Name;
    bool OpenOnFile(const std::wstring& path) { return OpenOwn(path, NotOpenText::Opend); }
    intake::CDatabase* Connection() const { return m_pDatabase; }

protected:
    std::wstring GetDefaultSQL() override { return L"[Item]"; }
    void DoFieldExchange(intake::CFieldExchange& fx) override { fx.Text(L"[Name]", m_Name); }
};

// How many descriptors of this process are open on `path`.
int OpenDescriptors(const std::string& path) {
    int count = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        // The error_code form gives an empty path instead of throwing when a descriptor can't be
        // read, and an empty path matches no file.
        std::error_code error;
        if (std::filesystem::read_symlink(fd.path(), error) == path) {
            ++count;
        }
    }
    return count;
}

class ConnectionCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("INTAKE_DATABASE_PASSWORD");
        // The kept connections belong to the process, not to a set, so they are dropped before and
        // after each test to keep one test's connections out of the next.
        ReleaseCachedConnections();
    }
    void TearDown() override {
        ReleaseCachedConnections();
        ::unsetenv("INTAKE_DATABASE_PASSWORD");
    }
    void MakeFile(const std::wstring& name, const std::wstring& password = L"") {
        // Deleting first makes a different file under the same path, which is what the test of a
        // remade file depends on. The local connection closes when the method ends.
        std::filesystem::remove(intake::ToUtf8(path));
        intake::CDatabase db;
        db.OpenFile(path, password, true);
        db.Execute(L"CREATE TABLE Item (Name TEXT)");
        db.Execute(L"INSERT INTO Item VALUES (:n)", {{L"n", name}});
    }

    CTempDir dir;
    std::wstring path = dir.WFile("Equipment.db");
    CRecordingMessages messages;
    intake::CIntakeContext ctx; // no session: the sets open files by path
};

TEST_F(ConnectionCacheTest, TheNextSetOnTheSameFileTakesTheKeptConnection) {
    MakeFile(L"first");
    CItemSet first(ctx);
    ASSERT_TRUE(first.OpenOnFile(path));
    intake::CDatabase* connection = first.Connection();
    first.CloseSet();
    EXPECT_EQ(OpenDescriptors(dir.File("Equipment.db")), 1); // kept open
    CItemSet second(ctx);
    ASSERT_TRUE(second.OpenOnFile(path));
    EXPECT_EQ(second.Connection(), connection);
    EXPECT_EQ(second.m_Name, L"first");
    second.CloseSet();
    ctx.Connections().Clear();
    EXPECT_EQ(OpenDescriptors(dir.File("Equipment.db")), 0);
}

TEST_F(ConnectionCacheTest, AFileMadeAgainIsOpenedAfresh) {
    MakeFile(L"first");
    {
        CItemSet set(ctx);
        ASSERT_TRUE(set.OpenOnFile(path));
    }
    MakeFile(L"second");
    CItemSet set(ctx);
    ASSERT_TRUE(set.OpenOnFile(path));
    EXPECT_EQ(set.m_Name, L"second");
}

TEST_F(ConnectionCacheTest, AnotherPasswordIsNeverServedTheKeptConnection) {
    ::setenv("INTAKE_DATABASE_PASSWORD", "right-one", 1);
    MakeFile(L"hidden", L"right-one");
    {
        CItemSet set(ctx);
        ASSERT_TRUE(set.OpenOnFile(path));
        EXPECT_EQ(set.m_Name, L"hidden");
    }
    ::setenv("INTAKE_DATABASE_PASSWORD", "wrong-one", 1);
    CItemSet set(ctx);
    EXPECT_FALSE(set.OpenOnFile(path));
    ASSERT_TRUE(set.Failure());
    EXPECT_EQ(set.Failure()->text.find(L"right-one"), std::wstring::npos);
}

} // namespace
