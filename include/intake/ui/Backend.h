#pragma once

#include "intake/Export.h"

#include <functional>
#include <memory>
#include <string>

// The interface between the form layer and whatever shows its windows. One backend is current
// for the process; without one, modal runs end at once with Cancel (reported on standard
// error) and the busy cursor is not shown.

namespace intake::ui {

class CControl;
class CFormWindow;
class CModal;
enum class Change;

// The backend's window of one page or dialog. It mirrors the state of the form's controls.
class INTAKE_EXPORT IFormView {
public:
    virtual ~IFormView() = default;
    virtual void OnControlChanged(CControl& control, Change what, int index) = 0;
    virtual void OnFocusChanged(CControl* control) = 0;
    virtual void OnTitleChanged() = 0;
};

// The backend's window of a running dialog or sheet.
class INTAKE_EXPORT IModalView {
public:
    virtual ~IModalView() = default;
    virtual void OnTitleChanged() = 0;
    // A sheet made another page active (index in page order).
    virtual void OnActivePageChanged(int /*index*/) {}
    // The form asked to end the run; the backend leaves its loop.
    virtual void OnEnded() = 0;
};

class INTAKE_EXPORT IBackend {
public:
    virtual ~IBackend() = default;
    // Shows the form modally until it ends (CModal::EndDialog) and answers its result.
    virtual int RunModal(CModal& modal) = 0;
    // A view for a page or dialog whose window is being built; null for none.
    virtual std::unique_ptr<IFormView> CreateFormView(CFormWindow& form) = 0;
    virtual void ShowBusyCursor(bool busy) = 0;
    // Runs `wait` (it blocks, for example until a program ends) while a small modal note shows
    // `note`, the windows staying painted; see WaitNote.h. Without a display it just runs.
    virtual void WaitShowingNote(const std::wstring& /*note*/, const std::function<void()>& wait) {
        wait();
    }
    // The user's turn begins or ends: a modal run or a message box waits for the user. Meanwhile
    // the busy cursor does not show (the user would think the program still works); it is back
    // when the turn ends. Turns nest.
    virtual void OnUserTurn(bool /*begins*/) {}
};

INTAKE_EXPORT IBackend* GetBackend();
// Makes `backend` current and answers the one it replaces; the caller keeps ownership.
INTAKE_EXPORT IBackend* SetBackend(IBackend* backend);
// Shows or hides the busy cursor through the current backend. A host's busy-cursor counter
// (HostApp::OnBusyCursor) calls it.
INTAKE_EXPORT void ShowBusyCursor(bool busy);

// The user's turn for the lifetime of the object, told to the current backend.
class INTAKE_EXPORT CUserTurn {
public:
    CUserTurn();
    // The turn told to `backend` (none: nothing is told).
    explicit CUserTurn(IBackend* backend);
    ~CUserTurn();
    CUserTurn(const CUserTurn&) = delete;
    CUserTurn& operator=(const CUserTurn&) = delete;

private:
    IBackend* m_backend;
};

// The component works in the middle of the user's turn (a click's or a choice's handler, the
// checks of OK) for the lifetime of the object: the busy cursor shows again while the host asks
// for it. A message box or dialog opened meanwhile is the user's turn again.
class INTAKE_EXPORT CComponentWork {
public:
    CComponentWork();
    explicit CComponentWork(IBackend* backend);
    ~CComponentWork();
    CComponentWork(const CComponentWork&) = delete;
    CComponentWork& operator=(const CComponentWork&) = delete;

private:
    IBackend* m_backend;
};

} // namespace intake::ui
