#include "step/StepOptionalRow.h"

#include "StepOptionalTestSupport.h"
#include "records/StepSet.h"
#include "support/RecordingMessages.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class StepOptionalRowTest : public ::testing::Test, public CStepFixture {
protected:
    CStepOptionalValues Loaded() {
        CStepSet row(ctx);
        EXPECT_TRUE(row.OpenSet(kStep));
        CStepOptionalValues values;
        values.ExcludeGasPhase = true; // overwritten by the row's flags
        LoadStepOptionalValues(row, values);
        row.CloseSet();
        return values;
    }
    void Write(const CStepOptionalValues& values, bool pageShown, intake::COleDateTime now) {
        CStepSet row(ctx);
        ASSERT_TRUE(row.OpenSet(kStep));
        row.Edit();
        WriteStepOptionalColumns(values, pageShown, now, row);
        row.Update();
        row.CloseSet();
    }

    CRecordingMessages messages;
};

// The comparison ignores case, and null, empty or unknown text counts as pure components. Exactly
// one of the two flags is set in each case. The stored texts are pasted into the SQL, so they
// carry their own quotes and NULL has none.
TEST_F(StepOptionalRowTest, TheBasisIsTotalStreamOnlyForThatText) {
    struct Case {
        const wchar_t* stored;
        bool totalStream;
    };
    for (const Case& c :
         {Case{L"NULL", false}, Case{L"''", false}, Case{L"'PureComp'", false},
          Case{L"'totalstream'", true}, Case{L"'TotalStream'", true}, Case{L"'Other'", false}}) {
        Sql(std::wstring(L"UPDATE Step SET BatchSizeBase = ") + c.stored);
        const CStepOptionalValues values = Loaded();
        EXPECT_EQ(values.TotalStreamBasis, c.totalStream) << c.stored;
        EXPECT_EQ(values.PureComponentsBasis, !c.totalStream) << c.stored;
    }
}

TEST_F(StepOptionalRowTest, NullColumnsKeepThePagesStartingValues) {
    Sql(L"UPDATE Step SET CleaningFlag = NULL, ExcludeGasPhase = NULL, StartDateTime = NULL");
    const CStepOptionalValues fresh;
    const CStepOptionalValues values = Loaded();
    EXPECT_FALSE(values.CleaningStep);
    EXPECT_FALSE(values.ExcludeGasPhase);
    EXPECT_EQ(values.InputIntermediate2ID, -1);
    EXPECT_EQ(values.OutputIntermediate3ID, -1);
    EXPECT_EQ(values.ActivityCoefficientModel, -1);
    // The tolerance is one minute, 1/1440 of a day, as the two sets of values are created one
    // after the other.
    EXPECT_NEAR(values.StartTime.m_dt, fresh.StartTime.m_dt, 1.0 / 1440);
}

TEST_F(StepOptionalRowTest, StoredValuesAreLoaded) {
    Sql(L"UPDATE Step SET CleaningFlag = 1, InputIntermediate2ID = 5, InputIntermediate3ID = 6, "
        L"OutputIntermediate2ID = 7, OutputIntermediate3ID = 8, ExcludeGasPhaseFromKeyOutput = 1, "
        L"StartDateTime = 45000.5, ActivityCoefficientModel = 3");
    const CStepOptionalValues values = Loaded();
    EXPECT_TRUE(values.CleaningStep);
    EXPECT_EQ(values.InputIntermediate2ID, 5);
    EXPECT_EQ(values.InputIntermediate3ID, 6);
    EXPECT_EQ(values.OutputIntermediate2ID, 7);
    EXPECT_EQ(values.OutputIntermediate3ID, 8);
    EXPECT_FALSE(values.ExcludeGasPhase);
    EXPECT_TRUE(values.ExcludeGasPhaseFromKeyOutput);
    EXPECT_DOUBLE_EQ(values.StartTime.m_dt, 45000.5);
    EXPECT_EQ(values.ActivityCoefficientModel, 3);
}

// A value whose day part is 0 is a bare time. On a page that was shown it gets the whole day of
// now and keeps its own time: 0.5 with 45123.75 gives 45123.5. Midnight, 0.0, is treated the same
// and gives 45123.0. A value with a day, or a page never shown, is stored as it is.
TEST(StepOptionalStartTimeTest, ABareTimeGetsTheDayOfSavingOnceThePageWasShown) {
    const intake::COleDateTime now(45123.75);
    struct Case {
        double value;
        bool shown;
        double stored;
    };
    for (const Case& c : {Case{0.5, true, 45123.5}, Case{0.5, false, 0.5},
                          Case{44000.25, true, 44000.25}, Case{0.0, true, 45123.0}}) {
        EXPECT_DOUBLE_EQ(StartTimeToStore(intake::COleDateTime(c.value), c.shown, now).m_dt,
                         c.stored)
            << c.value << c.shown;
    }
}

// The second argument is the text stored so far. It is replaced when either basis is set, as in
// the first check, where the default is pure components; with neither set it is returned
// unchanged.
TEST(StepOptionalBasisTest, TheBasisTextFollowsTheBasisSet) {
    CStepOptionalValues values;
    EXPECT_EQ(BatchSizeBaseToStore(values, L"TotalStream"), L"PureComp");
    values.PureComponentsBasis = false;
    values.TotalStreamBasis = true;
    EXPECT_EQ(BatchSizeBaseToStore(values, L""), L"TotalStream");
    values.TotalStreamBasis = false;
    EXPECT_EQ(BatchSizeBaseToStore(values, L"kept"), L"kept");
}

TEST_F(StepOptionalRowTest, WriteBackStoresNullForNoneAndTheDayForABareTime) {
    // Columns that hold something beforehand show that a value of -1 really clears them to null
    // and is not just skipped.
    Sql(L"UPDATE Step SET InputIntermediate2ID = 5, ActivityCoefficientModel = 2");
    CStepOptionalValues values;
    values.InputIntermediate3ID = 9;
    values.PureComponentsBasis = false;
    values.TotalStreamBasis = true;
    values.ExcludeGasPhase = true;
    values.StartTime = intake::COleDateTime(0.25);
    Write(values, true, intake::COleDateTime(45200.9));
    EXPECT_EQ(StepColumn(L"InputIntermediate2ID"), L"null");
    EXPECT_EQ(StepColumn(L"InputIntermediate3ID"), L"9");
    EXPECT_EQ(StepColumn(L"ActivityCoefficientModel"), L"null");
    EXPECT_EQ(StepColumn(L"BatchSizeBase"), L"TotalStream");
    EXPECT_EQ(StepColumn(L"ExcludeGasPhase"), L"1");
    EXPECT_EQ(StepColumn(L"ExcludeGasPhaseFromKeyOutput"), L"0");
    // Read as a number, because ValueText prints six significant digits and would lose the last
    // decimal of 45200.25.
    EXPECT_DOUBLE_EQ(std::get<double>(project.Value(StepDB(), L"SELECT StartDateTime FROM Step")),
                     45200.25);
    // Untouched by the page.
    EXPECT_EQ(StepColumn(L"StepName"), L"START");
    EXPECT_TRUE(messages.Texts().empty());
}

} // namespace
