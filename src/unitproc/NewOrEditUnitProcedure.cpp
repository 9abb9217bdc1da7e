#include "intake/HostSession.h"
#include "intake/IntakeExport.h"
#include "intake/ui/DialogTemplate.h"
#include "unitproc/UPDialog.h"

int32_t CIntakeExport::NewOrEditUnitProcedure(int32_t stepID, int32_t unitProcedureID,
                                              int32_t* newUnitProcedureID, std::wstring* name) {
    CHostWaitCursor busy(*m_context);
    CUPDialog dialog(*m_context, stepID);
    if (unitProcedureID != -1) {
        dialog.Load(unitProcedureID);
    }
    if (dialog.DoModal() != intake::ui::IDOK || !dialog.Save()) {
        return 0;
    }
    if (unitProcedureID != -1) {
        if (name == nullptr) {
            return 0;
        }
        *name = dialog.m_Name;
        return 1;
    }
    if (newUnitProcedureID == nullptr) {
        return 0;
    }
    *newUnitProcedureID = dialog.m_SavedUnitProcedureID;
    if (name == nullptr) {
        return 0;
    }
    *name = dialog.m_Name;
    return 1;
}
