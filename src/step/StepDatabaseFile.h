#pragma once

#include "intake/IntakeContext.h"
#include "platform/os/ExclusiveFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace intake {
class CDatabase;
}
class CStepFiles;

// A new step's database file, "STEP_<n>.WC", made while its save holds the project's write
// lock and before the step's row commits: until then it is no step, and nothing reads it. Create
// makes the file only where nothing has that name (made exclusively, never through a link), with
// the permission bits of the project database; a name in use is left as it is, since its owner
// may be another host's save still holding it. Unless Keep was called, the file goes with the
// object, if it is still the one made here.
class CNewStepFile {
public:
    CNewStepFile(const intake::CIntakeContext& ctx, std::wstring finalPath);
    ~CNewStepFile();
    CNewStepFile(const CNewStepFile&) = delete;
    CNewStepFile& operator=(const CNewStepFile&) = delete;

    enum class CMade {
        Made,   // the file is the copy, and ours
        Taken,  // something has the name or its journal's: the save takes the next number
        Failed, // `error` says why (nothing shown); nothing was made
    };
    // Copies `templateFile` into the step's new file.
    CMade Create(const std::wstring& templateFile, std::wstring& error);
    // Whether the step's name still names the file made here (no other host replaced it).
    bool StillOurs() const;
    // The step's row is committed: the file stays.
    void Keep() { m_keep = true; }
    const std::wstring& FinalPath() const { return m_finalPath; }

private:
    std::wstring m_finalPath;
    bool m_made = false;
    bool m_keep = false;
    intake::CFileIdentity m_identity;
    const intake::CIntakeContext& m_ctx;
};

// Finishes or removes what a save of an earlier version left in the project directory: a built
// "STEP_<n>.WC.part" whose [ProjectStep] row was committed takes the step's name when no file
// has it (and is registered with the host), one without a row is removed; a "STEP_<n>.WC.saving"
// marker has the step's name copied into its links, then goes. A link of either name is removed,
// never followed, and nothing is renamed over an existing file. The step editor runs it before
// its sheet opens (through the step storage); a host may run it when it opens a project.
void RecoverInterruptedStepSaves(const intake::CIntakeContext& ctx, const CStepFiles& files);
