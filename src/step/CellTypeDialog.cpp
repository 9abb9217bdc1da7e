#include "step/CellTypeDialog.h"

#include "forms/ErrorMessages.h"
#include "forms/ShowFailure.h"
#include "forms/ValueQuery.h"
#include "intake/HostSession.h"
#include "intake/MaterialSet.h"
#include "intake/ui/MessageBox.h"
#include "records/QueryTblFieldDataSet.h"
#include "records/TblFieldCell.h"
#include "step/CellTypeLists.h"
#include "step/CellTypeWrite.h"
#include "step/StepOptionalHelp.h"

#include <map>

using namespace intake::ui;

namespace {

CDialogTemplate CellTypeTemplate() {
    return {CCellTypeDialog::IDD,
            L"Cell Types",
            {
                {CCellTypeDialog::IDC_CELL1_LABEL, ControlKind::Label, L""},
                {CCellTypeDialog::IDC_CELL1, ControlKind::DropList, L"", 0, {}, Beside},
                {CCellTypeDialog::IDC_PICK_CELL1, ControlKind::Button, L"...", 0, {}, Beside},
                {CCellTypeDialog::IDC_CELL2_LABEL, ControlKind::Label, L""},
                {CCellTypeDialog::IDC_CELL2, ControlKind::DropList, L"", 0, {}, Beside},
                {CCellTypeDialog::IDC_PICK_CELL2, ControlKind::Button, L"...", 0, {}, Beside},
                {IDOK, ControlKind::Button, L"OK", 0, {}, DefaultButton},
                {IDCANCEL, ControlKind::Button, L"Cancel"},
            }};
}

constexpr wchar_t kCellListType[] = L"Cell";

std::wstring InUseQuestion(const std::wstring& usedName, const std::wstring& newName) {
    return L"This cell " + usedName + L" is already used in the current step. Do you want to " +
           L"replace it with " + newName + L"?";
}

void SelectName(CComboBox& list, const std::wstring& name) {
    if (name.empty()) {
        list.SetCurSel(-1);
    } else {
        list.SelectString(-1, name);
    }
}

} // namespace

CCellTypeDialog::CCellTypeDialog(const intake::CIntakeContext& ctx)
    : CDialog(CellTypeTemplate()), m_cellTypes(ctx), m_ctx(ctx) {
    RunOn(ctx.NamedBackend(), ctx.NamedMessageHandler());
    BindControl(IDC_CELL1, m_lists[0]);
    BindControl(IDC_CELL2, m_lists[1]);
    OnClicked(IDC_PICK_CELL1, [this] { PickCellOf(0); });
    OnClicked(IDC_PICK_CELL2, [this] { PickCellOf(1); });
}

bool CCellTypeDialog::Load(int32_t stepID) {
    CHostWaitCursor busy(m_ctx);
    m_stepID = stepID;
    for (CRow& row : m_rows) {
        row.inUse = false;
    }
    if (!m_cellTypes.OpenSet(stepID)) {
        ShowFailure(m_ctx, m_cellTypes);
    } else {
        if (!m_cellTypes.Guard([this] {
                for (CRow& row : m_rows) {
                    if (m_cellTypes.IsEOF()) {
                        break;
                    }
                    if (!m_cellTypes.IsFieldNull(&m_cellTypes.m_CellID)) {
                        row.cell = row.stored = m_cellTypes.m_CellID;
                    }
                    m_cellTypes.MoveNext();
                }
            })) {
            ShowFailure(m_ctx, m_cellTypes);
        }
        m_cellTypes.CloseSet();
    }
    int wanted = 0;
    for (const CRow& row : m_rows) {
        wanted += row.cell != -1 ? 1 : 0;
    }
    if (wanted == 0) {
        return true;
    }

    std::map<int32_t, std::wstring> names;
    if (!ReadMaterialNames(m_ctx, {m_rows[0].cell, m_rows[1].cell}, names)) {
        ShowMessage(m_ctx, L"Can't open the KZMaterial table to get the cell name!");
        return false;
    }
    for (CRow& row : m_rows) {
        if (const auto found = names.find(row.cell); found != names.end()) {
            row.name = row.storedName = found->second;
        }
    }

    for (CRow& row : m_rows) {
        if (row.stored == -1) {
            continue;
        }
        CTblFieldCell uses(m_ctx);
        if (uses.OpenSet(SessionStepDB(m_ctx, m_stepID), row.stored)) {
            row.inUse = !uses.IsEOF();
        } else {
            ShowFailure(m_ctx, uses);
        }
        uses.CloseSet();
    }
    return true;
}

bool CCellTypeDialog::SaveCells(int32_t stepID) {
    m_stepID = stepID;
    return WriteCellTypes(m_ctx, stepID, Cells());
}

bool CCellTypeDialog::OnInitDialog() {
    m_running = true;
    if (!m_confirmed) {
        if (m_rows[0].savedName.empty() && m_rows[1].savedName.empty()) {
            for (CRow& row : m_rows) {
                row.name.clear();
                row.cell = -1;
            }
            Load(m_stepID);
        } else {
            for (CRow& row : m_rows) {
                row.name = row.savedName;
            }
        }
    }
    CComboBox* const lists[] = {&List(0), &List(1)};
    FillMaterialCombos(m_ctx, lists, kCellListType);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        SelectName(List(row), m_rows[row].name);
        m_shownChoice[row] = {m_rows[row].cell, m_rows[row].name};
    }
    GetStatic(IDC_CELL1_LABEL)->SetWindowText(L"Cell1");
    GetStatic(IDC_CELL2_LABEL)->SetWindowText(L"Cell2");
    return CDialog::OnInitDialog();
}

void CCellTypeDialog::OnDestroy() {
    m_running = false;
}

// Copies both lists into the rows; false, with nothing copied, before the dialog is set up or once
// it is closing. A list without a selection gives an empty name.
bool CCellTypeDialog::TakeValues() {
    if (!m_running) {
        return false;
    }
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const int selection = List(row).GetCurSel();
        m_rows[row].cell = List(row).GetSelectedValue();
        m_rows[row].name = selection < 0 ? std::wstring{} : List(row).GetLBText(selection);
    }
    return true;
}

void CCellTypeDialog::PutRowBack(size_t row) {
    CRow& r = m_rows[row];
    r.cell = r.stored;
    r.name = r.storedName;
    SelectName(List(row), r.storedName);
}

void CCellTypeDialog::PutBothRowsBack() {
    PutRowBack(0);
    PutRowBack(1);
}

void CCellTypeDialog::ShowCannotDeselect(size_t row) {
    ShowMessage(m_ctx, L"This cell " + m_rows[row].storedName +
                           L" can't be deselected since it is used in the current step.");
}

void CCellTypeDialog::PickCellOf(size_t row) {
    PickCell(m_ctx, &List(row));
    CComboBox& other = List(1 - row);
    const int32_t keep[] = {other.GetSelectedValue()};
    other.ResetContent();
    CComboBox* const lists[] = {&other};
    FillMaterialCombos(m_ctx, lists, kCellListType, keep);
}

CCellTypeDialog::Outcome CCellTypeDialog::ReplaceUsedCell(size_t usedRow, int32_t cell,
                                                          const std::wstring& name, bool asked,
                                                          bool& replaced) {
    // Replacing a used cell by no cell would leave its field data pointing at nothing.
    if (cell == -1) {
        ShowCannotDeselect(usedRow);
        return Outcome::StayOpen;
    }
    if (!asked && ShowMessage(m_ctx, InUseQuestion(m_rows[usedRow].storedName, name),
                              MessageStyle::Question) != MessageAnswer::Yes) {
        return Outcome::StayOpen;
    }
    Replace(m_rows[usedRow].stored, cell);
    m_replacements.push_back({m_rows[usedRow].stored, {cell, name}});
    replaced = true;
    return Outcome::Close;
}

void CCellTypeDialog::OnOK() {
    CHostWaitCursor busy(m_ctx);
    if (!TakeValues()) {
        return;
    }
    m_replacements.clear();
    CRow& one = m_rows[0];
    CRow& two = m_rows[1];

    if (one.cell != -1 && one.cell == two.cell) {
        ShowControlError(&List(1), L"Please select a different cell!");
        return;
    }
    if (one.cell == two.stored && two.cell == one.stored) {
        m_running = false;
        EndDialog(IDOK);
        return;
    }
    if (one.inUse && one.cell == -1) {
        ShowCannotDeselect(0);
        PutRowBack(0);
        return;
    }
    if (two.inUse && two.cell == -1) {
        ShowCannotDeselect(1);
        PutRowBack(1);
        return;
    }

    bool replaced = false;
    if (one.inUse && one.cell != one.stored) {
        if (one.cell == two.stored && two.cell != one.stored && two.cell != two.stored) {
            if (ReplaceUsedCell(0, two.cell, two.name, false, replaced) == Outcome::StayOpen) {
                PutBothRowsBack();
                return;
            }
        } else if (one.cell != two.stored && two.cell != one.stored) {
            if (ReplaceUsedCell(0, one.cell, one.name, false, replaced) == Outcome::StayOpen) {
                PutRowBack(0);
                return;
            }
        }
        // Otherwise the used cell only moved to row 2.
    }
    if (two.inUse && two.cell != two.stored && one.cell != two.stored) {
        const bool asked = replaced;
        const bool firstIsNew = one.cell != one.stored && one.cell != two.stored;
        const bool movedUp = firstIsNew && two.cell == one.stored;
        const int32_t cell = movedUp ? one.cell : two.cell;
        const std::wstring name = movedUp ? one.name : two.name;
        if (ReplaceUsedCell(1, cell, name, asked, replaced) == Outcome::StayOpen) {
            AdoptReplacements();
            PutBothRowsBack();
            return;
        }
    }

    AdoptReplacements();
    m_running = false;
    m_confirmed = true;
    one.savedName = one.name;
    two.savedName = two.name;
    EndDialog(IDOK);
}

// After a replacement the database holds the new cell where the old one was, in use now.
void CCellTypeDialog::AdoptReplacements() {
    for (const auto& [oldCell, replacement] : m_replacements) {
        for (CRow& row : m_rows) {
            if (row.stored == oldCell) {
                row.stored = replacement.first;
                row.storedName = replacement.second;
                row.inUse = true;
            }
        }
    }
    m_replacements.clear();
}

void CCellTypeDialog::OnCancel() {
    m_running = false;
    // A refused OK has taken values from the form; Cancel keeps what was there before.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        m_rows[row].cell = m_shownChoice[row].first;
        m_rows[row].name = m_shownChoice[row].second;
    }
    // Equal cells, such as two empty rows, count as no confirmed choice, so the next opening takes
    // the saved names or loads the step again.
    if (m_rows[0].cell == m_rows[1].cell) {
        m_confirmed = false;
        for (CRow& row : m_rows) {
            row.name = row.savedName;
        }
    }
    EndDialog(IDCANCEL);
}

void CCellTypeDialog::Replace(int32_t oldCell, int32_t newCell) {
    CTblFieldCell uses(m_ctx);
    if (!uses.OpenSet(SessionStepDB(m_ctx, m_stepID), oldCell)) {
        ShowFailure(m_ctx, uses);
        return;
    }
    bool changed = false;
    bool failed = false;
    const bool walked = uses.Guard([&] {
        for (; !failed && !uses.IsEOF(); uses.MoveNext()) {
            CQueryTblFieldDataSet fields(m_ctx);
            if (!fields.OpenSet(m_stepID, uses.m_GroupID, uses.m_FieldTypeID)) {
                ShowFailure(m_ctx, fields);
                continue;
            }
            failed = !fields.Guard([&] {
                for (; !fields.IsEOF(); fields.MoveNext()) {
                    if (fields.m_LongValue == oldCell) {
                        fields.Edit();
                        fields.m_LongValue = newCell;
                        fields.Update();
                        changed = true;
                    }
                }
            });
            if (failed) {
                ShowFailure(m_ctx, fields);
            }
            if (changed) {
                SessionNoteStepChanged(m_ctx);
                SessionNoteCellTypesChanged(m_ctx);
            }
            fields.CloseSet();
        }
    });
    if (!walked) {
        ShowFailure(m_ctx, uses);
    }
    uses.CloseSet();
    if (failed) {
        return;
    }

    if (!m_cellTypes.OpenSet(m_stepID)) {
        ShowFailure(m_ctx, m_cellTypes);
        return;
    }
    if (!m_cellTypes.Guard([&] {
            for (; !m_cellTypes.IsEOF(); m_cellTypes.MoveNext()) {
                if (!m_cellTypes.IsFieldNull(&m_cellTypes.m_CellID) &&
                    m_cellTypes.m_CellID == oldCell) {
                    m_cellTypes.Edit();
                    m_cellTypes.m_CellID = newCell;
                    m_cellTypes.Update();
                }
            }
        })) {
        ShowFailure(m_ctx, m_cellTypes);
    }
    m_cellTypes.CloseSet();
}

void CCellTypeDialog::OnHelp() {
    ShowStepOptionalHelp(m_ctx, kHelpTopic);
}
