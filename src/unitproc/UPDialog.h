#pragma once

#include "forms/MyComboBox.h"
#include "intake/IntakeContext.h"
#include "platform/ui/Dialog.h"
#include "unitproc/UPSave.h"

#include <cstdint>
#include <string>

inline constexpr int32_t IDC_UP_NAME = 1000;
inline constexpr int32_t IDC_UP_PRIMARY_EQUIPMENT = 1001;
inline constexpr int32_t IDC_UP_PICK_EQUIPMENT = 1002;
inline constexpr int32_t kUnitProcedureNameLimit = 50;
// The equipment list a unit procedure may run on.
inline constexpr wchar_t kUnitProcedureEquipmentCategory[] = L"TransferList";

// Dialog 187: the controls of the unit procedure dialog.
intake::ui::CDialogTemplate UPDialogTemplate();

// The dialog that adds a unit procedure to a step or edits one: its name and primary equipment.
// Created for one step; Load (editing only) before it is shown, Save only after OK. A new unit
// procedure is linked to the step and to the step's START operation.
class CUPDialog : public intake::ui::CDialog {
public:
    CUPDialog(const intake::CIntakeContext& ctx, int32_t stepID);

    // Turns the dialog into an edit of the unit procedure. Failures are shown and answer false;
    // what was loaded before the failure stays.
    bool Load(int32_t unitProcedureID);
    // Writes the unit procedure with CUPSave (one transaction of the step's database).
    // Failures are shown and answer false; nothing is written then.
    bool Save();

    bool IsNew() const { return m_UnitProcedureID == -1; }

    const int32_t m_StepID;
    int32_t m_UnitProcedureID = -1; // the one edited; -1 for a new one
    std::wstring m_Name;
    int32_t m_PrimaryEquipmentID = -1; // [ActualEquipID]; -1 for none
    std::wstring m_PrimaryEquipmentName;
    int32_t m_SavedUnitProcedureID = -1; // written by Save
    int32_t m_StartOperationID = -1;     // the step's START operation, found by the first save
    std::optional<CUPRow> m_Loaded;      // the row as Load found it

protected:
    bool OnInitDialog() override;
    void DoDataExchange(intake::ui::CDataExchange& dx) override;
    void OnOK() override;
    void OnHelp() override;

public:
    static constexpr int32_t kHelpTopic = 639;

private:
    CMyComboBox m_EquipmentList;
    const intake::CIntakeContext& m_ctx;
};
