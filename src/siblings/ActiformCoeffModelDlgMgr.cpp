#include "siblings/ActiformCoeffModelDlgMgr.h"

#include "intake/Database.h"
#include "intake/HostSession.h"
#include "intake/ui/MessageBox.h"
#include "siblings/ActiformModelDialog.h"
#include "siblings/ActiformTable.h"

namespace {

// Narrowing makes a caller's -1 become 4294967295 whether long has 32 or 64 bits.
uint32_t ModelOf(unsigned long modelID) {
    return static_cast<uint32_t>(modelID);
}

intake::CDatabase* OpenStepDatabase(const intake::CIntakeContext& ctx, long stepID) {
    intake::CDatabase* database = SessionStepDB(ctx, static_cast<int32_t>(stepID));
    return database != nullptr && database->IsOpen() ? database : nullptr;
}

} // namespace

CCoeffModelDlgMgr::CCoeffModelDlgMgr(const intake::CIntakeContext& ctx, long stepID,
                                     long unitProcedureID, long operationID, long scope,
                                     unsigned long modelID)
    : m_stepID(stepID), m_unitProcedureID(unitProcedureID), m_operationID(operationID),
      m_scope(scope), m_ctx(ctx) {
    setModelID(modelID);
}

// Defined here because the unique_ptr needs the complete CActiformModelDialog to delete it; the
// header only declares that class.
CCoeffModelDlgMgr::~CCoeffModelDlgMgr() = default;

void CCoeffModelDlgMgr::setModelID(unsigned long modelID) {
    m_values.modelID = ModelOf(modelID);
    m_values.useModel = m_values.modelID != CActiformCoefficients::kNoID;
}

void CCoeffModelDlgMgr::setStepModelID(unsigned long modelID) {
    setModelID(modelID);
}

void CCoeffModelDlgMgr::setStepArrays(const uint32_t* ids, const double* values) {
    for (int i = 0; i < CActiformCoefficients::kCount; ++i) {
        m_values.ids[static_cast<size_t>(i)] = ids[i];
        m_values.values[static_cast<size_t>(i)] = values[i];
    }
}

void CCoeffModelDlgMgr::SetSaveMng(bool save) {
    m_save = save;
}

void CCoeffModelDlgMgr::loadDialog() {
    CActiformCoefficients start = m_values;
    intake::CDatabase* database = m_save ? nullptr : OpenStepDatabase(m_ctx, m_stepID);
    if (database != nullptr) {
        try {
            CActiformCoefficients recorded;
            if (ReadActiformTable(*database, static_cast<int32_t>(m_stepID), recorded)) {
                start.ids = recorded.ids;
                start.values = recorded.values;
                if (start.modelID == CActiformCoefficients::kNoID) {
                    start.modelID = recorded.modelID;
                    start.useModel = recorded.useModel;
                }
            }
        } catch (const intake::CDbError& error) {
            intake::ui::ShowMessage(m_ctx, error.Text());
        }
    }
    m_dialog = std::make_unique<CActiformModelDialog>(m_ctx, start);
}

int CCoeffModelDlgMgr::DoModal() {
    // An existing dialog is reused, so values set after loadDialog reach it only through another
    // loadDialog call.
    if (!m_dialog) {
        loadDialog();
    }
    const int result = m_dialog->DoModal();
    if (result == intake::ui::IDOK) {
        m_values = m_dialog->Values();
    }
    return result;
}

void CCoeffModelDlgMgr::getCoefficientArrays(uint32_t* ids, double* values) const {
    for (int i = 0; i < CActiformCoefficients::kCount; ++i) {
        ids[i] = m_values.ids[static_cast<size_t>(i)];
        values[i] = m_values.values[static_cast<size_t>(i)];
    }
}

bool CCoeffModelDlgMgr::UpdateTable(long stepID) {
    if (!m_save) {
        return true;
    }
    intake::CDatabase* database = OpenStepDatabase(m_ctx, stepID);
    if (database == nullptr) {
        return true;
    }
    try {
        WriteActiformTable(*database, static_cast<int32_t>(stepID), m_values);
    } catch (const intake::CDbError& error) {
        intake::ui::ShowMessage(m_ctx, error.Text());
        return false;
    }
    return true;
}
