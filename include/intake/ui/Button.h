#pragma once

#include "intake/Export.h"
#include "intake/ui/Control.h"

// A push button, check box or radio button.

namespace intake::ui {

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

class INTAKE_EXPORT CButton : public CControl {
public:
    explicit CButton(ControlKind kind = ControlKind::Button) : CControl(kind) {}

    void SetCheck(int check);
    int GetCheck() const { return m_check; }

    // The user clicks: a check box toggles, a radio button checks itself and clears the other
    // radio buttons of its group; then the form gets Clicked. False when disabled or hidden.
    bool UserClick();

protected:
    void Reset() override;

private:
    int m_check = BST_UNCHECKED;
};

} // namespace intake::ui
