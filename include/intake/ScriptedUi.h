#pragma once

#include "intake/Export.h"
#include "intake/ui/Backend.h"
#include "intake/ui/Control.h"
#include "intake/ui/FormState.h"
#include "intake/ui/MessageBox.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// The scripted form backend: no display. A test queues what the user does, runs the code that
// opens the forms, then reads back what was shown. docs/testing.md documents it.
//
//     intake::ui::CScriptedUi ui;
//     ui.Type(1047, L"Dryer").Choose(L"Final Product :", L"Water").Ok();
//     ui.Answer(intake::ui::MessageAnswer::Yes);
//     exporter.NewOrEditProcess(...);
//     EXPECT_EQ(ui.MessageTexts(), ...);
//     EXPECT_EQ(ui.LastRun().Page(0).Control(1047).text, L"Dryer");
//
// Actions are consumed in order by whatever modal run is innermost at the time, so the script of
// a dialog opened from a page button simply follows the click that opens it. A run whose
// script ends while it is still open is cancelled (as Cancel would) and reported in Problems();
// an action that cannot be done (no such control, a disabled one, no such entry) is reported
// and cancels the run. Nothing ever waits.

namespace intake::ui {

class CModal;

struct CShownMessage {
    std::wstring text;
    MessageStyle style = MessageStyle::Plain;
    std::wstring form;           // title of the innermost form open at the time, empty for none
    bool busyCursorSeen = false; // the busy cursor showed while the box waited for the user
};

// One finished modal run, as its window looked at the end.
struct INTAKE_EXPORT CRunReport {
    std::wstring title;
    int result = IDCANCEL;
    bool scriptEnded = false;      // cancelled because the script ran out
    bool busyCursorSeen = false;   // the busy cursor showed at some point while the run waited
    int activePage = -1;           // sheets: the page active at the end
    std::vector<CFormState> forms; // a dialog: one; a sheet: every page in page order

    // The dialog, or the sheet's page by index (a not-shown state when out of range).
    const CFormState& Form() const { return Page(activePage < 0 ? 0 : activePage); }
    const CFormState& Page(int index) const;
};

class INTAKE_EXPORT CScriptedUi final : public IBackend, public IMessageHandler {
public:
    // Installs itself as the backend and the message handler; the destructor restores both.
    CScriptedUi();
    // Installs nothing: for a context of its own (CIntakeContext::UseBackend and
    // UseMessageHandler), as a thread of its own needs.
    struct CNotInstalled {};
    explicit CScriptedUi(CNotInstalled);
    ~CScriptedUi() override;
    CScriptedUi(const CScriptedUi&) = delete;
    CScriptedUi& operator=(const CScriptedUi&) = delete;

    // What the user does, in order, in the next modal runs.
    // Replaces the text of an edit box or rich-text view, as typed (cut to the box's limit).
    CScriptedUi& Type(const CControlRef& control, const std::wstring& text);
    // Picks the list entry whose text equals `entry` (ignoring case), like a mouse pick.
    CScriptedUi& Choose(const CControlRef& control, const std::wstring& entry);
    CScriptedUi& ChooseIndex(const CControlRef& control, int index);
    // Types characters into a control one by one; L'\b' is Backspace.
    CScriptedUi& TypeKeys(const CControlRef& control, const std::wstring& keys);
    CScriptedUi& PressKey(const CControlRef& control, Key key);
    CScriptedUi& PressDelete(const CControlRef& control) { return PressKey(control, Key::Delete); }
    // Clicks a button, check box or radio button.
    CScriptedUi& Click(const CControlRef& control);
    // Clicks a check box when its state is not `checked` yet.
    CScriptedUi& Check(const CControlRef& control, bool checked = true);
    // Picks a sheet's tab by index or caption (the leave check may refuse; that is no problem).
    CScriptedUi& SwitchPage(int index);
    CScriptedUi& SwitchPage(const std::wstring& caption);
    CScriptedUi& Help(); // F1
    CScriptedUi& Ok();
    CScriptedUi& Cancel();
    // Escape or the window's close button: after changes it asks whether to discard them (answer
    // with Answer; without one the window stays open), without changes it is Cancel.
    CScriptedUi& Escape();
    // Runs test code at this point of the script (for example to read Current()).
    CScriptedUi& Then(std::function<void(CScriptedUi&)> step);

    // Answers to Yes/No questions, in order; a question without one is answered No.
    CScriptedUi& Answer(MessageAnswer answer);

    // Reading back.
    const std::vector<CShownMessage>& Messages() const { return m_messages; }
    std::vector<std::wstring> MessageTexts() const;
    void ClearMessages() { m_messages.clear(); }
    const std::vector<CRunReport>& Runs() const { return m_runs; }
    // The run that ended last (an empty report when none did).
    const CRunReport& LastRun() const;
    // Script mistakes and runs cancelled because their script ended.
    const std::vector<std::wstring>& Problems() const { return m_problems; }
    size_t PendingActions() const { return m_actions.size(); }
    // The form the user works in now (innermost run), for use inside Then.
    CFormState Current() const;
    CModal* CurrentModal() const { return m_open.empty() ? nullptr : m_open.back(); }
    // Whether the host asks for the busy cursor (its counter is above zero).
    bool BusyCursorShown() const { return m_busy; }
    int BusyCursorShows() const { return m_busyShows; }
    // The notes shown while something was waited for (WaitShowingNote), in order.
    const std::vector<std::wstring>& Notes() const { return m_notes; }
    // What the user sees: the busy cursor is asked for and no form waits for the user.
    bool BusyCursorVisible() const { return m_busy && m_userTurns <= 0; }

    // IBackend and IMessageHandler.
    int RunModal(CModal& modal) override;
    std::unique_ptr<IFormView> CreateFormView(CFormWindow& form) override;
    void ShowBusyCursor(bool busy) override;
    void WaitShowingNote(const std::wstring& note, const std::function<void()>& wait) override;
    void OnUserTurn(bool begins) override { m_userTurns += begins ? 1 : -1; }
    MessageAnswer OnMessage(const std::wstring& text, MessageStyle style) override;

private:
    struct CAction {
        enum Kind {
            TypeText,
            ChooseEntry,
            ChooseAt,
            TypeChars,
            KeyDown,
            ClickIt,
            SetCheck,
            PageAt,
            PageNamed,
            F1,
            OkButton,
            CancelButton,
            Step,
            Dismiss
        } kind;
        CControlRef control = IDC_STATIC;
        std::wstring text;
        int number = 0;
        std::function<void(CScriptedUi&)> step;
    };

    CScriptedUi& Queue(CAction action);
    // Empty when done; otherwise what went wrong.
    std::wstring Perform(CAction& action, CModal& modal);

    std::deque<CAction> m_actions;
    std::deque<MessageAnswer> m_answers;
    std::vector<CShownMessage> m_messages;
    std::vector<CRunReport> m_runs;
    std::vector<std::wstring> m_problems;
    std::vector<std::wstring> m_notes;
    std::vector<CModal*> m_open;
    bool m_busy = false;
    int m_busyShows = 0;
    int m_userTurns = 0;
    bool m_installed = true;
    IBackend* m_previousBackend = nullptr;
    IMessageHandler* m_previousHandler = nullptr;
};

} // namespace intake::ui
