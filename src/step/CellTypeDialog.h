#pragma once

#include "forms/MyComboBox.h"
#include "intake/IntakeContext.h"
#include "platform/ui/Dialog.h"
#include "records/CellTypeSet.h"
#include "step/CellTypeWrite.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// "Cell Types" (dialog 129): the step's two cells, materials of type "Cell", in the first two
// [CellType] rows of the step's database. A cell the step's operation field data refers to is
// "in use": it cannot be removed, only replaced, and a replacement rewrites every reference to
// it in the field data and [CellType] at once (Replace). The plain choice reaches [CellType]
// only through SaveCells, when the step is saved.
//
// The step optional page owns the dialog for the life of the step sheet, so its state lasts
// between showings: until the first OK every showing reloads from the database; after an OK
// it keeps the cells chosen.
class CCellTypeDialog : public intake::ui::CDialog {
public:
    enum : int32_t {
        IDD = 129,
        IDC_CELL1_LABEL = 1190,
        IDC_CELL1 = 1191,
        IDC_PICK_CELL1 = 1192,
        IDC_CELL2_LABEL = 1193,
        IDC_CELL2 = 1194,
        IDC_PICK_CELL2 = 1195,
    };
    static constexpr int32_t kHelpTopic = 20097;

    explicit CCellTypeDialog(const intake::CIntakeContext& ctx);

    // Reads the step's cells, their names and whether the step's field data uses them. False
    // when the cell names cannot be read (shown).
    bool Load(int32_t stepID);
    // Writes cell 1 and cell 2 (null for -1) into the first two [CellType] rows of the step.
    // False when the cell types could not be written (the failure shown).
    bool SaveCells(int32_t stepID);

    // Both rows' current choices, as the save writes them.
    CStepCells Cells() const { return {m_rows[0].cell, m_rows[1].cell}; }
    // The current choice of row 1 or 2 (index 0 or 1); -1 for no cell.
    int32_t Cell(int row) const { return m_rows[Index(row)].cell; }
    void SetCell(int row, int32_t cell) { m_rows[Index(row)].cell = cell; }
    const std::wstring& Name(int row) const { return m_rows[Index(row)].name; }
    int32_t StoredCell(int row) const { return m_rows[Index(row)].stored; }
    bool InUse(int row) const { return m_rows[Index(row)].inUse; }
    bool Confirmed() const { return m_confirmed; }
    int32_t StepID() const { return m_stepID; }

    void OnHelp() override;

protected:
    bool OnInitDialog() override; // showing the dialog
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    struct CRow {
        int32_t cell = -1;
        int32_t stored = -1;
        std::wstring name;
        std::wstring storedName;
        std::wstring savedName; // the name at the last OK
        bool inUse = false;
    };
    enum class Outcome { Close, StayOpen };

    static size_t Index(int row) { return row == 0 ? 0 : 1; }
    CMyComboBox& List(size_t row) { return m_lists[row]; }

    bool TakeValues();
    void PutRowBack(size_t row);
    void PutBothRowsBack();
    void PickCellOf(size_t row);
    // Asks whether the used stored cell of `usedRow` is to be replaced by `cell`, named `name`,
    // and replaces it on Yes (or without asking when `asked` is set). StayOpen when refused.
    Outcome ReplaceUsedCell(size_t usedRow, int32_t cell, const std::wstring& name, bool asked,
                            bool& replaced);
    void Replace(int32_t oldCell, int32_t newCell);
    void ShowCannotDeselect(size_t row);
    void AdoptReplacements();

    int32_t m_stepID = -1;
    std::array<CRow, 2> m_rows;
    std::array<CMyComboBox, 2> m_lists;
    bool m_running = false;
    bool m_confirmed = false;
    // The cells and names as the dialog was shown, for Cancel.
    std::array<std::pair<int32_t, std::wstring>, 2> m_shownChoice;
    // Replacements done by the OK being handled: old cell, new cell and its name.
    std::vector<std::pair<int32_t, std::pair<int32_t, std::wstring>>> m_replacements;
    CCellTypeSet m_cellTypes;
    const intake::CIntakeContext& m_ctx;
};
