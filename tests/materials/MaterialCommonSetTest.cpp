#include "materials/MaterialCommonSet.h"

#include "MaterialsFixture.h"

#include <filesystem>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

template <class Fixture> class CMaterialCommonSetFixture : public Fixture {
protected:
    // Looked up on each call instead of being held, so that a test can call ReleaseShared midway
    // and still reach the current instance.
    CMaterialCommonSet& Set() { return *CMaterialCommonSet::GetShared(); }

    // Reads from the current row to the end and leaves the set there, so a second call gives an
    // empty list unless the set is opened again in between.
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (; !Set().IsEOF(); Set().MoveNext()) {
            names.push_back(Set().GetMaterialName());
        }
        return names;
    }
};

using MaterialCommonSetTest = CMaterialCommonSetFixture<MaterialsFixture>;
using MaterialCommonSetOnEachEngine = CMaterialCommonSetFixture<MaterialsOnEachEngine>;

TEST_P(MaterialCommonSetOnEachEngine, NullColumnsReadAsTheMarkers) {
    AddMaterial(1, L"BARE", NullLong);
    ASSERT_TRUE(Set().OpenForMaterial(1, L"", L""));
    EXPECT_EQ(Set().GetMaterialID(), 1);
    EXPECT_EQ(Set().GetMaterialTypeID(), NullLong);
    EXPECT_EQ(Set().GetCost(), NullDouble);
    EXPECT_EQ(Set().GetAvailableTemperature(), NullDouble);
    EXPECT_EQ(Set().GetAlias(), L"");
    EXPECT_EQ(Set().GetRuntimeParamLookup(), L"");
}

TEST_P(MaterialCommonSetOnEachEngine, TheMarkersAreStoredAsNullAndValuesAsThemselves) {
    Exec(LR"(INSERT INTO "KZMaterial" ("MaterialID", "MaterialName", "MaterialTypeID", )"
         LR"("Cost", "Alias") )"
         L"VALUES (1, 'WATER', 1, 0.5, 'H2O')");
    ASSERT_TRUE(Set().OpenForMaterial(1, L"", L""));
    Set().Edit();
    Set().SetMaterialTypeID(NullLong);
    Set().SetCost(NullDouble);
    Set().SetAlias(L"");
    Set().SetAvailableTemperature(0.0);
    Set().SetClass(L"Solvent");
    Set().Update();
    EXPECT_EQ(
        Count(LR"(SELECT count(*) FROM "KZMaterial" WHERE "MaterialTypeID" IS NULL AND "Cost" IS )"
              LR"(NULL AND "Alias" IS NULL AND "AvailableTemperature" = 0 AND "Class" = )"
              L"'Solvent'"),
        1);
}

TEST_P(MaterialCommonSetOnEachEngine, ANewRowGivenNullLongAsItsIdentifierIsNumberedByTheTable) {
    AddMaterial(1, L"WATER");
    ASSERT_TRUE(Set().OpenForMaterial(1, L"", L""));
    Set().AddNew();
    Set().SetMaterialID(NullLong);
    Set().SetMaterialName(L"NEW");
    Set().Update();
    EXPECT_EQ(Value(LR"(SELECT "MaterialID" FROM "KZMaterial" WHERE "MaterialName" = 'NEW')"),
              intake::CDbValue{int64_t{2}});
}

TEST_F(MaterialCommonSetTest, OpenOnTheSamePathOnlyRequeries) {
    AddMaterial(1, L"WATER");
    AddMaterial(2, L"ETHANOL");
    ASSERT_TRUE(Set().OpenForMaterial(-1, L"", L""));
    EXPECT_THAT(Names(), ElementsAre(L"WATER", L"ETHANOL"));

    // The file moves away: only the connection that stays open can still read it.
    std::filesystem::rename(intake::ToUtf8(path), intake::ToUtf8(path) + ".moved");
    ASSERT_TRUE(Set().OpenForMaterial(2, path, L"Thermova Solids"));
    EXPECT_THAT(Names(), ElementsAre(L"ETHANOL")); // the data source waits for a real open
    EXPECT_EQ(Set().DataSource(), L"Thermova Solids");
    EXPECT_THAT(messages.Texts(), IsEmpty());

    // Once closed, the set opens afresh on the path, which now names no file.
    Set().CloseIfOpen();
    EXPECT_FALSE(Set().OpenForMaterial(2, path, L""));
    EXPECT_NE(Set().Failure().text.find(L"Materials.db"), std::wstring::npos);
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialCommonSetOnEachEngine, AnEmptyPathAfterAnotherPathReopensOnTheHostsDatabase) {
    AddMaterial(1, L"HOST MATERIAL");
    intake::CDatabase other;
    const std::wstring otherPath = CreateMaterials("Other.db", other);
    other.Execute(
        LR"(INSERT INTO "KZMaterial" ("MaterialID", "MaterialName") VALUES (1, 'ELSEWHERE'))");

    ASSERT_TRUE(Set().OpenForMaterial(-1, otherPath, L""));
    EXPECT_THAT(Names(), ElementsAre(L"ELSEWHERE"));
    ASSERT_TRUE(Set().OpenForMaterial(-1, L"", L""));
    EXPECT_THAT(Names(), ElementsAre(L"HOST MATERIAL"));
    EXPECT_EQ(Set().DatabasePath(), path);
}

TEST_P(MaterialCommonSetOnEachEngine, TheDataSourceSelectsTheQueryIgnoringCase) {
    Exec(LR"(INSERT INTO "KZMaterial" ("MaterialID", "MaterialName", "DataSource") VALUES )"
         L"(1, 'WATER', 'Thermova Pure Components'), (2, 'SALT', 'Thermova Inorganics'), "
         L"(3, 'SAND', 'Thermova Solids'), (4, 'BROTH', NULL)");
    const struct {
        std::wstring dataSource;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"", {L"WATER", L"SALT", L"SAND", L"BROTH"}},
        {L"Thermova Pure Components", {L"WATER"}},
        {L"THERMOVA INORGANICS", {L"SALT"}},
        {L"thermova solids", {L"SAND"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(intake::ToUtf8(c.dataSource));
        CMaterialCommonSet::ReleaseShared();
        ASSERT_TRUE(Set().OpenForMaterial(-1, L"", c.dataSource));
        EXPECT_EQ(Names(), c.names);
    }
    EXPECT_THAT(messages.Texts(), IsEmpty());

    CMaterialCommonSet::ReleaseShared();
    EXPECT_FALSE(Set().OpenForMaterial(-1, L"", L"Some Other Bank"));
    EXPECT_FALSE(Set().IsOpen());
    EXPECT_TRUE(Set().Failure());
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialCommonSetOnEachEngine, ReleaseSharedGivesAFreshInstanceNextTime) {
    AddMaterial(1, L"WATER");
    ASSERT_TRUE(Set().OpenForMaterial(-1, L"", L""));
    Set().m_strFilter = LR"([MaterialName] = "WATER")";
    Set().m_strSort = L"MaterialName";
    CMaterialCommonSet::ReleaseShared();

    CMaterialCommonSet& fresh = Set();
    EXPECT_FALSE(fresh.IsOpen());
    EXPECT_EQ(fresh.Connection(), nullptr);
    EXPECT_EQ(fresh.m_strFilter, L"");
    EXPECT_EQ(fresh.m_strSort, L"");
    EXPECT_EQ(fresh.DatabasePath(), L"");
}

TEST_P(MaterialCommonSetOnEachEngine, AFilterStaysOnTheSharedInstanceAcrossOpens) {
    AddMaterial(1, L"WATER");
    AddMaterial(2, L"ETHANOL");
    Set().m_strFilter = LR"([MaterialName] Like "E*")";
    ASSERT_TRUE(Set().OpenForMaterial(-1, L"", L""));
    EXPECT_THAT(Names(), ElementsAre(L"ETHANOL"));
    Set().CloseIfOpen();
    ASSERT_TRUE(Set().OpenForMaterial(-1, L"", L""));
    EXPECT_THAT(Names(), ElementsAre(L"ETHANOL"));
}

TEST_F(MaterialCommonSetTest, AMissingHostDatabaseIsReportedNotShownAndGivesFalse) {
    host.MaterialsDBFile = dir.WFile("missing.db");
    EXPECT_FALSE(Set().OpenForMaterial(-1, L"", L""));
    // The exported material classes show it; the set only reports it.
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_NE(Set().Failure().text.find(L"missing.db"), std::wstring::npos);
    EXPECT_FALSE(Set().IsOpen());
    // The failed connection stays attached and is replaced by the next open.
    EXPECT_NE(Set().Connection(), nullptr);
    host.MaterialsDBFile = path;
    AddMaterial(1, L"WATER");
    ASSERT_TRUE(Set().OpenForMaterial(-1, L"", L""));
    EXPECT_THAT(Names(), ElementsAre(L"WATER"));
}

INTAKE_ON_BOTH_ENGINES(MaterialCommonSetOnEachEngine);

} // namespace
