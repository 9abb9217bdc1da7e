#pragma once

#include "intake/Export.h"
#include "intake/ui/Control.h"

#include <functional>
#include <optional>
#include <vector>

// A drop-down list. Its entries are display texts with a 32-bit item value, always kept in
// order of their text compared case-insensitively; an entry added goes to its sorted place,
// after entries with an equal text.
//
// A list may be filled when it is first needed (DeferFill): until then it shows one entry as
// its selection and has read nothing. The first call that reads or changes its entries, its
// index of the selection or its search (and so the user's drop-down, keys and picks) runs the
// fill first, then selects that entry again by its item value; the text and item value of the
// selection are answered without it.

namespace intake::ui {

constexpr int CB_ERR = -1;

class INTAKE_EXPORT CComboBox : public CControl {
public:
    struct Entry {
        std::wstring text;
        int32_t value = 0;
    };

    // Adds the list's entries when they are first needed.
    using FillSource = std::function<void(CComboBox& list)>;

    CComboBox() : CControl(ControlKind::DropList) {}

    // From now until it is needed, `fill` stands for the entries and `shown` (none: no
    // selection) is the selection. ResetContent and a new window drop it unread.
    void DeferFill(FillSource fill, std::optional<Entry> shown);
    bool FillDeferred() const { return static_cast<bool>(m_fill); }
    // The selection shown while the fill waits.
    const std::optional<Entry>& DeferredSelection() const { return m_shown; }
    // Runs a waiting fill now (nothing otherwise).
    void Fill();

    // Adds an entry at its sorted place and answers its index; the selection stays on its entry.
    int AddString(const std::wstring& text);
    // AddString, then SetItemData on the new entry.
    int AddEntry(const std::wstring& text, int32_t value);
    // Adds many entries where AddEntry would put them one by one (equal texts keep their order,
    // after the entries there already), with one sort and one change for the window.
    void AddEntries(std::vector<Entry> entries);
    int DeleteString(int index); // answers the count left, or CB_ERR
    void ResetContent();

    int GetCount() const;
    std::wstring GetLBText(int index) const; // empty when out of range
    int32_t GetItemData(int index) const;    // CB_ERR when out of range
    bool SetItemData(int index, int32_t value);
    const std::vector<Entry>& Entries() const;

    int GetCurSel() const;
    // Selects the entry, or none with -1; answers the index or CB_ERR when out of range.
    int SetCurSel(int index);
    // The item value of the selected entry, -1 when nothing is selected.
    int32_t GetSelectedValue() const;
    // Selects the first entry with the item value; CB_ERR and no change when none has it.
    int SelectValue(int32_t value);

    // Select by text: the first entry after `startAfter` (-1: from the top, in list order)
    // whose text begins with `text`, compared case-insensitively, becomes selected and its index
    // is answered. With no match, or an empty text, the selection stays and CB_ERR is answered.
    int SelectString(int startAfter, const std::wstring& text);
    int FindString(int startAfter, const std::wstring& text) const;
    // The first entry whose whole text equals `text`, case-insensitively, or CB_ERR.
    int FindStringExact(int startAfter, const std::wstring& text) const;

    void SetWindowText(const std::wstring& text) override; // select by text
    std::wstring GetWindowText() const override;           // text of the selection

    // The user picks an entry (mouse or arrow keys): selection, then SelChange and SelEndOk.
    bool UserChoose(int index);
    // The list's own one-letter search: the next entry beginning with the letter.
    bool OnChar(wchar_t c) override;
    // Arrow, Home and End keys move the selection as the user expects.
    bool OnKeyDown(Key key) override;

protected:
    void Reset() override;

private:
    int Insert(const std::wstring& text, int32_t value);
    // The entries are read by a const caller too: the fill gives them what was meant all along.
    void Need() const;

    std::vector<Entry> m_entries;
    int m_selection = CB_ERR;
    FillSource m_fill;
    std::optional<Entry> m_shown;
};

} // namespace intake::ui
