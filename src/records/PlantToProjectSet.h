#pragma once

#include "records/IntakeRecordset.h"

// [Plant-To-Project] of the equipment database, in ascending PlantID: the plants (facilities) a
// project may use.
//
// The set opens a connection of its own to the session's equipment database file. That
// connection outlives CloseSet and a failed open of the set itself; it is released when the set
// is destroyed or opened again.
class CPlantToProjectSet : public CIntakeRecordset {
public:
    explicit CPlantToProjectSet(const intake::CIntakeContext& ctx) : CIntakeRecordset(ctx) {
        m_keepConnectionOnClose = true;
    }

    bool OpenSet();

    int32_t m_PlantID = 0;
    int32_t m_ProjectID = 0;
    std::wstring m_PlantName;

protected:
    std::wstring GetDefaultSQL() override;
    void DoFieldExchange(intake::CFieldExchange& fx) override;
};
