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
};

INTAKE_EXPORT IBackend* GetBackend();
// Makes `backend` current and answers the one it replaces; the caller keeps ownership.
INTAKE_EXPORT IBackend* SetBackend(IBackend* backend);
// Shows or hides the busy cursor through the current backend. A host's busy-cursor counter
// (HostApp::OnBusyCursor) calls it.
INTAKE_EXPORT void ShowBusyCursor(bool busy);

} // namespace intake::ui
