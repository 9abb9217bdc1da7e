#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace intake {
class CDatabase;
}

// The database file of a step: "STEP_" + identifier + ".WC" in the session's project directory.
std::wstring StepDatabasePath(int32_t stepID);

// Opens the step database file at `path` with the connect string of the path and the database
// password, and registers the open connection for `stepID` with the host, which owns it from
// then on. Failures are shown; false then, and nothing is registered.
bool OpenAndRegisterStepDatabase(int32_t stepID, const std::wstring& path);

// A new step's database while its save runs. It is built as "STEP_<n>.WC.part", a name the host
// never takes for a step, and registered for the save's record sets. Once the step's own
// transaction has committed, Close ends the connection; once the project's rows are committed,
// Publish gives the file its name. Destroyed before Publish, it leaves no file behind.
class CNewStepFile {
public:
    explicit CNewStepFile(int32_t stepID);
    ~CNewStepFile();
    CNewStepFile(const CNewStepFile&) = delete;
    CNewStepFile& operator=(const CNewStepFile&) = delete;

    // Copies the template over any leftover of the same name, opens and registers it; false
    // with `error` set (nothing shown) when the copy or the open fails.
    bool Create(const std::wstring& templateFile, std::wstring& error);
    intake::CDatabase& Connection() { return *m_connection; }
    void Close();
    // Renames the built file to the step's name. False when the rename failed (the file then
    // stays under its temporary name, which the recovery completes).
    bool Publish();
    const std::wstring& FinalPath() const { return m_finalPath; }

private:
    int32_t m_stepID;
    std::wstring m_finalPath;
    std::wstring m_partPath;
    std::unique_ptr<intake::CDatabase> m_connection;
    bool m_published = false;
};

// Marks an edited step's two commits (the project's links, then its own file): a marker left by
// a dead save tells the recovery to copy the step's name into its links.
class CStepSaveMarker {
public:
    explicit CStepSaveMarker(int32_t stepID);
    ~CStepSaveMarker();
    CStepSaveMarker(const CStepSaveMarker&) = delete;
    CStepSaveMarker& operator=(const CStepSaveMarker&) = delete;
    // Keeps the marker for the recovery (the second commit failed).
    void Keep() { m_keep = true; }

private:
    std::wstring m_path;
    bool m_keep = false;
};

// Copies the step's name and version from its file into its links, in a transaction of the
// project database; false when that failed (nothing shown).
bool RestoreStepLinkNames(int32_t stepID);

// Completes or removes what a save that died left in the project directory: a built step file
// whose [ProjectStep] row was committed gets its name (and is registered with the host); one
// without a row is removed; a step whose marker is left has its name copied into its links.
// The step editor runs it before its sheet opens; a host may run it when it opens a project.
void RecoverInterruptedStepSaves();
