// The host reads its settings as the component does: the same file texts give the same values,
// and the environment variables take precedence in both, without ever being written to the file.

#include "HostSettings.h"
#include "intake/Database.h"
#include "intake/Settings.h"
#include "support/FileProbe.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>

using namespace intake::host;

namespace {

// Points the settings path into a temporary folder and starts each test without values from the
// environment, so the user's own settings cannot change a result.
class HostSettingsEnvironment : public ::testing::Test {
protected:
    CTempDir dir;
    // Takes its value from dir, so dir has to stay declared before it.
    CScopedEnv xdg{"XDG_CONFIG_HOME", dir.Path().c_str()};
    CScopedEnv password{"INTAKE_DATABASE_PASSWORD", nullptr};
    CScopedEnv editor{"INTAKE_COMMENT_EDITOR", nullptr};
    const std::string path = dir.File("intake/intake.conf");

    void Write(const std::string& text) {
        std::filesystem::create_directories(dir.File("intake"));
        std::ofstream(path) << text;
    }
};

TEST_F(HostSettingsEnvironment, HostAndComponentReadTheSameValues) {
    ASSERT_EQ(SettingsFilePath(), path);
    // Covers blanks around the equals sign, a repeated key, a value that holds an equals sign
    // itself, and a file with a comment alone. What is compared is host against component, so a
    // change to one reader alone shows here.
    const std::string texts[] = {
        "DatabasePassword = x\n",
        "DatabasePassword=first\nDatabasePassword=last\n",
        "DatabasePassword=a=b\nCommentEditor\t= ed -x \n",
        "# nothing\n",
    };
    for (const std::string& text : texts) {
        Write(text);
        const CHostSettings host = LoadSettings(path);
        EXPECT_EQ(host.DatabasePassword, intake::DatabasePassword()) << text;
        EXPECT_EQ(host.CommentEditor, intake::ReadSetting("CommentEditor")) << text;
        EXPECT_FALSE(host.DatabasePasswordFromEnvironment);
    }
    // The last of two lines with the same key counts, and the blank after 90000 does no harm.
    Write("AtmosphericPressure = 90000 \nAtmosphericPressure=95000\n");
    EXPECT_EQ(LoadSettings(path).AtmosphericPressure, 95000);
}

TEST_F(HostSettingsEnvironment, TheEnvironmentHoldsAndIsNeverWrittenToTheFile) {
    Write("DatabasePassword=from-file\nCommentEditor=file-editor\nTheme=dark\n");
    CScopedEnv envPassword("INTAKE_DATABASE_PASSWORD", "from-env");
    CScopedEnv envEditor("INTAKE_COMMENT_EDITOR", "env-editor");
    CHostSettings settings = LoadSettings(path);
    EXPECT_EQ(settings.DatabasePassword, L"from-env");
    EXPECT_EQ(settings.CommentEditor, L"env-editor");
    EXPECT_TRUE(settings.DatabasePasswordFromEnvironment);
    EXPECT_TRUE(settings.CommentEditorFromEnvironment);

    settings.AtmosphericPressure = 90000;
    std::string error;
    ASSERT_TRUE(SaveSettings(path, settings, error)) << error;
    // The file keeps its own password and editor although the settings hold those of the
    // environment. The unknown key Theme survives, and the pressure, which had no line, is added
    // at the end.
    EXPECT_EQ(ReadFileText(path),
              "DatabasePassword=from-file\nCommentEditor=file-editor\nTheme=dark\n"
              "AtmosphericPressure=90000\n");

    // An empty variable is a value too: no password, whatever the file says.
    CScopedEnv empty("INTAKE_DATABASE_PASSWORD", "");
    EXPECT_EQ(LoadSettings(path).DatabasePassword, L"");
    EXPECT_EQ(intake::DatabasePassword(), L"");
}

TEST_F(HostSettingsEnvironment, ARepeatedKeyIsSavedAsOneLineWhereItFirstWas) {
    Write("DatabasePassword=a\nTheme=dark\nDatabasePassword = b\n");
    CHostSettings settings = LoadSettings(path);
    EXPECT_EQ(settings.DatabasePassword, L"b");
    settings.DatabasePassword = L"c";
    std::string error;
    ASSERT_TRUE(SaveSettings(path, settings, error)) << error;
    // The new value stands on the first of the two lines and the second is gone. Keys that had no
    // line follow at the end with the values loaded for them, here an empty editor and 101325.
    EXPECT_EQ(ReadFileText(path), "DatabasePassword=c\nTheme=dark\nCommentEditor=\n"
                                  "AtmosphericPressure=101325\n");
    EXPECT_EQ(intake::DatabasePassword(), L"c");

    // Reading drops blanks around a value, so this password could not be read back as it was. The
    // save is refused, the message must not repeat the password, and the file still holds c.
    settings.DatabasePassword = L" leading blank";
    EXPECT_FALSE(SaveSettings(path, settings, error));
    EXPECT_EQ(error.find("leading"), std::string::npos) << error;
    EXPECT_EQ(intake::DatabasePassword(), L"c");
}

TEST_F(HostSettingsEnvironment, LoadingMakesAnOpenFileAndFolderPrivate) {
    Write("DatabasePassword=x\n");
    ::chmod(dir.File("intake").c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    // Called for its effect on the modes alone: 0755 becomes 0700 and 0644 becomes 0600.
    LoadSettings(path);
    EXPECT_EQ(FileMode(dir.File("intake")), 0700u);
    EXPECT_EQ(FileMode(path), 0600u);
}

} // namespace
