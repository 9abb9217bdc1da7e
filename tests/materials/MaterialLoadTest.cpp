#include "MaterialsFixture.h"
#include "materials/MaterialCommonSet.h"
#include "materials/MaterialPropertySet.h"

#include <atomic>
#include <chrono>
#include <gmock/gmock.h>
#include <thread>

using ::testing::IsEmpty;

namespace {

class MaterialLoadTest : public MaterialsOnEachEngine {
protected:
    CMaterialSet& Service() { return *CMaterialSet::Instance(); }

    // `count` materials with twenty property rows each: the sixteen an entry holds and four
    // others.
    void Generate(int count) {
        const std::wstring n = std::to_wstring(count);
        Exec(L"BEGIN;"
             L"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
             n +
             LR"() INSERT INTO "KZMaterial" ("MaterialID", "MaterialName", "MaterialTypeID", )"
             LR"("Alias", )"
             LR"("Description", "Cost", "CostUOM") SELECT i, 'MATERIAL ' || i, 1 + i % 5, 'M' )"
             L"|| i, "
             L"'Material number ' || i, i * 0.01, 'USD/kg' FROM n;"
             LR"(INSERT INTO "ActualMaterialProperty" ("MaterialID", "MaterialPropertyID", )"
             LR"("DoubleValue", )"
             LR"("ValueUOM", "TextValue") SELECT "MaterialID", p.id, p.id + "MaterialID", )"
             L"'u', 't' || p.id "
             LR"(FROM "KZMaterial", (SELECT 30 AS id UNION SELECT 467 UNION SELECT 466 UNION )"
             L"SELECT 4 "
             L"UNION SELECT 5 UNION SELECT 6 UNION SELECT 7 UNION SELECT 8 UNION SELECT 3 UNION "
             L"SELECT 22 UNION SELECT 468 UNION SELECT 13 UNION SELECT 9 UNION SELECT 10 UNION "
             L"SELECT 11 UNION SELECT 12 UNION SELECT 100 UNION SELECT 101 UNION SELECT 102 "
             L"UNION SELECT 103) AS p;"
             L"COMMIT;");
    }

    // The entry as the shared record sets read it: the material's row of the common set and
    // one keyed seek of the property set per property.
    static CMaterialSetSubClass ThroughTheRecordSets(int32_t id) {
        CMaterialSetSubClass e;
        CMaterialCommonSet* common = CMaterialCommonSet::GetShared();
        CMaterialPropertySet* properties = CMaterialPropertySet::GetShared();
        // A failed open is reported but does not stop the helper; a material that is not there
        // then shows as IsEOF.
        EXPECT_TRUE(common->OpenForMaterial(id, L"", L""));
        if (!common->IsEOF()) {
            e.Alias = common->GetAlias();
            e.AvailablePressure = common->GetAvailablePressure();
            e.AvailableTemperature = common->GetAvailableTemperature();
            e.Class = common->GetClass();
            e.Cost = common->GetCost();
            e.CostUOM = common->GetCostUOM();
            e.DataSource = common->GetDataSource();
            e.Description = common->GetDescription();
            e.MaterialID = common->GetMaterialID();
            e.MaterialName = common->GetMaterialName();
            const wchar_t* types[] = {L"PureComp", L"Mixture", L"Cell", L"Utility",
                                      L"Pseudocomponent"};
            const int32_t type = common->GetMaterialTypeID();
            // The stored type counts from 1 and the array from 0, so type 1 reads "PureComp" and
            // type 5 "Pseudocomponent". The range check comes first, because a type outside it,
            // such as the 7 of material 12 below, would index past the array; it reads as an empty
            // string instead.
            e.MaterialType = type >= 1 && type <= 5 ? types[type - 1] : L"";
            e.AvailablePressureUOM = common->GetAvailablePressureUOM();
            e.SafetyNote = common->GetSafetyNote();
            e.AvailableTemperatureUOM = common->GetAvailableTemperatureUOM();
            e.WhoEntered = common->GetWhoEntered();
            e.CASCode = common->GetCASCode();
            e.Comments = common->GetComments();
            e.CompanyCode = common->GetCompanyCode();
            e.MSDSCode = common->GetMSDSCode();
            e.PurchasingCode = common->GetPurchasingCode();
            e.SAPCode = common->GetSAPCode();
        }
        // Pairs each text property with the member that takes it. The pointers go into the local
        // `e`, so the table must not outlive this function.
        const std::pair<int32_t, std::wstring*> texts[] = {
            {30, &e.Prop30Text}, {4, &e.Prop4Text},   {5, &e.Prop5Text},   {6, &e.Prop6Text},
            {7, &e.Prop7Text},   {8, &e.Prop8Text},   {3, &e.Prop3Text},   {13, &e.Prop13Text},
            {9, &e.Prop9Text},   {10, &e.Prop10Text}, {11, &e.Prop11Text}, {12, &e.Prop12Text}};
        for (const auto& [property, member] : texts) {
            // False means that the material has no such row; the member then keeps the value it
            // got at construction, which is what the load has to give too.
            if (properties->OpenForProperty(e.MaterialID, property, L"", L"")) {
                *member = properties->GetTextValue();
            }
        }
        // From here on the properties are numbers. They are read one by one because they differ in
        // what is kept: 467 and 468 give value and unit, 466 the value alone, 22 the unit and a
        // whole number.
        if (properties->OpenForProperty(e.MaterialID, 467, L"", L"")) {
            e.Prop467Value = properties->GetDoubleValue();
            e.Prop467UOM = properties->GetValueUOM();
        }
        if (properties->OpenForProperty(e.MaterialID, 466, L"", L"")) {
            e.Prop466Value = properties->GetDoubleValue();
        }
        if (properties->OpenForProperty(e.MaterialID, 22, L"", L"")) {
            e.Prop22UOM = properties->GetValueUOM();
            const double number = properties->GetDoubleValue();
            // The Null marker has to be tested before the cast, since casting a double outside the
            // int32_t range is undefined. A Null becomes 0, and other numbers lose their fraction:
            // 2.9 gives 2.
            e.Prop22Integer = number == NullDouble ? 0 : static_cast<int32_t>(number);
        }
        if (properties->OpenForProperty(e.MaterialID, 468, L"", L"")) {
            e.Prop468Value = properties->GetDoubleValue();
            e.Prop468UOM = properties->GetValueUOM();
        }
        // The sets are shared by the whole process, so they are closed here for the next caller to
        // open them afresh and to leave no read pending on the database.
        common->CloseIfOpen();
        properties->CloseIfOpen();
        return e;
    }
};

TEST_P(MaterialLoadTest, TheLoadGivesWhatTheRecordSetsReadForEachMaterial) {
    Exec(LR"(INSERT INTO "KZMaterial" ("MaterialID", "MaterialName", "MaterialTypeID", )"
         LR"("Alias", )"
         LR"("AvailablePressure", "AvailablePressureUOM", "AvailableTemperature", )"
         LR"("AvailableTemperatureUOM", "CASCode", "Class", "Comments", "CompanyCode", )"
         LR"("Cost", "CostUOM", )"
         LR"("DataSource", "Description", "MSDSCode", "PurchasingCode", "SafetyNote", )"
         LR"("SAPCode", "WhoEntered") )"
         L"VALUES (7, 'WATER', 1, 'H2O', 1, 'atm', 25, 'C', '7732-18-5', 'Solvent', 'c', 'CC', "
         L"0.5, 'USD/kg', 'Lab', 'd', 'MS', 'PC', 'wet', 'SAP', 'me'), "
         L"(3, 'ÉTHANOL', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
         L"NULL, NULL, NULL, NULL, NULL, NULL, NULL), (12, NULL, 7, '', 4, '', NULL, NULL, NULL, "
         L"NULL, NULL, NULL, 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    AddTextProperty(7, 30, L"H2O");
    AddNumberProperty(7, 467, 373.15, L"K");
    AddNumberProperty(7, 466, int64_t{18});
    AddNumberProperty(7, 22, 2.9, L"phases");
    AddNumberProperty(7, 468, 1000.0, L"kg/Cubic m");
    for (int32_t property : {4, 5, 6, 7, 8, 3, 13, 9, 10, 11, 12, 99}) {
        AddTextProperty(3, property, L"text " + std::to_wstring(property));
    }
    AddNumberProperty(3, 22, intake::CDbValue{}, L"stages"); // a Null number
    AddNumberProperty(12, 467, 1.0);                         // a number without its unit
    AddTextProperty(40, 30, L"of no material");

    ASSERT_TRUE(Service().OpenSet(-1, L""));
    ASSERT_EQ(Service().Entries().Count(), 3);
    const int32_t order[] = {3, 7, 12};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(order[i]);
        const CMaterialSetSubClass& loaded = *Service().Entries().At(i);
        EXPECT_EQ(static_cast<const CMaterialFields&>(loaded),
                  static_cast<const CMaterialFields&>(ThroughTheRecordSets(order[i])));
        CMaterialSetSubClass one;
        one.Load(order[i], L"");
        EXPECT_EQ(static_cast<const CMaterialFields&>(one),
                  static_cast<const CMaterialFields&>(loaded));
    }
    EXPECT_EQ(Service().Entries().At(0)->Prop4Text, L"text 4");
    EXPECT_EQ(Service().Entries().At(1)->Prop22Integer, 2);
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialLoadTest, AFilterAndSortLeftOnTheSharedSetDecideWhatIsLoaded) {
    AddMaterial(1, L"WATER", 1);
    AddMaterial(2, L"BRINE", 2);
    AddMaterial(3, L"ACETONE", 1);
    AddTextProperty(3, 30, L"C3H6O");
    CMaterialCommonSet* common = CMaterialCommonSet::GetShared();
    common->m_strFilter = L"[MaterialTypeID] = 1";
    common->m_strSort = L"MaterialName";
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    ASSERT_EQ(Service().Entries().Count(), 2);
    EXPECT_EQ(Service().Entries().At(0)->MaterialName, L"ACETONE");
    EXPECT_EQ(Service().Entries().At(0)->Prop30Text, L"C3H6O");
    EXPECT_EQ(Service().Entries().At(1)->MaterialName, L"WATER");
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialLoadTest, AStoredQueryOfItsOwnOrderLoadsInThatOrder) {
    Generate(3000);
    // The query's text as each engine stores it.
    Exec(OnServer()
             ? LR"(UPDATE "StoredQuery" SET "Sql" = replace("Sql", 'ORDER BY "MaterialID"', )"
               LR"('ORDER BY "MaterialTypeID" NULLS FIRST, "MaterialID" DESC') )"
               LR"(WHERE "Name" = 'QryMaterialCommonSet')"
             : LR"(UPDATE "StoredQuery" SET "Sql" = replace("Sql", 'ORDER BY MaterialID', )"
               LR"('ORDER BY MaterialTypeID, MaterialID DESC') )"
               LR"(WHERE "Name" = 'QryMaterialCommonSet')");
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    ASSERT_EQ(Service().Entries().Count(), 3000);
    EXPECT_EQ(Service().Entries().At(0)->MaterialID, 3000); // type 1, the highest first
    EXPECT_EQ(Service().Entries().At(2999)->MaterialID, 4);
    for (const int32_t at : {0, 1, 599, 600, 1500, 2999}) {
        const CMaterialSetSubClass& loaded = *Service().Entries().At(at);
        SCOPED_TRACE(loaded.MaterialID);
        EXPECT_EQ(static_cast<const CMaterialFields&>(loaded),
                  static_cast<const CMaterialFields&>(ThroughTheRecordSets(loaded.MaterialID)));
        EXPECT_EQ(loaded.Prop12Text, L"t12");
    }
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialLoadTest, ASaveByAnotherProgramWhileTheLoadRunsSucceeds) {
    Generate(20000);
    std::atomic<bool> loading = false;
    std::atomic<bool> loaded = false;
    std::atomic<int> savedDuringTheLoad = 0;
    std::vector<std::wstring> failures;
    std::thread otherProgram([&] {
        intake::CDatabase other;
        other.OpenFile(path, intake::DatabasePassword());
        // A program that waits a tenth of a second for a lock: longer than any one read of
        // the load, much shorter than the load.
        other.Execute(OnServer() ? L"SET lock_timeout = 60" : L"PRAGMA busy_timeout = 60");
        while (!loading) {
            std::this_thread::yield();
        }
        for (int i = 0; !loaded; ++i) {
            try {
                other.Execute(
                    LR"(BEGIN; UPDATE "KZMaterial" SET "Description" = 'saved )" +
                    std::to_wstring(i) +
                    LR"(' WHERE "MaterialID" = 1; UPDATE "ActualMaterialProperty" SET )"
                    LR"("TextValue" = 'saved' WHERE "MaterialID" = 1 AND "MaterialPropertyID" )"
                    L"= 30; COMMIT;");
                if (!loaded) {
                    ++savedDuringTheLoad;
                }
            } catch (const intake::CDbError& error) {
                failures.push_back(error.Text());
                other.Execute(L"ROLLBACK");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    loading = true;
    const bool opened = Service().OpenSet(-1, L"");
    loaded = true;
    otherProgram.join();

    ASSERT_TRUE(opened);
    EXPECT_EQ(Service().Entries().Count(), 20000);
    EXPECT_THAT(failures, IsEmpty());
    EXPECT_GT(savedDuringTheLoad.load(), 0);
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

INTAKE_ON_BOTH_ENGINES(MaterialLoadTest);

} // namespace
