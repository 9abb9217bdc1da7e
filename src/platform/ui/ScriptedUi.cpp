#include "intake/ScriptedUi.h"

#include "intake/Text.h"
#include "intake/ui/Button.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/Edit.h"
#include "intake/ui/FormWindow.h"
#include "intake/ui/Modal.h"
#include "intake/ui/PropertyPage.h"
#include "intake/ui/PropertySheet.h"
#include "intake/ui/RichTextView.h"

#include <cstdio>
#include <optional>

namespace intake::ui {
namespace {

// The scripted run needs no window: ending the run is seen by the loop itself.
class CQuietModalView : public IModalView {
public:
    void OnTitleChanged() override {}
    void OnEnded() override {}
};

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

} // namespace

// An index outside the captured forms, negative ones included, gives a shared empty state, so a
// caller needs no bounds check. The reference points into this report and must not outlive it.
const CFormState& CRunReport::Page(int index) const {
    static const CFormState none;
    if (index < 0 || static_cast<size_t>(index) >= forms.size()) {
        return none;
    }
    return forms[static_cast<size_t>(index)];
}

// What the two setters return is kept for the destructor to put back. Of two overlapping objects
// the later one must therefore be destroyed first, or a pointer to a dead object would be
// installed again.
CScriptedUi::CScriptedUi()
    : m_previousBackend(SetBackend(this)), m_previousHandler(SetMessageHandler(this)) {}

CScriptedUi::CScriptedUi(CNotInstalled) : m_installed(false) {}

CScriptedUi::~CScriptedUi() {
    if (m_installed) {
        SetMessageHandler(m_previousHandler);
        SetBackend(m_previousBackend);
    }
}

// Nothing runs here: actions wait in the order queued until RunModal takes them. Returning the
// object lets a script be written as one chain.
CScriptedUi& CScriptedUi::Queue(CAction action) {
    m_actions.push_back(std::move(action));
    return *this;
}

CScriptedUi& CScriptedUi::Type(const CControlRef& control, const std::wstring& text) {
    return Queue({CAction::TypeText, control, text, 0, {}});
}
CScriptedUi& CScriptedUi::Choose(const CControlRef& control, const std::wstring& entry) {
    return Queue({CAction::ChooseEntry, control, entry, 0, {}});
}
CScriptedUi& CScriptedUi::ChooseIndex(const CControlRef& control, int index) {
    return Queue({CAction::ChooseAt, control, {}, index, {}});
}
CScriptedUi& CScriptedUi::TypeKeys(const CControlRef& control, const std::wstring& keys) {
    return Queue({CAction::TypeChars, control, keys, 0, {}});
}
CScriptedUi& CScriptedUi::PressKey(const CControlRef& control, Key key) {
    return Queue({CAction::KeyDown, control, {}, static_cast<int>(key), {}});
}
CScriptedUi& CScriptedUi::Click(const CControlRef& control) {
    return Queue({CAction::ClickIt, control, {}, 0, {}});
}
CScriptedUi& CScriptedUi::Check(const CControlRef& control, bool checked) {
    return Queue({CAction::SetCheck, control, {}, checked ? 1 : 0, {}});
}
CScriptedUi& CScriptedUi::SwitchPage(int index) {
    return Queue({CAction::PageAt, IDC_STATIC, {}, index, {}});
}
CScriptedUi& CScriptedUi::SwitchPage(const std::wstring& caption) {
    return Queue({CAction::PageNamed, IDC_STATIC, caption, 0, {}});
}
CScriptedUi& CScriptedUi::Escape() {
    return Queue({CAction::Dismiss, IDC_STATIC, {}, 0, {}});
}

CScriptedUi& CScriptedUi::Help() {
    return Queue({CAction::F1, IDC_STATIC, {}, 0, {}});
}
CScriptedUi& CScriptedUi::Ok() {
    return Queue({CAction::OkButton, IDC_STATIC, {}, 0, {}});
}
CScriptedUi& CScriptedUi::Cancel() {
    return Queue({CAction::CancelButton, IDC_STATIC, {}, 0, {}});
}
CScriptedUi& CScriptedUi::Then(std::function<void(CScriptedUi&)> step) {
    return Queue({CAction::Step, IDC_STATIC, {}, 0, std::move(step)});
}

CScriptedUi& CScriptedUi::Answer(MessageAnswer answer) {
    m_answers.push_back(answer);
    return *this;
}

std::vector<std::wstring> CScriptedUi::MessageTexts() const {
    std::vector<std::wstring> texts;
    for (const CShownMessage& message : m_messages) {
        texts.push_back(message.text);
    }
    return texts;
}

// A report is added when its run ends, so a nested dialog's report comes before that of the dialog
// that opened it.
const CRunReport& CScriptedUi::LastRun() const {
    static const CRunReport none;
    return m_runs.empty() ? none : m_runs.back();
}

// The last entry of m_open is the innermost running dialog. The state is captured anew on each
// call, and is empty when no dialog runs or it has no active form.
CFormState CScriptedUi::Current() const {
    if (m_open.empty() || m_open.back()->ActiveForm() == nullptr) {
        return {};
    }
    return CaptureForm(*m_open.back()->ActiveForm());
}

std::unique_ptr<IFormView> CScriptedUi::CreateFormView(CFormWindow& /*form*/) {
    return nullptr;
}

// Counts changes from hidden to shown, not calls: true, true, false, true adds two.
void CScriptedUi::ShowBusyCursor(bool busy) {
    if (busy && !m_busy) {
        ++m_busyShows;
    }
    m_busy = busy;
}

// The message is recorded before an answer is chosen, with the title of the innermost dialog, or
// an empty one when none is open.
MessageAnswer CScriptedUi::OnMessage(const std::wstring& text, MessageStyle style) {
    m_messages.push_back({text, style, m_open.empty() ? std::wstring() : m_open.back()->Title(),
                          BusyCursorVisible()});
    // Messages that are not questions return before the queue is touched, so they use up no answer
    // meant for a later question.
    if (style != MessageStyle::Question) {
        return MessageAnswer::Ok;
    }
    if (m_answers.empty()) {
        return MessageAnswer::No;
    }
    const MessageAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

int CScriptedUi::RunModal(CModal& modal) {
    CQuietModalView view;
    m_open.push_back(&modal);
    modal.BeginRun(&view);
    bool scriptEnded = false;
    bool busySeen = false;
    std::optional<CUserTurn> turn(std::in_place, this); // the loop is the user's turn
    while (!modal.IsEnded()) {
        busySeen = busySeen || BusyCursorVisible();
        std::wstring problem;
        if (m_actions.empty()) {
            scriptEnded = true;
            problem = L"The script ended while " + Quoted(modal.Title()) + L" was open";
        } else {
            CAction action = std::move(m_actions.front());
            m_actions.pop_front();
            // What the user does sets the component to work, except test code's own steps.
            std::optional<CComponentWork> work;
            if (action.kind != CAction::Step) {
                work.emplace(this);
            }
            problem = Perform(action, modal);
        }
        if (!problem.empty()) {
            problem += L"; it was cancelled.";
            std::fprintf(stderr, "%s\n", ToUtf8(problem).c_str());
            m_problems.push_back(problem);
            modal.UserCancel();
            if (!modal.IsEnded()) {
                modal.EndDialog(IDCANCEL);
            }
        }
    }
    turn.reset();

    CRunReport report;
    report.title = modal.Title();
    report.result = modal.Result();
    report.scriptEnded = scriptEnded;
    report.busyCursorSeen = busySeen;
    if (CPropertySheet* sheet = modal.AsSheet()) {
        report.activePage = sheet->GetActiveIndex();
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            report.forms.push_back(CaptureForm(*sheet->GetPage(i)));
        }
    } else if (CFormWindow* form = modal.ActiveForm()) {
        report.forms.push_back(CaptureForm(*form));
    }
    modal.EndRun();
    m_open.pop_back();
    m_runs.push_back(std::move(report));
    return modal.Result();
}

std::wstring CScriptedUi::Perform(CAction& action, CModal& modal) {
    switch (action.kind) {
    case CAction::OkButton:
        modal.UserOk();
        return {};
    case CAction::CancelButton:
        modal.UserCancel();
        return {};
    case CAction::F1:
        modal.UserHelp();
        return {};
    case CAction::Dismiss:
        modal.UserDismiss();
        return {};
    case CAction::Step:
        action.step(*this);
        return {};
    case CAction::PageAt:
    case CAction::PageNamed: {
        CPropertySheet* sheet = modal.AsSheet();
        if (sheet == nullptr) {
            return Quoted(modal.Title()) + L" has no pages";
        }
        int index = action.number;
        if (action.kind == CAction::PageNamed) {
            index = -1;
            for (int i = 0; i < sheet->GetPageCount(); ++i) {
                if (sheet->GetPage(i)->Caption() == action.text) {
                    index = i;
                }
            }
        }
        if (index < 0 || index >= sheet->GetPageCount()) {
            return Quoted(modal.Title()) + L" has no page " +
                   (action.kind == CAction::PageNamed ? Quoted(action.text)
                                                      : std::to_wstring(action.number));
        }
        sheet->UserSelectPage(index);
        return {};
    }
    default:
        break;
    }

    CFormWindow* form = modal.ActiveForm();
    CControl* control = nullptr;
    if (form != nullptr) {
        control = action.control.ById() ? form->GetDlgItem(action.control.Id())
                                        : form->FindByLabel(action.control.Label());
    }
    const std::wstring where = action.control.Describe() + L" of " +
                               Quoted(form != nullptr ? form->GetWindowText() : modal.Title());
    if (control == nullptr) {
        return L"There is no " + where + (action.control.ById() ? L"" : L", or more than one");
    }
    if (!control->IsWindowEnabled() || !control->IsWindowVisible()) {
        return L"The user cannot reach the " +
               std::wstring(control->IsWindowVisible() ? L"disabled " : L"hidden ") + where;
    }

    switch (action.kind) {
    case CAction::TypeText:
        if (auto* edit = dynamic_cast<CEdit*>(control)) {
            return edit->UserType(action.text) ? L""
                                               : L"The read-only " + where + L" takes no text";
        }
        if (auto* view = dynamic_cast<CRichTextView*>(control)) {
            return view->UserType(action.text) ? L""
                                               : L"The read-only " + where + L" takes no text";
        }
        return L"The " + where + L" is no text box";
    case CAction::ChooseEntry:
    case CAction::ChooseAt: {
        auto* list = dynamic_cast<CComboBox*>(control);
        if (list == nullptr) {
            return L"The " + where + L" is no list";
        }
        const int index = action.kind == CAction::ChooseAt ? action.number
                                                           : list->FindStringExact(-1, action.text);
        if (!list->UserChoose(index)) {
            return L"The " + where + L" has no entry " +
                   (action.kind == CAction::ChooseAt ? std::to_wstring(action.number)
                                                     : Quoted(action.text));
        }
        return {};
    }
    case CAction::TypeChars:
        control->SetFocus();
        for (const wchar_t c : action.text) {
            if (control->OnChar(c)) {
                continue;
            }
            // What an edit box does with a character it does not consume itself.
            if (auto* edit = dynamic_cast<CEdit*>(control)) {
                std::wstring text = edit->GetWindowText();
                if (c == L'\b') {
                    if (!text.empty()) {
                        text.pop_back();
                    }
                } else {
                    text += c;
                }
                edit->UserType(text);
            }
        }
        return {};
    case CAction::KeyDown: {
        const auto key = static_cast<Key>(action.number);
        control->SetFocus();
        if (!control->OnKeyDown(key) && key == Key::F1) {
            modal.UserHelp();
        }
        return {};
    }
    case CAction::ClickIt:
    case CAction::SetCheck: {
        auto* button = dynamic_cast<CButton*>(control);
        if (button == nullptr) {
            return L"The " + where + L" is no button";
        }
        if (action.kind == CAction::SetCheck && button->GetCheck() == action.number) {
            return {};
        }
        button->UserClick();
        return {};
    }
    default:
        return {};
    }
}

} // namespace intake::ui
