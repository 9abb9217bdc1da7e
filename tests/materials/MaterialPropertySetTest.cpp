#include "materials/MaterialPropertySet.h"

#include "MaterialsFixture.h"

#include <filesystem>
#include <gmock/gmock.h>

using ::testing::IsEmpty;

namespace {

template <class Fixture> class CMaterialPropertySetFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        if (::testing::Test::IsSkipped()) {
            return;
        }
        this->AddMaterial(1, L"WATER");
        this->AddTextProperty(1, 30, L"H2O");
        this->AddNumberProperty(1, 466, 18.0153);
        this->AddNumberProperty(1, 467, intake::CDbValue{}, L"K");
    }
    CMaterialPropertySet& Set() { return *CMaterialPropertySet::GetShared(); }
};

using MaterialPropertySetTest = CMaterialPropertySetFixture<MaterialsFixture>;
using MaterialPropertySetOnEachEngine = CMaterialPropertySetFixture<MaterialsOnEachEngine>;

TEST_P(MaterialPropertySetOnEachEngine, OpensWithoutPositioningWhenAnIdentifierIsMissing) {
    EXPECT_TRUE(Set().OpenForProperty(1, -1, L"", L""));
    EXPECT_TRUE(Set().IsOpen());
    EXPECT_TRUE(Set().OpenForProperty(-1, 30, L"", L""));
    EXPECT_TRUE(Set().OpenForProperty(-1, -1, L"", L""));
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_F(MaterialPropertySetTest, SeeksOnTheKeysAndASecondOpenOnlySeeks) {
    ASSERT_TRUE(Set().OpenForProperty(1, 30, L"", L""));
    EXPECT_EQ(Set().GetTextValue(), L"H2O");

    // With the file moved away, opening it by its path again could not find these rows. The next
    // call passes that path and still reads 18.0153, so it has to be using the connection already
    // open.
    std::filesystem::rename(intake::ToUtf8(path), intake::ToUtf8(path) + ".moved");
    ASSERT_TRUE(Set().OpenForProperty(1, 466, path, L""));
    EXPECT_DOUBLE_EQ(Set().GetDoubleValue(), 18.0153);
    EXPECT_EQ(Set().GetMaterialPropertyID(), 466);

    // Nothing found: false without a message, the set stays open for an append.
    EXPECT_FALSE(Set().OpenForProperty(1, 999, L"", L""));
    EXPECT_TRUE(Set().IsOpen());
    EXPECT_FALSE(Set().OpenForProperty(2, 30, L"", L""));
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialPropertySetOnEachEngine, NullValuesReadAsTheMarkersAndTheMarkersStoreNull) {
    ASSERT_TRUE(Set().OpenForProperty(1, 467, L"", L""));
    EXPECT_EQ(Set().GetDoubleValue(), NullDouble);
    EXPECT_EQ(Set().GetTextValue(), L"");
    EXPECT_EQ(Set().GetIntegerValue(), NullLong);
    EXPECT_EQ(Set().GetValueUOM(), L"K");

    ASSERT_TRUE(Set().OpenForProperty(1, 30, L"", L""));
    Set().Edit();
    Set().SetTextValue(L"");
    Set().SetDoubleValue(NullDouble);
    Set().SetIntegerValue(7);
    Set().Update();
    EXPECT_EQ(
        Count(L"SELECT count(*) FROM \"ActualMaterialProperty\" WHERE \"MaterialPropertyID\" = 30 "
              L"AND \"TextValue\" IS NULL AND \"DoubleValue\" IS NULL AND \"IntegerValue\" = 7"),
        1);

    ASSERT_TRUE(Set().OpenForProperty(1, 466, L"", L""));
    Set().Edit();
    Set().SetIntegerValue(NullLong);
    Set().SetDoubleValue(0.0);
    Set().Update();
    EXPECT_EQ(
        Count(L"SELECT count(*) FROM \"ActualMaterialProperty\" WHERE \"MaterialPropertyID\" = 466 "
              L"AND \"IntegerValue\" IS NULL AND \"DoubleValue\" = 0"),
        1);
}

TEST_P(MaterialPropertySetOnEachEngine, TheDataSourceSelectsTheTableIgnoringCase) {
    Exec(
        L"INSERT INTO \"PureCompsAMP\" (\"MaterialID\", \"MaterialPropertyID\", \"TextValue\") "
        L"VALUES "
        L"(1, 30, 'pure');"
        L"INSERT INTO \"InorganicsAMP\" (\"MaterialID\", \"MaterialPropertyID\", \"TextValue\") "
        L"VALUES "
        L"(1, 30, 'inorganic');"
        L"INSERT INTO \"SolidsAMP\" (\"MaterialID\", \"MaterialPropertyID\", \"TextValue\") VALUES "
        L"(1, 30, 'solid');");
    const struct {
        std::wstring dataSource;
        std::wstring text;
    } cases[] = {
        {L"", L"H2O"},
        {L"thermova pure components", L"pure"},
        {L"Thermova Inorganics", L"inorganic"},
        {L"THERMOVA SOLIDS", L"solid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(intake::ToUtf8(c.dataSource));
        CMaterialPropertySet::ReleaseShared();
        ASSERT_TRUE(Set().OpenForProperty(1, 30, L"", c.dataSource));
        EXPECT_EQ(Set().GetTextValue(), c.text);
    }
    EXPECT_THAT(messages.Texts(), IsEmpty());

    CMaterialPropertySet::ReleaseShared();
    EXPECT_FALSE(Set().OpenForProperty(1, 30, L"", L"Some Other Bank"));
    EXPECT_TRUE(Set().Failure());
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialPropertySetOnEachEngine, DeleteAllForMaterialAlwaysDeletesFromTheActualTable) {
    AddMaterial(2, L"SALT");
    AddTextProperty(2, 30, L"NaCl");
    Exec(
        L"INSERT INTO \"SolidsAMP\" (\"MaterialID\", \"MaterialPropertyID\", \"TextValue\") VALUES "
        L"(1, 30, 'solid')");
    ASSERT_TRUE(Set().OpenForProperty(1, -1, L"", L"Thermova Solids"));
    EXPECT_TRUE(Set().DeleteAllForMaterial(1));
    EXPECT_EQ(Count(L"SELECT count(*) FROM \"ActualMaterialProperty\" WHERE \"MaterialID\" = 1"),
              0);
    EXPECT_EQ(Count(L"SELECT count(*) FROM \"ActualMaterialProperty\" WHERE \"MaterialID\" = 2"),
              1);
    EXPECT_EQ(Count(L"SELECT count(*) FROM \"SolidsAMP\""), 1);

    // A material without properties: success, nothing deleted.
    EXPECT_TRUE(Set().DeleteAllForMaterial(3));
    EXPECT_EQ(Count(L"SELECT count(*) FROM \"ActualMaterialProperty\""), 1);
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialPropertySetOnEachEngine, DeleteAllForMaterialNeedsAnOpenConnection) {
    EXPECT_FALSE(Set().DeleteAllForMaterial(1));
    EXPECT_EQ(Set().Failure().text, L"The database is not open.");
    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_EQ(Count(L"SELECT count(*) FROM \"ActualMaterialProperty\""), 3);
}

INTAKE_ON_BOTH_ENGINES(MaterialPropertySetOnEachEngine);

} // namespace
