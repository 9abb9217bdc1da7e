#pragma once

#include "intake/Export.h"

#include <memory>
#include <string>

// A window that runs modally: a dialog or a property sheet. DoModal hands it to the current
// backend, which builds its window, lets the user (or a script) work in it, and destroys the
// window once EndDialog was called.

namespace intake::ui {

class CFormWindow;
class CPropertySheet;
class IBackend;
class IMessageHandler;
class IModalView;

class INTAKE_EXPORT CModal {
public:
    CModal() = default;
    virtual ~CModal();
    CModal(const CModal&) = delete;
    CModal& operator=(const CModal&) = delete;

    // The backend the run is handed to and the handler of the run's own messages, for this
    // window and its pages; null for the process-wide ones at the time of use.
    void RunOn(IBackend* backend, IMessageHandler* messages);
    IBackend* RunBackend() const;
    IMessageHandler* RunMessageHandler() const;
    // As given to RunOn: null where the process-wide one serves.
    IBackend* NamedBackend() const { return m_backend; }
    IMessageHandler* NamedMessageHandler() const { return m_messages; }

    // IDOK or IDCANCEL.
    int DoModal();
    // Ends the run with the result; the window goes once the backend leaves its loop.
    void EndDialog(int result);
    bool IsEnded() const { return m_ended; }
    int Result() const { return m_result; }
    bool IsRunning() const { return m_running; }

    virtual std::wstring Title() const = 0;
    // Where the user works: the dialog itself or the sheet's active page.
    virtual CFormWindow* ActiveForm() = 0;
    virtual CPropertySheet* AsSheet() { return nullptr; }

    // What the user does, called by the backends.
    virtual void UserOk() = 0;
    virtual void UserCancel() = 0;
    virtual void UserHelp();
    // Escape or the window's close button: after changes of the user it asks whether to
    // discard them (Yes cancels, No keeps the window open); without changes it cancels.
    void UserDismiss();
    // Whether the user changed something in the dialog or any page of the sheet.
    bool HasUserChanges();
    // The question UserDismiss asks.
    std::wstring DiscardQuestion() const;

    // Called by the backend around its loop.
    void BeginRun(IModalView* view);
    void EndRun();
    IModalView* ModalView() const { return m_view; }

protected:
    virtual void CreateModalWindow() = 0;
    virtual void DestroyModalWindow() = 0;

private:
    bool m_running = false;
    bool m_ended = false;
    int m_result = 2; // IDCANCEL
    IModalView* m_view = nullptr;
    IBackend* m_backend = nullptr;
    IMessageHandler* m_messages = nullptr;
};

} // namespace intake::ui
