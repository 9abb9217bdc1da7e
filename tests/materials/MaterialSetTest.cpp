#include "MaterialsFixture.h"
#include "intake/IntakeExport.h"
#include "materials/MaterialCommonSet.h"
#include "materials/MaterialPropertySet.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr wchar_t kOutOfBounds[] = L"Attempted to access array member out-of-bounds";

template <class Fixture> class CMaterialSetFixture : public Fixture {
protected:
    // Five materials, each with its formula (property 30).
    void AddFive() {
        const wchar_t* names[] = {L"N2", L"O2", L"H2O", L"CO2", L"CH4"};
        for (int32_t id = 1; id <= 5; ++id) {
            this->AddMaterial(id * 10, std::wstring(L"MATERIAL ") + names[id - 1]);
            this->AddTextProperty(id * 10, 30, names[id - 1]);
        }
    }

    // Collects the formula of each entry from the members, so it also checks that every move
    // refreshes them. It leaves the cursor at the end, and a test that needs a current material
    // has to move again.
    std::vector<std::wstring> Walk() {
        std::vector<std::wstring> names;
        for (Service().MoveFirst(); !Service().IsEOF(); Service().MoveNext()) {
            names.push_back(Service().Prop30Text);
        }
        return names;
    }

    // Asks for the instance on each call instead of keeping a pointer, because Destroy ends the
    // service and the tests go on with the one that Instance() gives afterwards.
    CMaterialSet& Service() { return *CMaterialSet::Instance(); }
};

using MaterialSetTest = CMaterialSetFixture<MaterialsFixture>;
using MaterialSetOnEachEngine = CMaterialSetFixture<MaterialsOnEachEngine>;

TEST_F(MaterialSetTest, ANewServiceIsBlank) {
    CMaterialSet& service = Service();
    EXPECT_EQ(service.Entries().Count(), 0);
    EXPECT_EQ(service.Entries().Capacity(), 0);
    EXPECT_EQ(service.Entries().GrowBy(), 10);
    EXPECT_EQ(service.Cursor, 0);
    EXPECT_EQ(service.EditMode, L"");
    EXPECT_EQ(service.MaterialID, 0);
    EXPECT_EQ(service.Cost, NullDouble);
    EXPECT_EQ(service.MaterialName, L"");
    EXPECT_EQ(&service, CMaterialSet::Instance());
}

TEST_P(MaterialSetOnEachEngine, OpenSetOnAnEmptyDatabaseLoadsNothing) {
    EXPECT_FALSE(Service().OpenSet(-1, L""));
    EXPECT_TRUE(Service().IsBOF());
    EXPECT_TRUE(Service().IsEOF());
    EXPECT_EQ(Service().Cursor, 0);
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialSetOnEachEngine, OpenSetLoadsEveryMaterialAndTheCursorWalksThem) {
    AddFive();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    EXPECT_EQ(Service().Entries().Count(), 5);
    EXPECT_EQ(Service().Entries().Capacity(), 10);
    EXPECT_TRUE(Service().IsBOF());
    EXPECT_EQ(Service().MaterialName, L"MATERIAL N2");
    EXPECT_THAT(Walk(), ElementsAre(L"N2", L"O2", L"H2O", L"CO2", L"CH4"));
    EXPECT_FALSE(CMaterialCommonSet::GetShared()->IsOpen());
    EXPECT_FALSE(CMaterialPropertySet::GetShared()->IsOpen());
    AddMaterial(60, L"WRITTEN BY ANOTHER CONNECTION"); // the load left no lock behind

    // One material by its identifier.
    ASSERT_TRUE(Service().OpenSet(30, L""));
    EXPECT_EQ(Service().Entries().Count(), 1);
    EXPECT_EQ(Service().MaterialName, L"MATERIAL H2O");
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_F(MaterialSetTest, MoveNextAtTheEndStaysThereAndBlanksTheMembers) {
    AddFive();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    for (int i = 0; i < 5; ++i) {
        Service().MoveNext();
    }
    ASSERT_TRUE(Service().IsEOF());
    // Values are put into the members at the end to show that a further MoveNext blanks them even
    // though the cursor cannot advance. HostTag belongs to the host and not to the material, so it
    // survives.
    Service().MaterialName = L"left over";
    Service().HostTag = 8;
    Service().MoveNext();
    EXPECT_TRUE(Service().IsEOF());
    EXPECT_EQ(Service().Cursor, 5);
    EXPECT_EQ(Service().MaterialName, L"");
    EXPECT_EQ(Service().Prop30Text, L"");
    EXPECT_EQ(Service().MaterialID, 0);
    EXPECT_EQ(Service().HostTag, 8);
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialSetOnEachEngine, IntakeAndUpdateInTheMiddleReplaceThatEntry) {
    AddFive();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    Service().MoveNext();
    Service().MoveNext(); // the third of five
    Service().Intake();
    EXPECT_EQ(Service().EditMode, L"Intake");
    EXPECT_EQ(Service().MaterialName, L"");
    Service().MaterialID = 60;
    Service().MaterialName = L"MATERIAL NH3";
    Service().Prop30Text = L"NH3";
    Service().Update();

    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_EQ(Service().Entries().Count(), 5);
    EXPECT_THAT(Walk(), ElementsAre(L"N2", L"O2", L"NH3", L"CO2", L"CH4"));
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "KZMaterial")"), 6);
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "KZMaterial" WHERE "MaterialID" = 30)"), 1);
}

TEST_P(MaterialSetOnEachEngine, IntakeAtTheEndAppendsAndTheModeStaysForTheNextUpdate) {
    AddFive();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    while (!Service().IsEOF()) {
        Service().MoveNext();
    }
    Service().Intake();
    Service().MaterialID = 60;
    Service().MaterialName = L"MATERIAL NH3";
    Service().Update();
    EXPECT_EQ(Service().Entries().Count(), 6);
    EXPECT_EQ(Service().Cursor, 5);
    EXPECT_FALSE(Service().IsEOF());

    Service().Edit();
    Service().Description = L"Ammonia";
    Service().Update();
    Service().Description = L"Ammonia, anhydrous"; // still "Edit"
    Service().Update();
    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_EQ(Value(LR"(SELECT "Description" FROM "KZMaterial" WHERE "MaterialID" = 60)"),
              intake::CDbValue{L"Ammonia, anhydrous"});
    EXPECT_EQ(Service().Entries().At(5)->Description, L"Ammonia, anhydrous");
}

TEST_P(MaterialSetOnEachEngine, UpdateWithoutAModeWritesNothingAndIsShown) {
    AddFive();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    Service().MaterialName = L"RENAMED";
    Service().Update();
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "KZMaterial" WHERE "MaterialName" = 'RENAMED')"), 0);
    EXPECT_EQ(Service().Entries().At(0)->MaterialName, L"RENAMED"); // memory keeps it
}

TEST_P(MaterialSetOnEachEngine, FindFirstPositionsOnTheMatchOrStaysWhereItWas) {
    AddFive();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    Service().MoveNext();
    EXPECT_FALSE(Service().FindFirst(LR"([MaterialName] = "MATERIAL XE")"));
    EXPECT_EQ(Service().Cursor, 1);
    EXPECT_EQ(Service().Prop30Text, L"O2");

    EXPECT_TRUE(Service().FindFirst(LR"([MaterialName] Like "*CO2")"));
    EXPECT_EQ(Service().Cursor, 3);
    EXPECT_EQ(Service().MaterialID, 40);

    // A material that is in the database but not loaded: found, the cursor stays.
    ASSERT_TRUE(Service().OpenSet(10, L""));
    EXPECT_TRUE(Service().FindFirst(L"[MaterialID] = 50"));
    EXPECT_EQ(Service().Cursor, 0);
    EXPECT_EQ(Service().MaterialID, 10);
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_P(MaterialSetOnEachEngine, DeleteRemovesThePropertiesOfTheCurrentMaterialOnly) {
    AddFive();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    Service().MoveNext();
    Service().Delete();
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "ActualMaterialProperty" WHERE "MaterialID" = 20)"),
              0);
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "ActualMaterialProperty")"), 4);
    EXPECT_EQ(Count(LR"(SELECT count(*) FROM "KZMaterial")"), 5);
    EXPECT_EQ(Service().Cursor, 1);
    EXPECT_EQ(Service().Prop30Text, L"O2"); // memory is not touched
}

TEST_P(MaterialSetOnEachEngine, ConversionsChangeTheNumbersInMemoryOnly) {
    Exec(LR"(INSERT INTO "KZMaterial" ("MaterialID", "MaterialName", "AvailableTemperature", )"
         LR"("AvailableTemperatureUOM", "AvailablePressure", "AvailablePressureUOM", "Cost", )"
         LR"("CostUOM") )"
         L"VALUES (1, 'WATER', 25, 'C', 1, 'atm', 2, 'USD/lb'), (2, 'UNSET', NULL, 'C', NULL, "
         L"'atm', NULL, 'USD/lb')");
    AddNumberProperty(1, 468, 1.0, L"g/cc");
    ASSERT_TRUE(Service().OpenSet(-1, L""));

    Service().ConvertUserToInternalUnits();
    EXPECT_DOUBLE_EQ(Service().AvailableTemperature, 298.15);
    EXPECT_EQ(Service().AvailableTemperatureUOM, L"C");
    EXPECT_NEAR(Service().AvailablePressure, 101325.0, 0.01);
    Service().ConvertUserToInternalUnits(18.0, 55.0);
    EXPECT_NEAR(Service().Cost, 79.3664136, 1e-6);
    EXPECT_EQ(Service().CostUOM, L"USD/lb");
    EXPECT_NEAR(Service().Prop468Value, 1000.0 / 18.0, 1e-9);
    Service().MoveNext();
    EXPECT_EQ(Service().AvailableTemperature, NullDouble);
    EXPECT_EQ(Service().Cost, NullDouble);
    EXPECT_THAT(messages.Texts(), IsEmpty());
    EXPECT_EQ(Value(LR"(SELECT "AvailableTemperature" FROM "KZMaterial" WHERE "MaterialID" = 1)"),
              intake::CDbValue{25.0});

    // At the end there is no current material to show.
    Service().MoveNext();
    Service().ConvertUserToInternalUnits();
    EXPECT_THAT(messages.Texts(), ElementsAre(kOutOfBounds));
}

TEST_F(MaterialSetTest, IsFieldNullTellsTheMarkers) {
    const double unset = NullDouble, zero = 0.0;
    const std::wstring empty, text = L"C";
    // The type of the pointer decides which marker applies: NullDouble for a number, the empty
    // string for a text. Zero is a value and not a Null.
    EXPECT_TRUE(Service().IsFieldNull(&unset));
    EXPECT_FALSE(Service().IsFieldNull(&zero));
    EXPECT_TRUE(Service().IsFieldNull(&empty));
    EXPECT_FALSE(Service().IsFieldNull(&text));
}

TEST_F(MaterialSetTest, CloseSetDropsTheEntriesAndKeepsTheMembers) {
    AddFive();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    Service().MoveNext();
    Service().Edit();
    Service().CloseSet();
    // Only the entries go: the room for ten stays, and the members and the mode keep their last
    // values. IsEOF is true while the members still show O2, so a host has to test the position
    // and not the members.
    EXPECT_EQ(Service().Entries().Count(), 0);
    EXPECT_EQ(Service().Entries().Capacity(), 10);
    EXPECT_TRUE(Service().IsEOF());
    EXPECT_EQ(Service().Prop30Text, L"O2");
    EXPECT_EQ(Service().EditMode, L"Edit");
}

TEST_F(MaterialSetTest, ACopyTakesTheEntriesAndTheCurrentRecord) {
    // Only the service itself may be destroyed from outside; a copy needs a class that may.
    class CCopy : public CMaterialSet {
    public:
        explicit CCopy(const CMaterialSet& other) : CMaterialSet(other) {}
    };
    AddFive();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    Service().MoveNext();
    CCopy copy(Service());
    EXPECT_EQ(copy.Entries().Count(), 5);
    EXPECT_EQ(copy.Entries().Capacity(), 10);
    EXPECT_EQ(copy.Cursor, 1);
    EXPECT_EQ(copy.Prop30Text, L"O2");
    // The copy has a cursor of its own, so moving it leaves the service on its second entry.
    copy.MoveNext();
    EXPECT_EQ(Service().Cursor, 1);
    // The cast is needed to assign from a CMaterialSet, as the assignment of CCopy takes only
    // another CCopy.
    static_cast<CMaterialSet&>(copy) = Service();
    EXPECT_EQ(copy.Cursor, 1);
    copy.CloseSet();
    // The copy also has its own list: closing it does not empty that of the service.
    EXPECT_EQ(Service().Entries().Count(), 5);
}

TEST_F(MaterialSetTest, DestroyEndsTheServiceAndTheSharedSets) {
    AddFive();
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    CMaterialCommonSet* common = CMaterialCommonSet::GetShared();
    ASSERT_NE(common->Connection(), nullptr);
    Service().Destroy();

    // The service and the shared sets are fetched again here; `common`, taken before Destroy, is
    // not used any more. What comes back is blank and without a connection, and the next OpenSet
    // connects anew.
    EXPECT_EQ(Service().Entries().Count(), 0);
    EXPECT_EQ(Service().MaterialName, L"");
    EXPECT_EQ(CMaterialCommonSet::GetShared()->Connection(), nullptr);
    EXPECT_EQ(CMaterialPropertySet::GetShared()->Connection(), nullptr);
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    EXPECT_EQ(Service().Entries().Count(), 5);
}

TEST_F(MaterialSetTest, TheEndOfAnExportObjectReleasesTheService) {
    AddFive();
    {
        // The object need not have opened anything itself: its destructor at the end of this block
        // releases the service all the same. A host that keeps using the service has to load again
        // once such an object is gone.
        CIntakeExport entry;
        ASSERT_TRUE(Service().OpenSet(-1, L""));
        Service().MoveNext();
    }
    EXPECT_EQ(Service().Entries().Count(), 0);
    EXPECT_EQ(Service().Cursor, 0);
    EXPECT_EQ(CMaterialPropertySet::GetShared()->Connection(), nullptr);

    // The next use reads the databases again, changes included.
    AddMaterial(60, L"MATERIAL NH3");
    ASSERT_TRUE(Service().OpenSet(-1, L""));
    EXPECT_EQ(Service().Entries().Count(), 6);
}

TEST_F(MaterialSetTest, AProtectedDatabaseOpensWithTheConfiguredPassword) {
    // Materials of their own, encrypted with the password the configuration holds.
    ::setenv("INTAKE_DATABASE_PASSWORD", "Secret0042", 1);
    intake::CDatabase protectedDb;
    const std::wstring protectedPath = CreateMaterials("Protected.db", protectedDb);
    protectedDb.Execute(
        LR"(INSERT INTO "KZMaterial" ("MaterialID", "MaterialName") VALUES (1, 'KEPT'))");
    host.MaterialsDBFile = protectedPath;
    const bool opened = Service().OpenSet(-1, L"");
    ::unsetenv("INTAKE_DATABASE_PASSWORD");
    ASSERT_TRUE(opened);
    EXPECT_EQ(Service().MaterialName, L"KEPT");
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

INTAKE_ON_BOTH_ENGINES(MaterialSetOnEachEngine);

} // namespace
