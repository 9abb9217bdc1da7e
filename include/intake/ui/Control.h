#pragma once

#include "intake/Export.h"
#include "intake/ui/DialogTemplate.h"

#include <cstdint>
#include <string>

// A control of a form, built from its template entry when the form's window is built. The
// object outlives the window: between windows it keeps its id and template but has no content,
// and IsWindow() answers false. State lives here; a backend's view only mirrors it.

namespace intake::ui {

class CFormWindow;

// What a control tells its form (the parent's command handlers, see CFormWindow::OnCommand).
enum class Notification {
    Clicked,   // a button, check box or radio button was clicked
    Changed,   // the user changed the text of an edit box or rich-text view
    SelChange, // the user moved the selection of a list
    SelEndOk,  // the user confirmed a list's selection (mouse pick, type-ahead)
};

// What changed in a control, for the backend's view.
enum class Change {
    Text,          // text or caption
    EntryInserted, // list entry at index
    EntryRemoved,  // list entry at index
    EntryValue,    // item value of the list entry at index
    EntriesReset,  // the entries changed all at once: emptied, or many added
    Selection,     // list selection
    Check,         // check state
    Enabled,
    Visible,
    ReadOnly,
    EditSelection, // selected characters of an edit box
    Limit,         // text limit of an edit box
};

// Keys that reach a control as key-down events; typed characters go through OnChar.
enum class Key { Delete, Up, Down, Home, End, PageUp, PageDown, Enter, Escape, F1, Other };

class INTAKE_EXPORT CControl {
public:
    explicit CControl(ControlKind kind) : m_template{IDC_STATIC, kind, {}, 0, {}, NoFlags} {}
    virtual ~CControl() = default;
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    int32_t GetDlgCtrlID() const { return m_template.id; }
    ControlKind Kind() const { return m_template.kind; }
    const CControlTemplate& Template() const { return m_template; }
    CFormWindow* GetParent() const { return m_parent; }
    bool IsWindow() const { return m_window; }

    void EnableWindow(bool enable = true);
    bool IsWindowEnabled() const { return m_enabled; }
    void ShowWindow(bool show);
    bool IsWindowVisible() const { return m_visible; }

    // Focus is the form's; a control without a window cannot take it.
    void SetFocus();
    bool HasFocus() const;

    // Caption of buttons and labels, content of edit boxes, selected entry of a list.
    virtual void SetWindowText(const std::wstring& text);
    virtual std::wstring GetWindowText() const { return m_text; }

    // What the user does, called by the backends. Answer true when the control consumed the
    // input, false to let the backend's own handling go on.
    virtual bool OnChar(wchar_t /*c*/) { return false; }
    virtual bool OnKeyDown(Key /*key*/) { return false; }

protected:
    // Tells the form's view (if any) that the control changed.
    void Changed(Change what, int index = -1);
    // Sends a notification to the form's command handlers.
    void Notify(Notification code);
    // Content of a fresh window; the template gives id, caption and flags.
    virtual void Reset();

    std::wstring m_text;

private:
    friend class CFormWindow;
    void Attach(CFormWindow& parent, const CControlTemplate& control);
    void Detach();

    CControlTemplate m_template;
    CFormWindow* m_parent = nullptr;
    bool m_window = false;
    bool m_enabled = true;
    bool m_visible = true;
};

// A static text or a group box.
class INTAKE_EXPORT CStatic : public CControl {
public:
    explicit CStatic(ControlKind kind = ControlKind::Label) : CControl(kind) {}
};

} // namespace intake::ui
