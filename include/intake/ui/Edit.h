#pragma once

#include "intake/Export.h"
#include "intake/ui/Control.h"

// A text box. The limit bounds what the user can type; text set by the program may be longer,
// which the data exchange then refuses (see DDX_Text).

namespace intake::ui {

class INTAKE_EXPORT CEdit : public CControl {
public:
    CEdit() : CControl(ControlKind::Edit) {}

    void SetWindowText(const std::wstring& text) override;

    void SetLimitText(int32_t limit);
    int32_t GetLimitText() const { return m_limit; }
    void SetReadOnly(bool readOnly = true);
    bool IsReadOnly() const { return m_readOnly; }

    // Selects characters [start, end); end -1 selects to the end of the text.
    void SetSel(int32_t start, int32_t end);
    int32_t GetSelStart() const { return m_selStart; }
    int32_t GetSelEnd() const { return m_selEnd; }

    // The user replaces the whole text by typing (cut to the limit). False when the box is
    // read-only or disabled, and nothing changes then.
    bool UserType(const std::wstring& text);

protected:
    void Reset() override;

private:
    int32_t m_limit = 0;
    bool m_readOnly = false;
    int32_t m_selStart = 0;
    int32_t m_selEnd = 0;
};

} // namespace intake::ui
