#pragma once

#include "intake/Export.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the component needs of the host session: the host application's values, the session
// manager of the host's session library, and the messages sent to the host's main window.
// A host (or a test) builds its objects and hands them to the component in a context
// (intake/IntakeContext.h); the component only reads them, through the context it is given.

namespace intake {
class CDatabase;
class CIntakeContext;
} // namespace intake
namespace intake::ui {
class IBackend;
}

// Messages to the host's main window.
enum HostMessage : uint32_t {
    HostPickPureComponent = 0x478, // wParam: selected pure-component material id, -1 when none
    HostPickCellMaterial = 0x47B,  // wParam: selected cell material id, -1 when none
    HostComboFilled = 0x481,       // wParam: the drop-down list just filled
    HostListFilled = 0x482,        // wParam: the list box just filled
};

class INTAKE_EXPORT CHostWindow {
public:
    virtual ~CHostWindow() = default;
    // Sent synchronously; the component ignores the result.
    virtual intptr_t SendMessage(uint32_t message, intptr_t wParam) = 0;
};

// The open step databases of the project: three parallel lists of equal length. A path is the
// step's address in the project's step storage (intake/StepStorage.h): a file's path, or the URI
// of the step's schema on the server.
struct INTAKE_EXPORT CStepRegistry {
    std::vector<int32_t> StepIDs;
    std::vector<intake::CDatabase*> Connections;
    std::vector<std::wstring> Paths;
    // Set by a host that opens step databases only when they are first asked for: called with
    // a step that has no entry yet, it appends the step's entry when the project has the step
    // (a file that cannot be read gets an entry whose connection is not open). A host that
    // registers every step up front leaves it empty.
    std::function<void(int32_t stepID)> OpenOnDemand;

    void Append(int32_t stepID, intake::CDatabase* connection, const std::wstring& path);
    // Position of the first entry for the step, or -1.
    int Find(int32_t stepID) const;
    // As Find, but first lets OpenOnDemand register a step that has no entry yet.
    int FindOrOpen(int32_t stepID);
    size_t Size() const { return StepIDs.size(); }
};

// The host application object. The host owns it and every connection it hands out.
class INTAKE_EXPORT HostApp {
public:
    virtual ~HostApp() = default;

    // Values read in every mode.
    std::wstring HelpFolder;
    int32_t CurrentProjectID = -1;
    CStepRegistry StepRegistry;
    // Step databases the component opened for new and copied steps and registered above; the
    // host owns them from then on, and they close with this object.
    std::vector<std::shared_ptr<intake::CDatabase>> OwnedStepDatabases;
    std::wstring WorkFolder;
    std::wstring StepTemplateFile;
    double AtmosphericPressure = 101325.0; // Pa
    CHostWindow* MainWindow = nullptr;

    // Values of main-host mode. For a project on a server the files are the addresses of its
    // schemas and the project directory is the server database's URI, which chooses the step
    // storage (intake/StepStorage.h).
    intake::CDatabase* ProjectDB = nullptr;
    std::wstring EquipDBFile;
    std::wstring MaterialsDBFile;
    std::wstring ProjectDirectory;

    // Set to 1 by the component when it changed step data or cell types.
    int StepDataChanged = 0;
    int CellTypesChanged = 0;

    // The busy cursor as a counter: shown while the count is above zero, by default on the
    // backend the outermost Begin names (the process-wide one when it names none).
    void BeginWaitCursor();
    void BeginWaitCursor(intake::ui::IBackend* backend);
    void EndWaitCursor();
    int WaitCursorCount() const { return m_waitCount; }

    // The process-wide default host application, or null: what a context built without one
    // takes (CIntakeContext::FromInstalled, a CIntakeExport built without a context). The
    // component itself reads the host only through the context it is handed.
    static HostApp* Get();
    // Installs `app` (or none) as that default and returns the one it replaces; the caller
    // keeps ownership.
    static HostApp* Install(HostApp* app);

protected:
    // Called when the cursor turns busy (true) or normal (false). The default shows it
    // through the backend the cursor was begun on.
    virtual void OnBusyCursor(bool busy);

private:
    int m_waitCount = 0;
    intake::ui::IBackend* m_cursorBackend = nullptr;
};

// The session manager of the host's session library. Its defaults answer "none" for every
// request; a host in session-library mode derives from it and hands its instance over in a
// context (or installs it as the process-wide default, which a context built without one takes).
class INTAKE_EXPORT CSessionHubMngr {
public:
    virtual ~CSessionHubMngr() = default;

    // The process-wide default manager, or null; the component reads the context's.
    static CSessionHubMngr* Instance();
    static CSessionHubMngr* Install(CSessionHubMngr* manager);

    virtual int GetCalledFromVantrel() { return 0; }
    virtual intake::CDatabase* GetProjectDB() { return nullptr; }
    virtual intake::CDatabase* GetStepDB(int32_t /*stepID*/) { return nullptr; }
    virtual std::wstring GetStepDBPath(int32_t /*stepID*/) { return {}; }
    virtual std::wstring GetEquipDBPath() { return {}; }
    virtual std::wstring GetMaterialsDBPath() { return {}; }
    virtual std::wstring GetProjectDirectory() { return {}; }
};

// The component's session operations, on the host and session manager of `ctx`.
INTAKE_EXPORT intake::CDatabase* SessionProjectDB(const intake::CIntakeContext& ctx);
INTAKE_EXPORT intake::CDatabase* SessionStepDB(const intake::CIntakeContext& ctx, int32_t stepID);
INTAKE_EXPORT std::wstring SessionStepDBFile(const intake::CIntakeContext& ctx, int32_t stepID);
INTAKE_EXPORT std::wstring SessionEquipDBFile(const intake::CIntakeContext& ctx);
INTAKE_EXPORT std::wstring SessionMaterialsDBFile(const intake::CIntakeContext& ctx);
INTAKE_EXPORT std::wstring SessionProjectDirectory(const intake::CIntakeContext& ctx);
INTAKE_EXPORT void SessionNoteStepChanged(const intake::CIntakeContext& ctx);
INTAKE_EXPORT void SessionNoteCellTypesChanged(const intake::CIntakeContext& ctx);

// Sends a message to the main window of the context's host when there is one; otherwise does
// nothing.
INTAKE_EXPORT void SendHostMessage(const intake::CIntakeContext& ctx, HostMessage message,
                                   intptr_t wParam);

// The busy cursor of the context's host for the lifetime of the object; nothing without a host.
class INTAKE_EXPORT CHostWaitCursor {
public:
    explicit CHostWaitCursor(const intake::CIntakeContext& ctx);
    ~CHostWaitCursor();
    CHostWaitCursor(const CHostWaitCursor&) = delete;
    CHostWaitCursor& operator=(const CHostWaitCursor&) = delete;

private:
    HostApp* m_app;
};
