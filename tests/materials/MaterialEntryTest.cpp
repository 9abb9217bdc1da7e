#include "MaterialsFixture.h"
#include "intake/MaterialSetSubClass.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using MaterialEntryTest = MaterialsOnEachEngine;

TEST_P(MaterialEntryTest, LoadReadsTheRowAndTheSixteenProperties) {
    Exec(LR"(INSERT INTO "KZMaterial" ("MaterialID", "MaterialName", "MaterialTypeID", )"
         LR"("Alias", "Cost", "CostUOM", )"
         LR"("AvailableTemperature", "AvailableTemperatureUOM", "DataSource", "SAPCode", )"
         LR"("RuntimeParamLookup"))"
         L" VALUES (5, 'WATER', 1, 'H2O', 0.002, 'USD/kg', 25, 'C', 'Thermova Pure Components', "
         L"'SAP-5', 'ignored')");
    const int32_t texts[] = {30, 4, 5, 6, 7, 8, 3, 13, 9, 10, 11, 12};
    for (const int32_t id : texts) {
        AddTextProperty(5, id, L"text " + std::to_wstring(id));
    }
    AddNumberProperty(5, 467, 373.15, L"K");
    AddNumberProperty(5, 466, 18.0153);
    AddNumberProperty(5, 22, 3.0, L"phases");
    AddNumberProperty(5, 468, 997.05, L"kg/Cubic m");
    AddTextProperty(5, 999, L"not one of the sixteen");

    CMaterialSetSubClass entry;
    entry.HostTag = 42;
    EXPECT_TRUE(entry.Load(5, L""));
    EXPECT_EQ(entry.MaterialID, 5);
    EXPECT_EQ(entry.MaterialName, L"WATER");
    EXPECT_EQ(entry.MaterialType, L"PureComp");
    EXPECT_EQ(entry.Alias, L"H2O");
    EXPECT_DOUBLE_EQ(entry.Cost, 0.002);
    EXPECT_EQ(entry.CostUOM, L"USD/kg");
    EXPECT_DOUBLE_EQ(entry.AvailableTemperature, 25.0);
    EXPECT_EQ(entry.AvailablePressure, NullDouble);
    EXPECT_EQ(entry.AvailablePressureUOM, L"");
    EXPECT_EQ(entry.SAPCode, L"SAP-5");
    EXPECT_EQ(entry.HostTag, 0); // a load starts from a blank entry
    EXPECT_EQ(entry.Prop30Text, L"text 30");
    EXPECT_EQ(entry.Prop3Text, L"text 3");
    EXPECT_EQ(entry.Prop12Text, L"text 12");
    EXPECT_DOUBLE_EQ(entry.Prop467Value, 373.15);
    EXPECT_EQ(entry.Prop467UOM, L"K");
    EXPECT_DOUBLE_EQ(entry.Prop466Value, 18.0153);
    EXPECT_EQ(entry.Prop22UOM, L"phases");
    EXPECT_EQ(entry.Prop22Integer, 3);
    EXPECT_DOUBLE_EQ(entry.Prop468Value, 997.05);
    EXPECT_EQ(entry.Prop468UOM, L"kg/Cubic m");
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialEntryTest, AMaterialWithoutAPropertyLeavesItsMembersBlank) {
    AddMaterial(1, L"A");
    AddTextProperty(1, 30, L"formula of A");
    AddNumberProperty(1, 466, 10.0);
    AddMaterial(2, L"B");

    CMaterialSetSubClass entry;
    entry.Load(1, L"");
    EXPECT_EQ(entry.Prop30Text, L"formula of A");
    entry.Load(2, L"");
    EXPECT_EQ(entry.MaterialName, L"B");
    EXPECT_EQ(entry.Prop30Text, L"");
    EXPECT_EQ(entry.Prop466Value, NullDouble);
}

TEST_P(MaterialEntryTest, LoadShowsTheTypeByName) {
    const struct {
        int32_t typeID;
        std::wstring name;
    } cases[] = {{1, L"PureComp"},        {2, L"Mixture"}, {3, L"Cell"},   {4, L"Utility"},
                 {5, L"Pseudocomponent"}, {7, L""},        {NullLong, L""}};
    int32_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeID);
        AddMaterial(++id, L"M", c.typeID);
        CMaterialSetSubClass entry;
        entry.Load(id, L"");
        EXPECT_EQ(entry.MaterialType, c.name);
    }
}

TEST_P(MaterialEntryTest, Property22ReadsAsItsNumberTruncatedTowardZero) {
    const struct {
        intake::CDbValue stored;
        int32_t integer;
    } cases[] = {{2.9, 2}, {-2.9, -2}, {int64_t{4}, 4}, {intake::CDbValue{}, 0}, {1e12, 0}};
    int32_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(id);
        AddMaterial(++id, L"M");
        AddNumberProperty(id, 22, c.stored, L"stages");
        CMaterialSetSubClass entry;
        entry.Load(id, L"");
        EXPECT_EQ(entry.Prop22Integer, c.integer);
    }

    CMaterialSetSubClass entry;
    entry.Load(1, L"");
    entry.Save(L"Edit");
    EXPECT_EQ(
        Value(LR"(SELECT "DoubleValue" FROM "ActualMaterialProperty" WHERE "MaterialID" = 1 AND )"
              LR"("MaterialPropertyID" = 22)"),
        intake::CDbValue{2.0});
}

TEST_P(MaterialEntryTest, EditSavesTheMembersAndLeavesAnUnknownTypeAlone) {
    AddMaterial(1, L"BROTH", 7);
    AddNumberProperty(1, 467, 300.0, L"K");
    AddTextProperty(1, 4, L"kept");

    CMaterialSetSubClass entry;
    entry.Load(1, L"");
    ASSERT_EQ(entry.MaterialType, L"");
    entry.MaterialName = L"BROTH 2";
    entry.Alias = L"B2";
    entry.Prop467Value = 310.0;
    entry.Prop467UOM = L""; // without a unit, 467 is not written
    entry.Prop4Text = L"";  // a blank property keeps its row
    entry.Prop30Text = L"C6H12O6";
    entry.Save(L"Edit");

    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_EQ(Value(LR"(SELECT "MaterialName" || '/' || "Alias" || '/' || "MaterialTypeID" FROM )"
                    LR"("KZMaterial" WHERE "MaterialID" = 1)"),
              intake::CDbValue{L"BROTH 2/B2/7"});
    EXPECT_EQ(Value(LR"(SELECT "DoubleValue" FROM "ActualMaterialProperty" WHERE )"
                    LR"("MaterialPropertyID" = )"
                    L"467"),
              intake::CDbValue{300.0});
    EXPECT_EQ(Value(LR"(SELECT "TextValue" FROM "ActualMaterialProperty" WHERE )"
                    LR"("MaterialPropertyID" = 4)"),
              intake::CDbValue{L"kept"});
    EXPECT_EQ(Value(LR"(SELECT "TextValue" FROM "ActualMaterialProperty" WHERE )"
                    LR"("MaterialPropertyID" = 30)"),
              intake::CDbValue{L"C6H12O6"});
}

TEST_P(MaterialEntryTest, IntakeAppendsTheMaterialAndEditsAPropertyRowThatExists) {
    AddTextProperty(9, 30, L"left from before");
    CMaterialSetSubClass entry;
    entry.MaterialID = 9;
    entry.MaterialName = L"GLUCOSE";
    entry.MaterialType = L"Mixture";
    entry.Prop30Text = L"C6H12O6";
    entry.Prop466Value = 180.156;
    entry.Prop468Value = 1540.0;
    entry.Prop468UOM = L"kg/Cubic m";
    entry.Save(L"Intake");

    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_EQ(Value(LR"(SELECT "MaterialName" || '/' || "MaterialTypeID" FROM "KZMaterial" WHERE )"
                    LR"("MaterialID" = 9)"),
              intake::CDbValue{L"GLUCOSE/2"});
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "ActualMaterialProperty" WHERE "MaterialID" = 9)"), 3);
    EXPECT_EQ(Value(LR"(SELECT "TextValue" FROM "ActualMaterialProperty" WHERE )"
                    LR"("MaterialPropertyID" = 30)"),
              intake::CDbValue{L"C6H12O6"});
    EXPECT_EQ(Value(LR"(SELECT "ValueUOM" FROM "ActualMaterialProperty" WHERE )"
                    LR"("MaterialPropertyID" = 468)"),
              intake::CDbValue{L"kg/Cubic m"});
}

TEST_P(MaterialEntryTest, AFailedSaveRollsEverythingBackAndIsShown) {
    // The row is numbered by the table, but its properties cannot be stored without a key.
    CMaterialSetSubClass entry;
    entry.MaterialID = NullLong;
    entry.MaterialName = L"NO KEY";
    entry.Prop30Text = L"X";
    entry.Save(L"Intake");
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_THAT(intake::ToUtf8(messages.Texts()[0]),
                HasSubstr(OnServer() ? "not-null" : "NOT NULL"));
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "KZMaterial")"), 0);
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "ActualMaterialProperty")"), 0);

    // No mode: the update is refused and nothing is written; the service goes on working.
    messages.Clear();
    entry.MaterialID = 3;
    entry.Save(L"");
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "KZMaterial")"), 0);
    messages.Clear();
    entry.Save(L"Intake");
    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "KZMaterial" WHERE "MaterialID" = 3)"), 1);
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "ActualMaterialProperty" WHERE "MaterialID" = 3)"), 1);
}

TEST_P(MaterialEntryTest, DeletePropertiesRemovesOnlyTheSixteen) {
    AddMaterial(1, L"WATER");
    AddTextProperty(1, 30, L"H2O");
    AddNumberProperty(1, 22, 1.0, L"x");
    AddTextProperty(1, 999, L"other");
    AddTextProperty(2, 30, L"of another material");

    CMaterialSetSubClass entry;
    entry.DeleteProperties(1);
    EXPECT_EQ(entry.MaterialID, 1);
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "ActualMaterialProperty" WHERE "MaterialID" = 1)"), 1);
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "ActualMaterialProperty" WHERE "MaterialID" = 2)"), 1);
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "KZMaterial")"), 1);

    entry.DeleteProperties(5); // none to delete: an empty transaction, committed
    EXPECT_THAT(messages.Texts(), IsEmpty());
    Exec(LR"(INSERT INTO "ActualMaterialProperty" ("MaterialID", "MaterialPropertyID") VALUES )"
         L"(5, 3)");
}

TEST_P(MaterialEntryTest, FindByCriteriaLoadsTheFirstMatch) {
    AddMaterial(1, L"WATER");
    AddMaterial(2, L"ETHANOL");
    AddTextProperty(2, 30, L"C2H6O");

    CMaterialSetSubClass entry;
    const CMaterialSetSubClass found = entry.FindByCriteria(LR"([MaterialName] = "ethanol")");
    EXPECT_EQ(found.MaterialID, 2);
    EXPECT_EQ(found.Prop30Text, L"C2H6O");

    CMaterialSetSubClass blank;
    EXPECT_EQ(blank.FindByCriteria(LR"([MaterialName] = "NONE")").MaterialID, 0);
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

INTAKE_ON_BOTH_ENGINES(MaterialEntryTest);

} // namespace
