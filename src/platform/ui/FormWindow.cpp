#include "intake/ui/FormWindow.h"

#include "intake/ui/Backend.h"
#include "intake/ui/Button.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/Edit.h"
#include "intake/ui/MessageBox.h"
#include "intake/ui/RichTextView.h"
#include "platform/ui/DataExchange.h"

namespace intake::ui {
namespace {

std::unique_ptr<CControl> MakeControl(ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit:
        return std::make_unique<CEdit>();
    case ControlKind::DropList:
        return std::make_unique<CComboBox>();
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::Button:
        return std::make_unique<CButton>(kind);
    case ControlKind::RichText:
        return std::make_unique<CRichTextView>();
    case ControlKind::Label:
    case ControlKind::Group:
        break;
    }
    // Labels and groups leave the switch and become static controls, as would a kind with no case
    // of its own.
    return std::make_unique<CStatic>(kind);
}

bool HasCaption(ControlKind kind) {
    return kind == ControlKind::CheckBox || kind == ControlKind::RadioButton ||
           kind == ControlKind::Button || kind == ControlKind::Label || kind == ControlKind::Group;
}

bool TakesFocus(const CControl& control) {
    return control.IsWindowEnabled() && control.IsWindowVisible() &&
           control.Kind() != ControlKind::Label && control.Kind() != ControlKind::Group;
}

} // namespace

CFormWindow::CFormWindow(CDialogTemplate form)
    : m_template(std::move(form)), m_title(m_template.title) {
    for (const CControlTemplate& control : m_template.controls) {
        // m_owned keeps the control alive and m_controls keeps its place; BindControl can later
        // change the second without the first.
        m_owned.push_back(MakeControl(control.kind));
        m_controls.push_back(m_owned.back().get());
        m_controls.back()->Attach(*this, control);
    }
}

CFormWindow::~CFormWindow() = default;

// Puts a control owned by the caller in the place of the one made from the template. The form
// keeps a plain pointer, so the caller's control has to live as long as the form uses it. The
// replaced control is destroyed, and pointers to it taken earlier are dead. An unknown id changes
// nothing.
void CFormWindow::BindControl(int32_t id, CControl& control) {
    for (size_t i = 0; i < m_controls.size(); ++i) {
        if (m_template.controls[i].id != id) {
            continue;
        }
        for (auto it = m_owned.begin(); it != m_owned.end(); ++it) {
            if (it->get() == m_controls[i]) {
                m_owned.erase(it);
                break;
            }
        }
        m_controls[i] = &control;
        control.Attach(*this, m_template.controls[i]);
        return;
    }
}

void CFormWindow::SetWindowText(const std::wstring& title) {
    m_title = title;
    if (m_view) {
        m_view->OnTitleChanged();
    }
    // The view is told first, then the derived class, which may have a modal view to tell as well.
    OnTitleChanged();
}

CControl* CFormWindow::GetDlgItem(int32_t id) const {
    // Before opening and after closing, a lookup finds nothing, even for an id in the template.
    if (!m_window) {
        return nullptr;
    }
    for (CControl* control : m_controls) {
        if (control->GetDlgCtrlID() == id) {
            return control;
        }
    }
    return nullptr;
}

CEdit* CFormWindow::GetEdit(int32_t id) const {
    // Gives null for an unknown id as well as for a control of another class; the other typed
    // getters below work the same way.
    return dynamic_cast<CEdit*>(GetDlgItem(id));
}
CComboBox* CFormWindow::GetComboBox(int32_t id) const {
    return dynamic_cast<CComboBox*>(GetDlgItem(id));
}
CButton* CFormWindow::GetButton(int32_t id) const {
    return dynamic_cast<CButton*>(GetDlgItem(id));
}
CStatic* CFormWindow::GetStatic(int32_t id) const {
    return dynamic_cast<CStatic*>(GetDlgItem(id));
}
CRichTextView* CFormWindow::GetRichText(int32_t id) const {
    return dynamic_cast<CRichTextView*>(GetDlgItem(id));
}

// Tries three sources in order: the control's own caption, the label in its template, and the text
// of a label directly before it when the template has the Beside flag. Empty when none applies.
std::wstring CFormWindow::LabelOf(const CControl& control) const {
    if (HasCaption(control.Kind())) {
        return control.GetWindowText();
    }
    if (!control.Template().label.empty()) {
        return control.Template().label;
    }
    // Starts at 1 because the first control has none before it.
    for (size_t i = 1; i < m_controls.size(); ++i) {
        if (m_controls[i] == &control && (control.Template().flags & Beside) != 0 &&
            m_controls[i - 1]->Kind() == ControlKind::Label) {
            return m_controls[i - 1]->GetWindowText();
        }
    }
    return {};
}

CControl* CFormWindow::FindByLabel(const std::wstring& label) const {
    CControl* found = nullptr;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        CControl* control = m_controls[i];
        // A label that names the control beside it does not count as a control of its own.
        const bool namesNext = control->Kind() == ControlKind::Label && i + 1 < m_controls.size() &&
                               (m_controls[i + 1]->Template().flags & Beside) != 0 &&
                               m_controls[i + 1]->Template().label.empty() &&
                               !HasCaption(m_controls[i + 1]->Kind());
        if (namesNext || LabelOf(*control) != label) {
            continue;
        }
        if (found != nullptr) {
            // Two controls with the same label give null, just like none at all, so a caller does
            // not get an arbitrary one.
            return nullptr;
        }
        found = control;
    }
    return found;
}

void CFormWindow::GotoDlgCtrl(CControl* control) {
    if (control == nullptr || !control->IsWindow()) {
        return;
    }
    control->SetFocus();
    if (auto* edit = dynamic_cast<CEdit*>(control)) {
        // From 0 to -1 selects the whole text.
        edit->SetSel(0, -1);
    }
}

void CFormWindow::SetFocusTo(CControl* control) {
    // Stops a repeated request for the same control from reaching the view.
    if (m_focus == control) {
        return;
    }
    m_focus = control;
    if (m_view) {
        m_view->OnFocusChanged(control);
    }
}

void CFormWindow::ControlChanged(CControl& control, Change what, int index) {
    if (m_view) {
        m_view->OnControlChanged(control, what, index);
    }
}

// Returns false when the form is not open or when the exchange gives up by throwing
// CDataExchangeFailure. Other exceptions pass through to the caller.
bool CFormWindow::UpdateData(bool saveAndValidate) {
    if (!m_window) {
        return false;
    }
    CDataExchange dx(*this, saveAndValidate);
    try {
        DoDataExchange(dx);
    } catch (const CDataExchangeFailure&) {
        return false;
    }
    return true;
}

void CFormWindow::OnNotify(int32_t id, Notification code, std::function<void()> handler) {
    // Handlers for the same id and code add up and run in the order they were registered.
    m_handlers[{id, code}].push_back(std::move(handler));
}

void CFormWindow::OnClicked(int32_t id, std::function<void()> handler) {
    OnNotify(id, Notification::Clicked, std::move(handler));
}

// Notifications come from what the user does only (the controls' User* calls).
void CFormWindow::UserNotified(const CControl& control, Notification code) {
    const int32_t id = control.GetDlgCtrlID();
    if (code == Notification::Clicked && control.Kind() == ControlKind::Button &&
        (id == IDOK || id == IDCANCEL || id == ID_HELP)) {
        return;
    }
    m_userChanged = true;
}

bool CFormWindow::OnCommand(int32_t id, Notification code) {
    const auto it = m_handlers.find({id, code});
    if (it == m_handlers.end()) {
        return false;
    }
    // A handler may add handlers; run the ones registered now.
    const std::vector<std::function<void()>> handlers = it->second;
    for (const auto& handler : handlers) {
        handler();
    }
    return true;
}

IBackend* CFormWindow::FormBackend() const {
    return m_backend != nullptr ? m_backend : GetBackend();
}

IMessageHandler* CFormWindow::FormMessageHandler() const {
    return m_messages != nullptr ? m_messages : GetMessageHandler();
}

bool CFormWindow::OnInitDialog() {
    return UpdateData(false);
}

void CFormWindow::CreateFromTemplate(IBackend* backend, IMessageHandler* messages) {
    if (m_window) {
        return;
    }
    m_backend = backend;
    m_messages = messages;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        m_controls[i]->Attach(*this, m_template.controls[i]);
    }
    for (CControl* control : m_controls) {
        control->m_window = true;
    }
    m_window = true;
    m_userChanged = false;
    m_focus = nullptr;
    if (IBackend* shown = FormBackend()) {
        m_view = shown->CreateFormView(*this);
    }
    OnInitDialog();
    if (m_focus == nullptr) {
        for (CControl* control : m_controls) {
            if (TakesFocus(*control)) {
                GotoDlgCtrl(control);
                break;
            }
        }
    }
}

// Does nothing for a form that is not open, which lets a property sheet call it for pages that
// were not shown. OnDestroy runs while controls and view still work; the view goes before the
// controls are detached, so it hears nothing of that.
void CFormWindow::DestroyWindow() {
    if (!m_window) {
        return;
    }
    OnDestroy();
    m_view.reset();
    for (CControl* control : m_controls) {
        control->Detach();
    }
    m_window = false;
    m_focus = nullptr;
}

} // namespace intake::ui
