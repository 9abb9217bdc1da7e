#pragma once

#include "records/TblFieldReferenceSet.h"

// The operation field data that refers to one material, through the stored query
// [QryTblFieldDataForMaterialID] of a step database; used to learn whether a step output mixture is
// still in use.
class CTblFieldMaterial : public CTblFieldReferenceSet {
public:
    using CTblFieldReferenceSet::CTblFieldReferenceSet;

    // On the connection given; the material becomes MatID. A missing or closed connection
    // answers false without a message.
    bool OpenSet(intake::CDatabase* connection, int32_t materialID);

    int32_t m_MatID = 0;

protected:
    std::wstring GetDefaultSQL() override { return L"[QryTblFieldDataForMaterialID]"; }
    void DoFieldExchange(intake::CFieldExchange& fx) override {
        ExchangeColumns(fx);
        fx.Param(L"MatID", m_MatID);
    }
};
