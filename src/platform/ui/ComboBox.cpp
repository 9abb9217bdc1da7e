#include "intake/ui/ComboBox.h"

#include "platform/ui/TextCompare.h"

#include <algorithm>

namespace intake::ui {

void CComboBox::DeferFill(FillSource fill, std::optional<Entry> shown) {
    m_fill = std::move(fill);
    m_shown = m_fill ? std::move(shown) : std::nullopt;
    if (m_fill) {
        m_selection = CB_ERR; // the shown entry stands for it
    }
    Changed(Change::EntriesReset);
}

void CComboBox::Fill() {
    if (!m_fill) {
        return;
    }
    // Taken first: the fill adds entries through the calls that would run it again.
    const FillSource fill = std::move(m_fill);
    m_fill = nullptr;
    const std::optional<Entry> shown = std::move(m_shown);
    m_shown.reset();
    fill(*this);
    if (shown && m_selection == CB_ERR) {
        SelectValue(shown->value);
    }
    // The view showed the one entry: it takes the list as it is now.
    Changed(Change::EntriesReset);
}

void CComboBox::Need() const {
    if (m_fill) {
        // No list is made const; a const reader sees the entries it would have seen filled.
        const_cast<CComboBox*>(this)->Fill();
    }
}

int CComboBox::GetCount() const {
    Need();
    return static_cast<int>(m_entries.size());
}

const std::vector<CComboBox::Entry>& CComboBox::Entries() const {
    Need();
    return m_entries;
}

int CComboBox::GetCurSel() const {
    Need();
    return m_selection;
}

int CComboBox::AddString(const std::wstring& text) {
    return Insert(text, 0);
}

int CComboBox::AddEntry(const std::wstring& text, int32_t value) {
    return Insert(text, value);
}

int CComboBox::Insert(const std::wstring& text, int32_t value) {
    Need();
    // The entries are sorted, so the place is found by halving: after every equal text.
    const auto place = std::upper_bound(
        m_entries.begin(), m_entries.end(), text,
        [](const std::wstring& t, const Entry& e) { return CompareNoCase(t, e.text) < 0; });
    const int index = static_cast<int>(place - m_entries.begin());
    m_entries.insert(place, Entry{text, value});
    if (m_selection >= index) {
        ++m_selection;
    }
    Changed(Change::EntryInserted, index);
    return index;
}

void CComboBox::AddEntries(std::vector<Entry> entries) {
    Need();
    if (entries.empty()) {
        return;
    }
    const auto less = [](const Entry& a, const Entry& b) {
        return CompareNoCase(a.text, b.text) < 0;
    };
    std::stable_sort(entries.begin(), entries.end(), less);
    if (m_selection != CB_ERR) {
        // The selected entry moves down by the new entries placed before it.
        const auto before = std::lower_bound(entries.begin(), entries.end(),
                                             m_entries[static_cast<size_t>(m_selection)], less);
        m_selection += static_cast<int>(before - entries.begin());
    }
    const auto old = static_cast<std::ptrdiff_t>(m_entries.size());
    m_entries.insert(m_entries.end(), std::make_move_iterator(entries.begin()),
                     std::make_move_iterator(entries.end()));
    // Stable: equal texts already there stay before the new ones.
    std::inplace_merge(m_entries.begin(), m_entries.begin() + old, m_entries.end(), less);
    Changed(Change::EntriesReset);
}

int CComboBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) {
        return CB_ERR;
    }
    m_entries.erase(m_entries.begin() + index);
    // Deleting the selected entry leaves nothing selected; the next entry does not take over.
    if (m_selection == index) {
        m_selection = CB_ERR;
    } else if (m_selection > index) {
        --m_selection;
    }
    Changed(Change::EntryRemoved, index);
    return GetCount();
}

void CComboBox::ResetContent() {
    m_fill = nullptr;
    m_shown.reset();
    m_entries.clear();
    m_selection = CB_ERR;
    Changed(Change::EntriesReset);
}

std::wstring CComboBox::GetLBText(int index) const {
    if (index < 0 || index >= GetCount()) {
        return {};
    }
    return m_entries[static_cast<size_t>(index)].text;
}

int32_t CComboBox::GetItemData(int index) const {
    if (index < 0 || index >= GetCount()) {
        // An entry whose own value is -1 gives the same answer as a bad index.
        return CB_ERR;
    }
    return m_entries[static_cast<size_t>(index)].value;
}

bool CComboBox::SetItemData(int index, int32_t value) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    m_entries[static_cast<size_t>(index)].value = value;
    Changed(Change::EntryValue, index);
    return true;
}

int CComboBox::SetCurSel(int index) {
    // -1 is accepted here as the request for no selection.
    if (index < -1 || index >= GetCount()) {
        // Out of range clears the selection, as a list does, and reports the error.
        if (m_selection != CB_ERR) {
            m_selection = CB_ERR;
            Changed(Change::Selection);
        }
        return CB_ERR;
    }
    if (m_selection != index) {
        m_selection = index;
        Changed(Change::Selection);
    }
    return index;
}

int32_t CComboBox::GetSelectedValue() const {
    if (m_fill) {
        return m_shown ? m_shown->value : -1;
    }
    return m_selection == CB_ERR ? -1 : GetItemData(m_selection);
}

// The entries are sorted by text, not by value, so they are tried in turn and the first match
// wins. Without a match the selection stays as it was.
int CComboBox::SelectValue(int32_t value) {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_entries[static_cast<size_t>(i)].value == value) {
            return SetCurSel(i);
        }
    }
    return CB_ERR;
}

int CComboBox::FindString(int startAfter, const std::wstring& text) const {
    // Every entry starts with the empty text, so it is refused instead of matching the first one
    // tried.
    if (text.empty()) {
        return CB_ERR;
    }
    const int count = GetCount();
    const int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
    // From the entry after `startAfter` to the end, then round from the top.
    for (int k = 0; k < count; ++k) {
        // With 5 entries and startAfter 3, first is 4 and the order is 4, 0, 1, 2, 3: the starting
        // entry is tried last.
        const int i = (first + k) % count;
        if (StartsWithNoCase(m_entries[static_cast<size_t>(i)].text, text)) {
            return i;
        }
    }
    return CB_ERR;
}

// Goes round like FindString, but an empty text is allowed and finds an entry whose text is empty.
int CComboBox::FindStringExact(int startAfter, const std::wstring& text) const {
    const int count = GetCount();
    const int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        if (EqualsNoCase(m_entries[static_cast<size_t>(i)].text, text)) {
            return i;
        }
    }
    return CB_ERR;
}

int CComboBox::SelectString(int startAfter, const std::wstring& text) {
    const int found = FindString(startAfter, text);
    if (found != CB_ERR) {
        SetCurSel(found);
    }
    return found;
}

// The text of the list is that of its selected entry, so setting it means selecting the first
// entry that starts with it.
void CComboBox::SetWindowText(const std::wstring& text) {
    SelectString(-1, text);
}

std::wstring CComboBox::GetWindowText() const {
    if (m_fill) {
        return m_shown ? m_shown->text : std::wstring();
    }
    return GetLBText(m_selection);
}

bool CComboBox::UserChoose(int index) {
    if (!IsWindow() || !IsWindowEnabled() || !IsWindowVisible() || index < 0 ||
        index >= GetCount()) {
        return false;
    }
    SetFocus();
    // Selected before the notifications, so that handlers read the new index. They are sent even
    // when the entry was already selected.
    SetCurSel(index);
    Notify(Notification::SelChange);
    Notify(Notification::SelEndOk);
    return true;
}

bool CComboBox::OnChar(wchar_t c) {
    Need();
    if (c < L' ') {
        return true;
    }
    const int found = FindString(m_selection, std::wstring(1, c));
    if (found != CB_ERR && found != m_selection) {
        UserChoose(found);
    }
    return true;
}

bool CComboBox::OnKeyDown(Key key) {
    const int count = GetCount();
    // An empty list leaves the key unhandled; below, count - 1 is always a valid index.
    if (count == 0) {
        return false;
    }
    int target = m_selection;
    switch (key) {
    case Key::Up:
        target = m_selection <= 0 ? 0 : m_selection - 1;
        break;
    case Key::Down:
        target = m_selection < 0 ? 0 : (m_selection + 1 < count ? m_selection + 1 : count - 1);
        break;
    case Key::Home:
    case Key::PageUp:
        target = 0;
        break;
    case Key::End:
    case Key::PageDown:
        target = count - 1;
        break;
    default:
        return false;
    }
    // At either end the key is used up without a notification.
    if (target != m_selection) {
        UserChoose(target);
    }
    return true;
}

void CComboBox::Reset() {
    CControl::Reset();
    m_fill = nullptr;
    m_shown.reset();
    m_text.clear();
    m_entries.clear();
    m_selection = CB_ERR;
}

} // namespace intake::ui
