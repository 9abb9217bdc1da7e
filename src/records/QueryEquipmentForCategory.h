#pragma once

#include "records/IntakeRecordset.h"

// The equipment units of one category (list) of the equipment database, through the stored
// query [QryEquipmentForCategory]. The set opens a connection of its own to the session's
// equipment database file and releases it when it closes.
class CQueryEquipmentForCategory : public CIntakeRecordset {
public:
    using CIntakeRecordset::CIntakeRecordset;

    // The category becomes the parameter Category; the unit procedure editor asks for
    // "TransferList".
    bool OpenSet(const std::wstring& category);

    std::wstring m_KZTag;
    int32_t m_ActualEquipID = 0;

    std::wstring m_Category;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
