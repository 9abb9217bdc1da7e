// Faults below the material service: a broken database, a wrong password, a lock held by
// another connection. Each is shown and answered with false; nothing is raised or lost.

#include "intake/MaterialSet.h"
#include "intake/Text.h"
#include "records/SaveUnit.h"
#include "support/RecordingMessages.h"
#include "support/SampleProjectFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class MaterialFaults : public ::testing::Test {
protected:
    // The material set is a single shared object that outlives a test. It is destroyed here, while
    // project and messages still exist, so the next test starts with a fresh one.
    void TearDown() override { CMaterialSet::Instance()->Destroy(); }

    // Opened at first use and then kept, so repeated calls reach the same connection. The lock
    // test needs this: its ROLLBACK must run on the connection that began the transaction.
    intake::CDatabase& Materials() {
        if (!m_materials.IsOpen()) {
            m_materials.OpenFile(project.Host().MaterialsDBFile, L"");
        }
        return m_materials;
    }

    CSampleProject project;
    const intake::CIntakeContext& ctx{project.Context()};
    CRecordingMessages messages;

private:
    intake::CDatabase m_materials;
};

bool Mentions(const std::vector<std::wstring>& texts, const std::wstring& part) {
    for (const auto& t : texts) {
        if (t.find(part) != std::wstring::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(MaterialFaults, AMissingPropertyTableIsShownAndNothingLoads) {
    Materials().Execute(L"DROP TABLE ActualMaterialProperty");
    CMaterialSet* materials = CMaterialSet::Instance();
    EXPECT_FALSE(materials->OpenSet(-1, L""));
    EXPECT_TRUE(materials->IsEOF());
    ASSERT_EQ(messages.Messages().size(), 1u); // once, not for every property of every material
    EXPECT_TRUE(Mentions(messages.Texts(), L"ActualMaterialProperty"));
}

TEST_F(MaterialFaults, AFileThatIsNoDatabaseIsShown) {
    const std::wstring path = project.WFile("Broken.db");
    {
        std::FILE* f = std::fopen(intake::ToUtf8(path).c_str(), "w");
        std::fputs("not a database, just words that fill a page of a file......", f);
        std::fclose(f);
    }
    // SQLite may open such a file without complaint and notice the wrong content only at the first
    // read, so the failure can come later than the open itself.
    EXPECT_FALSE(CMaterialSet::Instance()->OpenSet(-1, path));
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_TRUE(Mentions(messages.Texts(), L"Broken.db"));
}

TEST_F(MaterialFaults, AMaterialsFileThatCannotBeOpenedIsShownOnceByTheService) {
    const std::wstring path = project.WFile("Missing") + L"/Materials.db";
    EXPECT_FALSE(CMaterialSet::Instance()->OpenSet(-1, path));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(Mentions(messages.Texts(), L"Materials.db"));
}

TEST_F(MaterialFaults, AWrongPasswordIsShownWithoutThePassword) {
    ::setenv("INTAKE_DATABASE_PASSWORD", "the-wrong-one", 1);
    // The variable is unset straight after this call, before the ASSERT that could leave the test
    // and pass the wrong password on to later ones.
    EXPECT_FALSE(CMaterialSet::Instance()->OpenSet(-1, L""));
    ::unsetenv("INTAKE_DATABASE_PASSWORD");
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_FALSE(Mentions(messages.Texts(), L"the-wrong-one"));
}

TEST_F(MaterialFaults, ASaveWhileAnotherConnectionHoldsTheLockChangesNothing) {
    CMaterialSet* materials = CMaterialSet::Instance();
    ASSERT_TRUE(materials->OpenSet(-1, L""));
    ASSERT_TRUE(materials->FindFirst(L"[MaterialName] = \"NITROGEN\""));
    const std::wstring before = materials->Description;
    Materials().Execute(L"BEGIN EXCLUSIVE");
    materials->Edit();
    materials->Description = L"changed while locked";
    EXPECT_NO_THROW(materials->Update());
    Materials().Execute(L"ROLLBACK");
    EXPECT_TRUE(Mentions(messages.Texts(), kProjectBusyText));
    const auto stored = project.Value(
        Materials(), L"SELECT Description FROM KZMaterial WHERE MaterialName = 'NITROGEN'");
    EXPECT_EQ(stored, before.empty() ? intake::CDbValue{} : intake::CDbValue(before));
}

} // namespace
