/*
 * Saves materials into a sample project's Materials.db and lists them again, to check what the
 * host's catalogue shows. Each view carries the values as stored and the same values in internal
 * units. RecordingMessages collects what would be shown to the user, and the tests that read it
 * expect nothing. The last test checks the search filter alone, without a project.
 */
#include "MaterialCatalog.h"

#include "HostFixture.h"
#include "intake/MaterialSet.h"
#include "intake/Statement.h"
#include "support/RecordingMessages.h"

using namespace intake::host;

namespace {

class MaterialCatalogTest : public HostFixture {
protected:
    // Runs before the base class closes the session and puts the previous host back, so the shared
    // material set is emptied while this test's host is still installed.
    ~MaterialCatalogTest() override { CMaterialSet::Instance()->Destroy(); }

    // The answer points into views and is valid only as long as that vector is neither changed nor
    // assigned again; nullptr means no material has the name.
    const CMaterialView* Find(const std::vector<CMaterialView>& views, const std::wstring& name) {
        for (const CMaterialView& view : views) {
            if (view.Stored.MaterialName == name) {
                return &view;
            }
        }
        return nullptr;
    }
    // Reads the type from the database file itself, past the catalogue, and answers -1 when the
    // material has no row.
    int64_t TypeOf(int32_t materialID) {
        intake::CDatabase db;
        db.OpenFile(folder + L"/Materials.db", L"");
        intake::CStatement type(db.Handle(),
                                "SELECT MaterialTypeID FROM KZMaterial WHERE MaterialID = :id");
        type.Bind(L"id", intake::CDbValue(int64_t{materialID}));
        return type.Step() ? type.ColumnInt(0) : -1;
    }

    CRecordingMessages messages;
};

} // namespace

TEST_F(MaterialCatalogTest, ValuesAreShownAsStoredAndInInternalUnits) {
    const std::vector<CMaterialView> views = LoadMaterials();
    const CMaterialView* nitrogen = Find(views, L"NITROGEN");
    ASSERT_NE(nitrogen, nullptr);
    EXPECT_EQ(nitrogen->Stored.AvailableTemperature, 25);
    EXPECT_EQ(nitrogen->Stored.AvailableTemperatureUOM, L"C");
    // 25 C + 273.15 = 298.15 K, while the stored value stays 25 with its unit C.
    EXPECT_NEAR(nitrogen->Internal.AvailableTemperature, 298.15, 1e-9);
    EXPECT_NEAR(nitrogen->Internal.AvailablePressure, 101325, 1e-6);
    EXPECT_EQ(FormatValue(nitrogen->Stored.AvailableTemperature, L"C"), L"25 C");
    // A value that is not set shows as nothing at all, without its unit.
    EXPECT_EQ(FormatValue(NullDouble, L"C"), L"");
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(MaterialCatalogTest, NewPureComponentsAndCellsAreListedWithTheirType) {
    const size_t before = LoadMaterials().size();
    CMaterialEdit solvent;
    solvent.Type = L"PureComp";
    solvent.Name = L"TEST SOLVENT";
    solvent.CASCode = L"64-17-5";
    solvent.MolecularWeight = 46.07;
    solvent.AvailableTemperature = 20;
    solvent.AvailableTemperatureUOM = L"C";
    const int32_t solventID = SaveMaterial(solvent, folder + L"/Materials.db");
    ASSERT_GT(solventID, 0);

    CMaterialEdit cell;
    cell.Type = L"Cell";
    cell.Name = L"CELL-TEST";
    const int32_t cellID = SaveMaterial(cell, folder + L"/Materials.db");
    ASSERT_EQ(cellID, solventID + 1);
    EXPECT_EQ(TypeOf(solventID), 1);
    EXPECT_EQ(TypeOf(cellID), 3); // the service leaves a cell's type to the host

    const std::vector<CMaterialView> views = LoadMaterials();
    EXPECT_EQ(views.size(), before + 2);
    const CMaterialView* saved = Find(views, L"TEST SOLVENT");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Stored.CASCode, L"64-17-5");
    // The molecular weight of the edit comes back in this property.
    EXPECT_EQ(saved->Stored.Prop466Value, 46.07);
    EXPECT_NEAR(saved->Internal.AvailableTemperature, 293.15, 1e-9);
    ASSERT_NE(Find(views, L"CELL-TEST"), nullptr);
    EXPECT_EQ(Find(views, L"CELL-TEST")->Stored.MaterialType, L"Cell");
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(MaterialCatalogTest, AnEditChangesTheMaterialInPlace) {
    std::vector<CMaterialView> views = LoadMaterials();
    const CMaterialView* water = Find(views, L"WATER");
    ASSERT_NE(water, nullptr);
    // Starting from the stored values keeps the fields the edit does not touch, such as the CAS
    // code checked below.
    CMaterialEdit edit = CMaterialEdit::Of(water->Stored);
    edit.Description = L"Process water";
    edit.Cost = 0.003;
    ASSERT_EQ(SaveMaterial(edit, folder + L"/Materials.db"), water->Stored.MaterialID);

    // Taken before views is assigned again, which also leaves the pointer water invalid.
    const size_t count = views.size();
    views = LoadMaterials();
    EXPECT_EQ(views.size(), count);
    ASSERT_NE(Find(views, L"WATER"), nullptr);
    EXPECT_EQ(Find(views, L"WATER")->Stored.Description, L"Process water");
    EXPECT_EQ(Find(views, L"WATER")->Stored.Cost, 0.003);
    EXPECT_EQ(Find(views, L"WATER")->Stored.CASCode, L"7732-18-5");

    edit.MaterialID = 9999; // no such material
    EXPECT_EQ(SaveMaterial(edit, folder + L"/Materials.db"), -1);
}

TEST(MaterialSearchTest, TypeAndSearchText) {
    CMaterialSetSubClass m;
    m.MaterialName = L"CARBON DIOXIDE";
    m.MaterialType = L"PureComp";
    m.CASCode = L"124-38-9";
    m.Description = L"Carbon dioxide gas";
    // An empty type or search text matches everything. The type is compared ignoring case, and the
    // search finds part of the name, the CAS code or the description: "dIoX" is found in CARBON
    // DIOXIDE, "124-38" in the code and "gas" in the description.
    const struct {
        const wchar_t* type;
        const wchar_t* search;
        bool matches;
    } cases[] = {
        {L"", L"", true},          {L"PureComp", L"", true}, {L"purecomp", L"dIoX", true},
        {L"Cell", L"", false},     {L"", L"124-38", true},   {L"", L"gas", true},
        {L"", L"nitrogen", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesMaterial(m, c.type, c.search), c.matches) << intake::ToUtf8(c.search);
    }
}
