#pragma once

#include "intake/Export.h"
#include "intake/ui/Control.h"
#include "intake/ui/DialogTemplate.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The common part of a property page and a dialog: a window built from a template, its
// controls by id, its focus, its command handlers and its data exchange.

namespace intake::ui {

class CButton;
class CComboBox;
class CDataExchange;
class CEdit;
class CRichTextView;
class CStatic;
class IBackend;
class IFormView;
class IMessageHandler;

class INTAKE_EXPORT CFormWindow {
public:
    explicit CFormWindow(CDialogTemplate form);
    virtual ~CFormWindow();
    CFormWindow(const CFormWindow&) = delete;
    CFormWindow& operator=(const CFormWindow&) = delete;

    const CDialogTemplate& Template() const { return m_template; }
    // The window's title (a page's tab caption).
    void SetWindowText(const std::wstring& title);
    const std::wstring& GetWindowText() const { return m_title; }
    bool IsWindow() const { return m_window; }

    // Controls of the window, null when there is no window or no such control. The typed
    // forms answer null for a control of another kind too.
    CControl* GetDlgItem(int32_t id) const;
    CEdit* GetEdit(int32_t id) const;
    CComboBox* GetComboBox(int32_t id) const;
    CButton* GetButton(int32_t id) const;
    CStatic* GetStatic(int32_t id) const;
    CRichTextView* GetRichText(int32_t id) const;
    // All controls in tab order (also without a window).
    const std::vector<CControl*>& Controls() const { return m_controls; }
    // The control a user knows by this label, or null when none or several have it. A label
    // standing before an unlabelled control placed Beside it names that control.
    CControl* FindByLabel(const std::wstring& label) const;
    // The label a user sees for the control: its own, or the one of the label before it.
    std::wstring LabelOf(const CControl& control) const;

    CControl* GetFocus() const { return m_focus; }
    // Focus to the control; an edit box gets its whole text selected.
    void GotoDlgCtrl(CControl* control);

    // Moves values between members and controls (DoDataExchange). Saving stops at the first
    // refusal, which has shown its message and put the focus on the control; answers false then.
    bool UpdateData(bool saveAndValidate = true);

    // Command handling, like a message map: handlers run for (id, code) in the order added.
    void OnNotify(int32_t id, Notification code, std::function<void()> handler);
    void OnClicked(int32_t id, std::function<void()> handler);
    // Dispatches a control's notification; answers true when some handler ran.
    virtual bool OnCommand(int32_t id, Notification code);

    // Whether the user changed something in this window since it was built: typed, chose,
    // checked or clicked a button of the form (OK, Cancel and Help aside).
    bool HasUserChanges() const { return m_userChanged; }

    // F1 or the Help command; nothing by default.
    virtual void OnHelp() {}

    // Building and destroying the window, done by the sheet or the dialog: the window is built
    // on `backend` (null: the process-wide one), and the window's own messages (a refused
    // value) go to `messages` (null: the process-wide handler).
    void CreateFromTemplate(IBackend* backend = nullptr, IMessageHandler* messages = nullptr);
    IBackend* FormBackend() const;
    IMessageHandler* FormMessageHandler() const;
    void DestroyWindow();
    IFormView* View() const { return m_view.get(); }

protected:
    // The window and its controls exist; the default moves members to the controls.
    virtual bool OnInitDialog();
    // The window is about to go; controls still hold their values.
    virtual void OnDestroy() {}
    // The title changed (SetWindowText); a dialog tells its window.
    virtual void OnTitleChanged() {}
    virtual void DoDataExchange(CDataExchange& /*dx*/) {}

    // Lets a member object of the form (for example a list with type-ahead) be the control with
    // this template id. Call it in the constructor, before the window is built.
    void BindControl(int32_t id, CControl& control);

private:
    friend class CControl;
    void ControlChanged(CControl& control, Change what, int index);
    void UserNotified(const CControl& control, Notification code);
    void SetFocusTo(CControl* control);

    CDialogTemplate m_template;
    std::wstring m_title;
    bool m_window = false;
    bool m_userChanged = false;
    std::vector<CControl*> m_controls;
    std::vector<std::unique_ptr<CControl>> m_owned;
    std::map<std::pair<int32_t, Notification>, std::vector<std::function<void()>>> m_handlers;
    CControl* m_focus = nullptr;
    std::unique_ptr<IFormView> m_view;
    IBackend* m_backend = nullptr;
    IMessageHandler* m_messages = nullptr;
};

} // namespace intake::ui
