#include "EditorFixture.h"
#include "intake/Files.h"

#include <vector>

using intake::ui::CFormState;
using intake::ui::CScriptedUi;
using Texts = std::vector<std::wstring>;

namespace {

// "Reaction" holds START and A; "Drying" holds A. Step 90 is linked to both processes but has
// no database; step 91 is linked to both and its [Step] table is empty.
class ExistingStepListsTest : public CEditorTest {
protected:
    ExistingStepListsTest() {
        a = AddStep(L"A");
        drying = AddProcess(L"Drying");
        LinkStep(drying, a);
        for (int32_t step : {90, 91}) {
            LinkStep(process, step);
            LinkStep(drying, step);
        }
        const std::wstring empty = project.WFile("STEP_91.WC");
        std::wstring error;
        EXPECT_TRUE(
            intake::CopyFileOver(project.WFile("STEP_" + std::to_string(a) + ".WC"), empty, error));
        project.RegisterStep(91, empty).Execute(L"DELETE FROM Step");
    }
    int32_t a = -1;
    int32_t drying = -1;
};

} // namespace

TEST_F(ExistingStepListsTest, EachStepIsReadOnceAndOnlyStepsOfOtherProcessesAreOffered) {
    CFormState page;
    ui.Then([&](CScriptedUi& u) { page = u.Current(); }).Cancel();
    EXPECT_EQ(NewStep(nullptr, drying), 0);
    EXPECT_EQ(page.Control(1011).entries, (Texts{L"A (1.0)", L"START ()"}));
    EXPECT_EQ(page.Control(1013).entries, (Texts{L"START ()"}));
    // A step that cannot be read is reported once; an empty one at each of its links.
    EXPECT_EQ(ui.MessageTexts(),
              (Texts{L"Can't open step table! (ID = 90)", L"Step table (ID = 91) is empty!",
                     L"Step table (ID = 91) is empty!"}));
    // Both unit-of-measure set lists from the one read, each with its default.
    EXPECT_EQ(page.Control(L"Output Unit of Measure Set:").entries,
              page.Control(L"Input Unit of Measure Set:").entries);
    EXPECT_FALSE(page.Control(L"Output Unit of Measure Set:").entries.empty());
    EXPECT_NE(page.Control(L"Output Unit of Measure Set:").selection, -1);
    EXPECT_EQ(page.Control(L"Facility:").text, L"Generic Plant");
}
