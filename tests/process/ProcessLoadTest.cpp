// What an edited process's sheet loads from its stored row, as the pages and the save take it.

#include "ProcessFixture.h"
#include "process/ProcessDialog.h"

namespace {

TEST_P(ProcessEditorTest, LoadTakesTheStoredRowAsItIs) {
    struct Case {
        const char* what;
        const wchar_t* set; // columns of the stored row
        int32_t keyRaw;     // as the Required page holds it
        std::wstring keyRawName;
        int32_t loadedKeyRaw; // as the save compares it
        int32_t outputSet;    // the Optional page's; -1 none chosen
        std::optional<double> start;
        intake::COleDateTime::Status startStatus;
    };
    const Case cases[] = {
        {"all set", LR"("OutputUOMSetID" = 3, "StartDateTime" = 45000.5)", kWater, L"WATER", kWater,
         3, 45000.5, intake::COleDateTime::valid},
        {"nulls", LR"("KeyRawMaterialID" = NULL, "OutputUOMSetID" = NULL, "StartDateTime" = NULL)",
         0, L"", -1, -1, std::nullopt, intake::COleDateTime::valid},
        {"a gone material", LR"("KeyRawMaterialID" = 999)", 999, L"", 999, -1, std::nullopt,
         intake::COleDateTime::valid},
        // A file's column takes any value; the server's holds numbers only.
        {"a start that is no date", LR"("StartDateTime" = 'soon')", kWater, L"WATER", kWater, -1,
         0.0, intake::COleDateTime::invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (OnServer() && c.startStatus == intake::COleDateTime::invalid) {
            continue;
        }
        Execute(L"DELETE FROM \"Process\"");
        const int32_t id = AddProcess(L"Dryer", L"1.0", kWater, kEthanol);
        Execute(std::wstring(L"UPDATE \"Process\" SET ") + c.set);
        CProcessDialog sheet(ctx, commentFolder);
        ASSERT_TRUE(sheet.LoadProcess(id));
        EXPECT_EQ(sheet.Required().m_ProcessName, L"Dryer");
        EXPECT_EQ(sheet.Required().m_KeyRawMaterialID, c.keyRaw);
        EXPECT_EQ(sheet.Required().m_KeyRawMaterialName, c.keyRawName);
        EXPECT_EQ(sheet.Required().m_FinalProductName, L"ETHANOL");
        EXPECT_EQ(sheet.Optional().m_OutputUOMSetID, c.outputSet);
        ASSERT_TRUE(sheet.LoadedRow().has_value());
        EXPECT_EQ(sheet.LoadedRow()->KeyRawMaterialID, c.loadedKeyRaw);
        EXPECT_EQ(sheet.LoadedRow()->StartDateTime, c.start);
        if (c.start) {
            EXPECT_EQ(sheet.Optional().m_StartDateTime.GetStatus(), c.startStatus);
        }
    }
    EXPECT_TRUE(ui.MessageTexts().empty()) << testing::PrintToString(ui.MessageTexts());
}

TEST_P(ProcessEditorTest, LoadOfAProcessThatIsGoneLoadsNothing) {
    CProcessDialog sheet(ctx, commentFolder);
    EXPECT_TRUE(sheet.LoadProcess(4242));
    EXPECT_FALSE(sheet.LoadedRow().has_value());
    EXPECT_EQ(sheet.Required().m_ProcessName, L"");
    EXPECT_TRUE(ui.MessageTexts().empty());
}

} // namespace
