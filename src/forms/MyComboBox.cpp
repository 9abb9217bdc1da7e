#include "forms/MyComboBox.h"

#include <atomic>
#include <chrono>
#include <mutex>

using intake::ui::CB_ERR;
using intake::ui::Key;
using intake::ui::Notification;

namespace {

int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Process-wide by design: typing in one list and then in another within the timeout continues
// the second list's prefix. Lists of two components on two threads may type at once, hence the
// atomic time and the lock around the (test-set) clock.
std::mutex g_clockLock;
CMyComboBox::Clock g_clock = SteadyMilliseconds;
std::atomic<int64_t> g_lastKeystroke{0};

int64_t Now() {
    CMyComboBox::Clock clock;
    {
        std::lock_guard lock(g_clockLock);
        clock = g_clock;
    }
    return clock();
}

bool IsLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

} // namespace

CMyComboBox::Clock CMyComboBox::SetClock(Clock clock) {
    std::lock_guard lock(g_clockLock);
    Clock previous = g_clock;
    g_clock = clock ? std::move(clock) : Clock(SteadyMilliseconds);
    return previous;
}

bool CMyComboBox::OnChar(wchar_t c) {
    const int64_t now = Now();
    if (now - g_lastKeystroke.exchange(now) > kPrefixTimeoutMs) {
        m_TypeAheadPrefix.clear();
    }

    if (IsLetter(c)) {
        const size_t p = m_TypeAheadPrefix.size();
        m_TypeAheadPrefix += c;
        while (SelectString(-1, m_TypeAheadPrefix) == CB_ERR) {
            const wchar_t letter = m_TypeAheadPrefix[p];
            if (letter == L'a' || letter == L'A') {
                m_TypeAheadPrefix.resize(p);
                return true;
            }
            const wchar_t lower = letter >= L'a' ? letter : static_cast<wchar_t>(letter + 32);
            m_TypeAheadPrefix[p] = static_cast<wchar_t>(lower - 1);
        }
    } else if (c == L'\b') {
        if (!m_TypeAheadPrefix.empty()) {
            m_TypeAheadPrefix.pop_back();
        }
        SelectString(-1, m_TypeAheadPrefix);
        return true;
    } else {
        m_TypeAheadPrefix += c;
        if (SelectString(-1, m_TypeAheadPrefix) == CB_ERR && c != L' ') {
            m_TypeAheadPrefix.clear();
        }
    }
    ConfirmSelection();
    return true;
}

void CMyComboBox::ConfirmSelection() {
    // At 30 characters the prefix starts afresh with the next key, which bounds its length; the
    // selection is left as it is.
    if (m_TypeAheadPrefix.size() >= static_cast<size_t>(kMaxPrefix)) {
        m_TypeAheadPrefix.clear();
    }
    Notify(Notification::SelEndOk);
}

bool CMyComboBox::OnKeyDown(Key key) {
    if (key == Key::Delete) {
        SetCurSel(-1);
    }
    return CComboBox::OnKeyDown(key);
}

void CMyComboBox::Reset() {
    CComboBox::Reset();
    m_TypeAheadPrefix.clear();
}
