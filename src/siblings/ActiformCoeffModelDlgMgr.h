#pragma once

#include "intake/IntakeContext.h"
#include "siblings/ActiformCoefficients.h"

#include <cstdint>
#include <memory>

class CActiformModelDialog;

// The activity-coefficient library's manager of its model dialog, for one step. The caller gives
// it the model and coefficients it holds, runs the dialog, takes back the confirmed values, and
// finally lets it record them in the step's database (TblActivityModel, TblActivityCoefficient;
// see ActiformTable.h).
//
//     CCoeffModelDlgMgr manager(stepID, -1, -1, 1, -1);
//     manager.setStepModelID(model);
//     manager.setStepArrays(ids, values);
//     manager.SetSaveMng(confirmed);
//     manager.loadDialog();
//     if (manager.DoModal() == 1) { ... getModelID(), getCoefficientArrays(ids, values) ... }
//     manager.UpdateTable(stepID);   // after the step is saved
//
// SetSaveMng(true) says the values held are confirmed ones: UpdateTable records them. Without it
// the dialog starts from what the step's database records, and UpdateTable records nothing, so
// a dialog that was only cancelled changes nothing.
class CCoeffModelDlgMgr {
public:
    // The step; the unit procedure, operation and scope the library could also serve (this one
    // works at step level, scope 1, and keeps them only); the model to start with (-1: none).
    CCoeffModelDlgMgr(const intake::CIntakeContext& ctx, long stepID, long unitProcedureID,
                      long operationID, long scope, unsigned long modelID);
    ~CCoeffModelDlgMgr();
    CCoeffModelDlgMgr(const intake::CIntakeContext& ctx, const CCoeffModelDlgMgr&) = delete;
    CCoeffModelDlgMgr& operator=(const CCoeffModelDlgMgr&) = delete;

    // The model the step records.
    void setModelID(unsigned long modelID);
    // The model the step editor holds for the step.
    void setStepModelID(unsigned long modelID);
    // 20 identifiers and 20 values.
    void setStepArrays(const uint32_t* ids, const double* values);
    void SetSaveMng(bool save);

    // Prepares the dialog from the values held (and, unless they are confirmed ones, from what
    // the step's database records).
    void loadDialog();
    // Runs the dialog; 1 for OK, which makes its values the ones held.
    int DoModal();

    bool getUseCorvane() const { return m_values.useModel; }
    unsigned long getModelID() const { return m_values.modelID; }
    // Writes the 20 identifiers and 20 values held.
    void getCoefficientArrays(uint32_t* ids, double* values) const;

    // Records the values held for the step, when they are confirmed ones.
    // False when the write failed (the failure shown).
    bool UpdateTable(long stepID);

    const CActiformCoefficients& Values() const { return m_values; }
    // The values held are confirmed ones (UpdateTable records them).
    bool Confirmed() const { return m_save; }

private:
    long m_stepID;
    long m_unitProcedureID;
    long m_operationID;
    long m_scope;
    bool m_save = false;
    CActiformCoefficients m_values;
    std::unique_ptr<CActiformModelDialog> m_dialog;
    const intake::CIntakeContext& m_ctx;
};
