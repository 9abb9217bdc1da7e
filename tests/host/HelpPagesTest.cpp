/*
 * Checks two lookups of the host's help: HelpPagePath, which picks a page beside the manual file,
 * and FindHelpFolder, which picks the folder. The first test reads the help in the source tree,
 * the others build small trees in a temporary folder.
 */
#include "HostPaths.h"
#include "intake/Text.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace intake::host;

// The topics the component's forms ask for, each with a page of the host's help.
TEST(HelpPagesTest, EveryTopicOfTheFormsHasAPage) {
    const std::wstring helpFile =
        intake::FromUtf8(INTAKE_SOURCE_DIR) + L"/apps/intake-host/help\\USERMANUAL.CHM";
    // The page's name is compared, not just its presence, because a missing topic would otherwise
    // pass by falling back to the index.
    for (int32_t topic : {12, 20003, 20004, 637, 20096, 638, 20097, 421}) {
        const std::wstring page = HelpPagePath(helpFile, topic);
        EXPECT_NE(page.find(L"/topic-" + std::to_wstring(topic) + L".html"), std::wstring::npos)
            << topic;
    }
}

TEST(HelpPagesTest, AnUnknownTopicShowsTheIndexAndNoFolderShowsNothing) {
    CTempDir dir;
    const std::wstring folder = intake::FromUtf8(dir.Path());
    // The folder has neither the topic's page nor an index yet.
    EXPECT_EQ(HelpPagePath(folder + L"\\USERMANUAL.CHM", 5), L"");
    std::ofstream(dir.File("index.html")) << "<html></html>";
    std::ofstream(dir.File("topic-5.html")) << "<html></html>";
    EXPECT_EQ(HelpPagePath(folder + L"\\USERMANUAL.CHM", 5), folder + L"/topic-5.html");
    EXPECT_EQ(HelpPagePath(folder + L"\\USERMANUAL.CHM", 6), folder + L"/index.html");
}

TEST(HelpPagesTest, TheHelpFolderIsFoundBesideTheProgramOrInItsShareFolder) {
    CTempDir dir;
    const std::wstring root = intake::FromUtf8(dir.Path());
    EXPECT_EQ(FindHelpFolder(root + L"/bin"), L"");
    ASSERT_TRUE(MakePrivateFolder(root + L"/share/intake/help"));
    EXPECT_EQ(FindHelpFolder(root + L"/bin"), root + L"/share/intake/help");
    // With both folders present, the one beside the program wins.
    ASSERT_TRUE(MakePrivateFolder(root + L"/bin/help"));
    EXPECT_EQ(FindHelpFolder(root + L"/bin"), root + L"/bin/help");
}
