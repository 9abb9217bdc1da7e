/*
 * Checks that RemoveInvalidNameChars strips forbidden characters from a name in place, returns
 * whether it removed some, and shows one plain message if it did. A second test fixes the wording
 * of that message.
 */
#include "forms/NameCheck.h"

#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

TEST(RemoveInvalidNameChars, RemovesEveryForbiddenCharacterWithOneMessage) {
    struct Case {
        std::wstring name;
        std::wstring cleaned;
        bool removed;
    };
    const Case cases[] = {
        {L"a/b\\c", L"abc", true},
        {L"abc", L"abc", false},
        {L"''''", L"", true},
        {L"\\/:*?\"<>|'", L"", true},
        {L"Step 1.0 (new)", L"Step 1.0 (new)", false},
        {L"x:y:z", L"xyz", true},
    };
    for (const Case& c : cases) {
        // A fresh recorder per case keeps the message count from adding up across cases.
        CRecordingMessages messages;
        std::wstring name = c.name;
        EXPECT_EQ(RemoveInvalidNameChars(name), c.removed) << c.name;
        EXPECT_EQ(name, c.cleaned) << c.name;
        // "a/b\c" loses two characters yet gives one message, and a name that ends up empty is
        // reported the same way.
        ASSERT_EQ(messages.Messages().size(), c.removed ? 1u : 0u) << c.name;
        if (c.removed) {
            EXPECT_EQ(messages.Messages()[0].style, intake::ui::MessageStyle::Plain);
        }
    }
}

TEST(RemoveInvalidNameChars, TheMessageHasThreeLines) {
    EXPECT_EQ(InvalidNameMessage(), L"Names cannot contain any of the following\n"
                                    L"characters:  \\ / : * ? \" < > | '\n"
                                    L"Please enter a new name.");
}
