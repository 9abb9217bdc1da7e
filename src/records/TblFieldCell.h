#pragma once

#include "records/TblFieldReferenceSet.h"

// The operation field data that refers to one cell, through the stored query
// [QryTblFieldDataForCellID] of a step database; used to learn whether a cell is in use and by
// which group and field kind.
class CTblFieldCell : public CTblFieldReferenceSet {
public:
    using CTblFieldReferenceSet::CTblFieldReferenceSet;

    // On the connection given; the cell becomes CellID. A missing or closed connection
    // answers false without a message.
    bool OpenSet(intake::CDatabase* connection, int32_t cellID);

    int32_t m_CellID = 0;

protected:
    std::wstring GetDefaultSQL() override { return L"[QryTblFieldDataForCellID]"; }
    void DoFieldExchange(intake::CFieldExchange& fx) override {
        ExchangeColumns(fx);
        fx.Param(L"CellID", m_CellID);
    }
};
