#pragma once

#include "forms/ValueQuery.h"
#include "intake/IntakeContext.h"
#include "intake/ui/ComboBox.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What the material lists of the forms read and how they are filled: the columns they show, by
// one statement, and every list at once.

// The materials of the host's materials database in the order of the query the shared
// material-common set runs for all of them (CMaterialCommonSet::ListingQuery), by one statement
// on the connection the material sets share; with `type`, only those of that [MaterialTypeID].
// Each row's type (null reads -1) is given to `wanted`; the identifier and name (null reads
// empty) of a wanted one to `row`. False when they cannot be read, the database's text shown;
// rows handed over before stay with the caller.
bool ReadMaterialList(const intake::CIntakeContext& ctx, std::optional<int32_t> type,
                      const std::function<bool(int32_t type)>& wanted,
                      const std::function<void(int32_t id, std::wstring name)>& row);

// The name of `materialID` when the listing query holds it (none otherwise): one row read. False
// when the materials cannot be read (shown as above).
bool FindListedMaterial(const intake::CIntakeContext& ctx, int32_t materialID,
                        std::optional<std::wstring>& name);

// The pure components (materials of type 1) as their lists show them, by one statement: display
// text [MaterialName], item value [MaterialID]. False, with "Can't open the Pure Component table
// in the database to initialize combo boxes!" shown, when they cannot be read and none was. The
// shared material-common record set is released before it returns.
bool ReadPureComponents(const intake::CIntakeContext& ctx,
                        std::vector<intake::ui::CComboBox::Entry>& entries,
                        CCheckedStoredQuery* checked = nullptr);

// The entry that selecting `text` by text (CComboBox::SelectString from the top) would select in
// a list of the pure components, found without reading the others: the names that can begin
// with it are read through the names' index. None for an empty text or no match. False when
// the materials cannot be read (shown as above). `checked` as for QueryStoredColumns, here and
// in ReadPureComponents.
bool FindPureComponentByText(const intake::CIntakeContext& ctx, const std::wstring& text,
                             std::optional<intake::ui::CComboBox::Entry>& found,
                             CCheckedStoredQuery* checked = nullptr);

// Gives each list the pure components as a fill deferred until the list is needed (see
// CComboBox::DeferFill), each showing the entry `selectText` selects by text, then tells the host
// of every list (HostComboFilled). The first list needed reads the entries for all of them. One
// read finds that entry; when it fails, its message and "Can't open the Pure Component table in the
// database to initialize combo boxes!" are shown, the lists stay empty and the result is false;
// false too when a list has no window.
bool DeferPureComponentCombos(const intake::CIntakeContext& ctx,
                              std::span<intake::ui::CComboBox* const> lists,
                              const std::wstring& selectText);

// Fills `lists` with `entries` at once, as a walk that adds each row to each list in turn would
// have left them: when a list is missing or has no window, the lists before it got `first` (the
// walk's first row, when it was one to list) and the result is false. Otherwise list i selects
// the entry of preselect[i] (when given and listed), the host is told of every list
// (HostComboFilled), and the result is true.
bool FillListsAtOnce(const intake::CIntakeContext& ctx,
                     std::span<intake::ui::CComboBox* const> lists,
                     std::vector<intake::ui::CComboBox::Entry> entries,
                     const std::optional<intake::ui::CComboBox::Entry>& first,
                     std::span<const int32_t> preselect);
