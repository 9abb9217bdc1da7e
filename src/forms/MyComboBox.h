#pragma once

#include "intake/ui/ComboBox.h"

#include <cstdint>
#include <functional>
#include <string>

// A sorted drop-down list with multi-letter type-ahead and clearing by the Delete key.
//
// Typed letters build a prefix (at most 30 characters) that selects the first entry beginning
// with it; a letter that matches nothing is walked back through the alphabet (m, l, k, ... in
// lower case) until something matches, or dropped when none does. All such lists share one
// time of the last keystroke: after more than 4 seconds without one, a new prefix begins.
// Every match (and every non-letter but Backspace) tells the form the selection was
// confirmed, as a mouse pick does (Notification::SelEndOk).

class CMyComboBox : public intake::ui::CComboBox {
public:
    // Milliseconds from any fixed start.
    using Clock = std::function<int64_t()>;
    static constexpr int32_t kMaxPrefix = 30;
    static constexpr int64_t kPrefixTimeoutMs = 4000;

    // Replaces the clock of all type-ahead lists (an empty one restores the system's steady
    // clock) and answers the one it replaces.
    static Clock SetClock(Clock clock);

    bool OnChar(wchar_t c) override;
    bool OnKeyDown(intake::ui::Key key) override;

    const std::wstring& TypeAheadPrefix() const { return m_TypeAheadPrefix; }

protected:
    void Reset() override;

private:
    void ConfirmSelection();

    std::wstring m_TypeAheadPrefix;
};
