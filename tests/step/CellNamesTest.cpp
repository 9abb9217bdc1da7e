// The cell dialog names the step's two stored cells from the materials database.

#include "StepEditorFixture.h"
#include "step/CellTypeDialog.h"

namespace {

using Texts = std::vector<std::wstring>;

class CellNamesTest : public CStepEditorTest {
protected:
    void SetCells(const std::wstring& cell1, const std::wstring& cell2) {
        StepDB(1).Execute(L"UPDATE CellType SET CellID = " + cell1 + L" WHERE ID = 1");
        StepDB(1).Execute(L"UPDATE CellType SET CellID = " + cell2 + L" WHERE ID = 2");
    }
    CCellTypeDialog dialog{ctx};
};

TEST_F(CellNamesTest, StoredCellsAreNamedAndACellWithoutMaterialStaysUnnamed) {
    struct Case {
        const wchar_t* cell1;
        const wchar_t* cell2;
        std::wstring name1;
        std::wstring name2;
    };
    // 12 and 13 are cells of the sample; 999 names no material.
    const Case cases[] = {
        {L"12", L"13", L"CELL-ECOLI", L"CELL-YEAST"},
        {L"13", L"13", L"CELL-YEAST", L"CELL-YEAST"},
        {L"999", L"12", L"", L"CELL-ECOLI"},
        {L"NULL", L"13", L"", L"CELL-YEAST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.cell1) + L"," + c.cell2));
        SetCells(c.cell1, c.cell2);
        CCellTypeDialog fresh(ctx);
        EXPECT_TRUE(fresh.Load(1));
        EXPECT_EQ(fresh.Name(0), c.name1);
        EXPECT_EQ(fresh.Name(1), c.name2);
    }
    EXPECT_TRUE(ui.MessageTexts().empty()) << testing::PrintToString(ui.MessageTexts());
}

TEST_F(CellNamesTest, UnreadableMaterialsAreReported) {
    SetCells(L"12", L"NULL");
    project.Host().MaterialsDBFile = project.WFile("missing/Materials.db");
    EXPECT_FALSE(dialog.Load(1));
    const Texts texts = ui.MessageTexts();
    ASSERT_FALSE(texts.empty());
    // Only the last message is compared, as others may come before it.
    EXPECT_EQ(texts.back(), L"Can't open the KZMaterial table to get the cell name!");
    // The stored number is kept although its name could not be read.
    EXPECT_EQ(dialog.Cell(0), 12);
    EXPECT_EQ(dialog.Name(0), L"");
}

TEST_F(CellNamesTest, NoStoredCellReadsNoMaterials) {
    SetCells(L"NULL", L"NULL");
    // The path is as unusable as in the test above, so Load can succeed only by not opening the
    // file.
    project.Host().MaterialsDBFile = project.WFile("missing/Materials.db");
    EXPECT_TRUE(dialog.Load(1));
    EXPECT_TRUE(ui.MessageTexts().empty());
}

} // namespace
