/*
 * Checks the settings file by writing real files in temporary folders and reading them back.
 * LoadSettings turns the text into a CHostSettings, the test changes its fields, SaveSettings
 * writes them, and the raw bytes, the file mode and a second load are compared. A failed save
 * gives false and a message in `error`, which is searched for the values that were to be saved.
 * ParsePressure and FormatPressure are tried directly, without a file.
 */
#include "HostSettings.h"
#include "support/FileProbe.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

using namespace intake::host;

namespace {} // namespace

TEST(HostSettingsTest, RoundTripKeepsOtherLinesAndIsPrivate) {
    CTempDir dir;
    const std::string path = dir.Path() + "/intake/intake.conf";
    ::mkdir((dir.Path() + "/intake").c_str(), 0755);
    {
        std::ofstream file(path);
        file << "# mine\nDatabasePassword=old\nTheme=dark\nAtmosphericPressure=90000\n";
    }
    ::chmod(path.c_str(), 0644);

    CHostSettings settings = LoadSettings(path);
    EXPECT_EQ(settings.DatabasePassword, L"old");
    EXPECT_EQ(settings.AtmosphericPressure, 90000);
    EXPECT_EQ(settings.CommentEditor, L"");

    settings.CommentEditor = L"/usr/bin/abiword";
    settings.DatabasePassword = L"s3cr\u00e9t";
    settings.AtmosphericPressure = 98765.4;
    std::string error;
    ASSERT_TRUE(SaveSettings(path, settings, error)) << error;

    // Keys already in the file keep their place and take the new value, the comment and the Theme
    // line stay as they were, and a key the file lacked goes at the end. The é (U+00E9) is stored
    // as the UTF-8 bytes c3 a9.
    EXPECT_EQ(ReadFileText(path), "# mine\nDatabasePassword=s3cr\xc3\xa9t\nTheme=dark\n"
                                  "AtmosphericPressure=98765.4\nCommentEditor=/usr/bin/abiword\n");
    EXPECT_EQ(FileMode(path), 0600u);
    const CHostSettings again = LoadSettings(path);
    EXPECT_EQ(again.CommentEditor, settings.CommentEditor);
    EXPECT_EQ(again.DatabasePassword, settings.DatabasePassword);
    EXPECT_EQ(again.AtmosphericPressure, settings.AtmosphericPressure);
}

TEST(HostSettingsTest, MissingFoldersAreMadePrivate) {
    CTempDir dir;
    const std::string path = dir.Path() + "/config/intake/intake.conf";
    std::string error;
    ASSERT_TRUE(SaveSettings(path, {}, error)) << error;
    EXPECT_EQ(FileMode(dir.Path() + "/config/intake"), 0700u);
    EXPECT_EQ(FileMode(path), 0600u);
    EXPECT_EQ(LoadSettings(path).AtmosphericPressure, 101325.0);
}

TEST(HostSettingsTest, FailuresNeverNameThePassword) {
    CTempDir dir;
    const std::string blocked = dir.Path() + "/file";
    // A regular file where a folder is needed makes the save fail whatever rights the user running
    // the test has.
    std::ofstream(blocked) << "x";
    CHostSettings settings;
    settings.DatabasePassword = L"hunter2";
    std::string error;
    EXPECT_FALSE(SaveSettings(blocked + "/intake/intake.conf", settings, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;

    // A line break would let a value add a line of its own.
    settings.DatabasePassword = L"a\nCommentEditor=/bin/evil";
    EXPECT_FALSE(SaveSettings(dir.Path() + "/intake.conf", settings, error));
    EXPECT_EQ(error.find("evil"), std::string::npos) << error;
}

TEST(HostSettingsTest, PressureMustBeAPositiveNumber) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"101325", true, 101325}, {"9.5e4", true, 95000}, {"0", false, 0}, {"-3", false, 0},
        {"abc", false, 0},        {"12 Pa", false, 0},    {"", false, 0},  {"inf", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -1;
        EXPECT_EQ(ParsePressure(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    double back = 0;
    // The comparison below is exact, so the formatted text must carry enough digits to give the
    // same double back.
    EXPECT_TRUE(ParsePressure(FormatPressure(101325.123456789), back));
    EXPECT_EQ(back, 101325.123456789);
}
