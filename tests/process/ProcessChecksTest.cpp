#include "process/ProcessChecks.h"

#include "forms/NameCheck.h"
#include "intake/IntakeContext.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessChecks, RequiredEntriesAreCheckedInOrderAndStopAtTheFirstRefusal) {
    struct Case {
        const wchar_t* what;
        std::wstring name, version;
        int32_t keyID, productID;
        int32_t refusedControl;
        std::wstring message;
        bool cleaned;
        std::wstring nameAfter, versionAfter;
    };
    const Case cases[] = {
        {L"all given", L"Dryer", L"1.0", 3, 5, 0, L"", false, L"Dryer", L"1.0"},
        {L"no name comes first", L"", L"", -1, -1, IDC_PROCESS_NAME, L"Please enter Process Name!",
         false, L"", L""},
        {L"name characters", L"Dr:yer", L"", -1, -1, IDC_PROCESS_NAME, L"", true, L"Dryer", L""},
        {L"no version", L"Dryer", L"", -1, -1, IDC_PROCESS_VERSION,
         L"Please enter Process Version!", false, L"Dryer", L""},
        {L"version characters", L"Dryer", L"'1'", -1, -1, IDC_PROCESS_VERSION, L"", true, L"Dryer",
         L"1"},
        {L"no key raw material", L"Dryer", L"1.0", -1, -1, IDC_KEY_RAW_MATERIAL,
         L"Please select Key Raw Material!", false, L"Dryer", L"1.0"},
        {L"no final product", L"Dryer", L"1.0", 3, -1, IDC_FINAL_PRODUCT,
         L"Please select Final Product!", false, L"Dryer", L"1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingMessages messages;
        std::wstring name = c.name;
        std::wstring version = c.version;
        const CEntryRefusal refusal =
            CheckRequiredEntries(intake::CIntakeContext(), name, version, c.keyID, c.productID);
        EXPECT_EQ(refusal.controlID, c.refusedControl);
        EXPECT_EQ(refusal.message, c.message);
        EXPECT_EQ(refusal.cleaned, c.cleaned);
        EXPECT_EQ(name, c.nameAfter);
        EXPECT_EQ(version, c.versionAfter);
        // Only the name check shows a message itself.
        EXPECT_EQ(messages.Texts(), c.cleaned ? std::vector<std::wstring>{InvalidNameMessage()}
                                              : std::vector<std::wstring>{});
    }
}

TEST(ProcessChecks, ANameAndVersionAreTakenByAnotherProcessIgnoringCase) {
    struct Case {
        const wchar_t* what;
        int32_t processID;
        std::wstring rowName, rowVersion;
        int32_t rowProcessID;
        bool taken;
    };
    // A clash needs name, version and a different process together. With processID -1 no stored
    // row can be the process's own, so row 5 clashes; with processID 5 that same row is passed
    // over although "dryer" matches.
    const Case cases[] = {
        {L"new process, same texts", -1, L"Dryer", L"1.0", 5, true},
        {L"new process, other case", -1, L"DRYER", L"1.0", 5, true},
        {L"new process, other version", -1, L"Dryer", L"1.1", 5, false},
        {L"new process, other name", -1, L"Dryer 2", L"1.0", 5, false},
        {L"its own row", 5, L"dryer", L"1.0", 5, false},
        {L"another process's row", 5, L"Dryer", L"1.0", 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TakesNameAndVersion(L"Dryer", L"1.0", c.processID, c.rowName, c.rowVersion,
                                      c.rowProcessID),
                  c.taken);
    }
}

TEST(ProcessChecks, TrimmingRemovesWhiteSpaceAtBothEndsOnly) {
    EXPECT_EQ(TrimBlanks(L"  Dryer  2\t\n"), L"Dryer  2");
    EXPECT_EQ(TrimBlanks(L" \t "), L"");
    EXPECT_EQ(TrimBlanks(L""), L"");
}

TEST(ProcessChecks, TheProposedNameFollowsTheCounter) {
    EXPECT_EQ(ProposedProcessName(7), L"Process7");
    EXPECT_EQ(ProposedProcessName(12), L"Process12");
    // The whole text has to equal the proposed name apart from case. The digits are not read as a
    // number, so "Process04" does not use counter 4.
    EXPECT_TRUE(NameUsesCounter(L"Process4", 4));
    EXPECT_TRUE(NameUsesCounter(L"pROCESS4", 4));
    EXPECT_FALSE(NameUsesCounter(L"Process04", 4));
    EXPECT_FALSE(NameUsesCounter(L"Process4 ", 4));
    EXPECT_FALSE(NameUsesCounter(L"Process3", 4));
}

} // namespace
