#include "intake/MixtureSet.h"

#include "MaterialsFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

template <class Fixture> class CMixtureSetFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        if (::testing::Test::IsSkipped()) {
            return;
        }
        this->Exec(L"INSERT INTO \"MixtureComponent\" (\"MaterialID\", \"ComponentID\", \"Phase\", "
                   L"\"Amount\", \"AmountUOM\") "
                   L"VALUES (5, 1, 'Liquid', 60, 'percent'), (5, 2, 'Liquid', 40, 'percent'), "
                   L"(6, 3, 'Vapor', 1, 'kg')");
        this->AddMaterial(7, L"EMPTY MIXTURE", 2);
    }

    // Packs each row into one number, so material 5 with component 1 becomes 501. The walk leaves
    // the set at its end, so fields of the first row have to be checked before calling this.
    static std::vector<int32_t> Components(CMixtureSet& set) {
        std::vector<int32_t> ids;
        for (; !set.IsEOF(); set.MoveNext()) {
            ids.push_back(set.m_MaterialID * 100 + set.m_ComponentID);
        }
        return ids;
    }
};

using MixtureSetTest = CMixtureSetFixture<MaterialsFixture>;
using MixtureSetOnEachEngine = CMixtureSetFixture<MaterialsOnEachEngine>;

TEST_F(MixtureSetTest, ANewSetIsBlank) {
    CMixtureSet set(nullptr);
    EXPECT_EQ(set.m_MaterialID, 0);
    EXPECT_EQ(set.m_Amount, 0.0);
    EXPECT_EQ(set.m_pMaterialID, 0);
    EXPECT_EQ(set.GetDefaultSQL(), L"[QryMixtureForMixtureID]");
    EXPECT_FALSE(set.IsOpen());
}

TEST_P(MixtureSetOnEachEngine, OpensTheComponentsOfOneMixture) {
    CMixtureSet set(nullptr);
    ASSERT_TRUE(set.OpenSet(5));
    EXPECT_EQ(set.m_strFilter, L"[MaterialID] = 5");
    EXPECT_EQ(set.m_Phase, L"Liquid");
    EXPECT_EQ(set.m_AmountUOM, L"percent");
    EXPECT_DOUBLE_EQ(set.m_Amount, 60.0);
    EXPECT_THAT(Components(set), ElementsAre(501, 502));
}

TEST_P(MixtureSetOnEachEngine, ASecondOpenWithoutCloseKeepsTheFirstMixture) {
    CMixtureSet set(nullptr);
    ASSERT_TRUE(set.OpenSet(5));
    ASSERT_TRUE(set.OpenSet(6));
    EXPECT_THAT(Components(set), ElementsAre(501, 502));
    set.CloseSet();
    EXPECT_FALSE(set.IsOpen());
    EXPECT_EQ(set.m_pDatabase, nullptr);
    ASSERT_TRUE(set.OpenSet(6));
    EXPECT_THAT(Components(set), ElementsAre(603));
}

TEST_P(MixtureSetOnEachEngine, MinusOneOpensWithoutAFilter) {
    CMixtureSet set(nullptr);
    ASSERT_TRUE(set.OpenSet(-1));
    EXPECT_EQ(set.m_strFilter, L"");
    EXPECT_THAT(Components(set), ElementsAre(501, 502, 603));
}

TEST_P(MixtureSetOnEachEngine, AMixtureWithoutComponentsOpensAtItsEnd) {
    CMixtureSet set(nullptr);
    ASSERT_TRUE(set.OpenSet(7));
    EXPECT_TRUE(set.IsEOF());
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MixtureSetOnEachEngine, TheComponentsCanBeDeleted) {
    CMixtureSet set(nullptr);
    ASSERT_TRUE(set.OpenSet(5));
    for (; !set.IsEOF(); set.MoveNext()) {
        set.Delete();
    }
    set.CloseSet();
    EXPECT_EQ(Count(L"SELECT count(*) FROM \"MixtureComponent\" WHERE \"MaterialID\" = 5"), 0);
    EXPECT_EQ(Count(L"SELECT count(*) FROM \"MixtureComponent\""), 1);
}

TEST_F(MixtureSetTest, AMissingDatabaseShowsBothFailures) {
    host.MaterialsDBFile = dir.WFile("missing.db");
    CMixtureSet set(nullptr);
    EXPECT_FALSE(set.OpenSet(5));
    ASSERT_EQ(messages.Texts().size(), 2u);
    EXPECT_NE(messages.Texts()[0].find(L"missing.db"), std::wstring::npos);
    EXPECT_FALSE(set.IsOpen());
}

INTAKE_ON_BOTH_ENGINES(MixtureSetOnEachEngine);

} // namespace
