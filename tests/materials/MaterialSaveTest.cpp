#include "MaterialsFixture.h"
#include "platform/db/ServerUri.h"

#include <filesystem>
#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class MaterialSaveTest : public MaterialsOnEachEngine {
protected:
    CMaterialSet& Service() { return *CMaterialSet::Instance(); }

    // WATER at 25 C and 1 atm, costing 2 USD/lb, with its density (property 468).
    void AddWater() {
        Exec(LR"(INSERT INTO "KZMaterial" ("MaterialID", "MaterialName", )"
             LR"("AvailableTemperature", )"
             LR"("AvailableTemperatureUOM", "AvailablePressure", "AvailablePressureUOM", )"
             LR"("Cost", "CostUOM") )"
             L"VALUES (1, 'WATER', 25, 'C', 1, 'atm', 2, 'USD/lb')");
        AddNumberProperty(1, 468, 1.0, L"g/cc");
    }
};

TEST_P(MaterialSaveTest, AConvertedMaterialIsNotSavedUnderTheUnitsItNames) {
    AddWater();
    for (const bool both : {false, true}) {
        SCOPED_TRACE(both);
        messages.Clear();
        ASSERT_TRUE(Service().OpenSet(-1, L""));
        if (both) {
            Service().ConvertUserToInternalUnits(18.0, 55.0);
        } else {
            Service().ConvertUserToInternalUnits();
        }
        Service().Edit();
        Service().MaterialName = L"RENAMED";
        Service().Update();
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_THAT(intake::ToUtf8(messages.Texts()[0]), HasSubstr("converted to internal units"));
        EXPECT_EQ(Row(LR"(SELECT "MaterialName", "AvailableTemperature", )"
                      LR"("AvailableTemperatureUOM", "Cost" FROM "KZMaterial")"),
                  (std::vector<intake::CDbValue>{L"WATER", 25.0, L"C", 2.0}));
        EXPECT_EQ(Value(LR"(SELECT "DoubleValue" FROM "ActualMaterialProperty")"),
                  intake::CDbValue{1.0});
    }

    // A new material after a conversion holds what the host gives it; loaded again, the
    // materials save as ever.
    messages.Clear();
    Service().MoveNext();
    Service().Intake();
    Service().MaterialID = 2;
    Service().MaterialName = L"STEAM";
    Service().AvailableTemperature = 120;
    Service().AvailableTemperatureUOM = L"C";
    Service().Update();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    Service().Edit();
    Service().MaterialName = L"RENAMED";
    Service().Update();
    EXPECT_THAT(messages.Texts(), IsEmpty());
    for (const auto& [id, row] : {std::pair{1, std::vector<intake::CDbValue>{L"RENAMED", 25.0}},
                                  std::pair{2, std::vector<intake::CDbValue>{L"STEAM", 120.0}}}) {
        EXPECT_EQ(Row(LR"(SELECT "MaterialName", "AvailableTemperature" FROM "KZMaterial" )"
                      LR"(WHERE "MaterialID" = )" +
                      std::to_wstring(id)),
                  row);
    }
}

TEST_P(MaterialSaveTest, UnknownUnitsAreReportedOncePerConversionWithTheirList) {
    Exec(L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
         LR"(INSERT INTO "KZMaterial" ("MaterialID", "MaterialName", "AvailableTemperature", )"
         LR"("AvailableTemperatureUOM", "AvailablePressure", "AvailablePressureUOM", "Cost", )"
         LR"("CostUOM") )"
         L"SELECT i, 'M' || i, 25, 'degC', 1, CASE WHEN i = 7 THEN 'furlong' ELSE 'atm' END, "
         L"CASE WHEN i = 9 THEN 1 END, 'USD/lb' FROM n");
    AddNumberProperty(3, 468, 1.0, L"stone/pint");
    ASSERT_TRUE(Service().OpenSet(-1, L""));

    Service().ConvertUserToInternalUnits();
    EXPECT_THAT(messages.Texts(), ElementsAre(L"Could not convert user units to internal units.  "
                                              LR"(Unit String = "degC", "furlong")"));
    EXPECT_EQ(Service().AvailableTemperature, 25.0); // unconverted, as before
    messages.Clear();
    Service().ConvertUserToInternalUnits(18.0, 1.0);
    EXPECT_THAT(messages.Texts(), ElementsAre(L"Could not convert user units to internal units.  "
                                              LR"(Unit String = "stone/pint")"));
}

TEST_P(MaterialSaveTest, ANullProperty22NumberStaysNullOnAnEditSave) {
    const struct {
        intake::CDbValue stored;
        int32_t assigned; // 0: left as loaded
        intake::CDbValue saved;
    } cases[] = {
        {intake::CDbValue{}, 0, intake::CDbValue{}},
        {intake::CDbValue{1e12}, 0, intake::CDbValue{1e12}},
        {intake::CDbValue{}, 4, intake::CDbValue{4.0}},
        {intake::CDbValue{2.9}, 0, intake::CDbValue{2.0}},
    };
    int32_t id = 0;
    for (const auto& c : cases) {
        AddMaterial(++id, L"M");
        AddNumberProperty(id, 22, c.stored, L"stages");
    }
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    for (const auto& c : cases) {
        SCOPED_TRACE(Service().MaterialID);
        Service().Edit();
        Service().Description = L"edited";
        if (c.assigned != 0) {
            Service().Prop22Integer = c.assigned;
        }
        Service().Update();
        EXPECT_EQ(
            Value(LR"(SELECT "DoubleValue" FROM "ActualMaterialProperty" WHERE "MaterialID" = )" +
                  std::to_wstring(Service().MaterialID)),
            c.saved);
        Service().MoveNext();
    }
    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "KZMaterial" WHERE "Description" = 'edited')"), 4);
}

TEST_P(MaterialSaveTest, ASaveThatCannotOpenTheDatabaseShowsOneMessage) {
    AddWater();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    Service().CloseSet();
    CMaterialSet::Instance()->Destroy();
    // A file that is not there, or a database the server does not have.
    host.MaterialsDBFile =
        OnServer() ? intake::FromUtf8(intake::WithDatabase(intake::ToUtf8(path), "intake_missing"))
                   : dir.WFile("Missing.db");

    CMaterialSetSubClass entry;
    entry.MaterialID = 1;
    entry.MaterialName = L"WATER";
    EXPECT_FALSE(entry.Save(L"Edit"));
    EXPECT_EQ(messages.Texts().size(), 1u);
    messages.Clear();
    Service().Intake();
    Service().MaterialID = 5;
    Service().MaterialName = L"NEW";
    Service().Update();
    EXPECT_EQ(messages.Texts().size(), 1u);
    if (!OnServer()) {
        EXPECT_FALSE(std::filesystem::exists(intake::ToUtf8(host.MaterialsDBFile)));
    }
}

TEST_P(MaterialSaveTest, AFailedSaveWritesNothingAtAll) {
    AddWater();
    CMaterialSetSubClass entry;
    entry.Load(1, L"");

    // Edit of a material that is not in the file: its properties are not added either.
    entry.MaterialID = 8;
    entry.Prop30Text = L"H2O";
    EXPECT_FALSE(entry.Save(L"Edit"));
    EXPECT_THAT(messages.Texts(), ElementsAre(L"No current record."));
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "ActualMaterialProperty" WHERE "MaterialID" = 8)"), 0);

    // The common row is written first; a property that cannot be stored takes it back.
    messages.Clear();
    Exec(
        OnServer()
            ? LR"(CREATE FUNCTION "NoDensity"() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN )"
              LR"(IF NEW."MaterialPropertyID" = 468 THEN RAISE EXCEPTION ''no density here''; )"
              LR"(END IF; RETURN NEW; END'; CREATE TRIGGER "NoDensity" BEFORE INSERT ON )"
              LR"("ActualMaterialProperty" FOR EACH ROW EXECUTE FUNCTION "NoDensity"())"
            : LR"(CREATE TRIGGER "NoDensity" BEFORE INSERT ON "ActualMaterialProperty" WHEN )"
              LR"(NEW."MaterialPropertyID" = 468 BEGIN SELECT RAISE(ABORT, 'no density here'); END)");
    entry.MaterialID = 9;
    entry.MaterialName = L"HEAVY WATER";
    EXPECT_FALSE(entry.Save(L"Intake"));
    EXPECT_THAT(messages.Texts(), ElementsAre(L"no density here"));
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "KZMaterial")"), 1);
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "ActualMaterialProperty")"), 1);

    messages.Clear();
    entry.Prop468UOM.clear();
    EXPECT_TRUE(entry.Save(L"Intake"));
    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "ActualMaterialProperty" WHERE "MaterialID" = 9)"), 1);
}

INTAKE_ON_BOTH_ENGINES(MaterialSaveTest);

} // namespace
