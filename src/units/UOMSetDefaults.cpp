#include "units/UOMSetDefaults.h"

#include "units/DefaultUOMSet.h"

CDefaultUOMSetIDs ReadDefaultUOMSetIDs(const intake::CIntakeContext& ctx) {
    CDefaultUOMSetIDs ids;
    CDefaultUOMSet set(ctx);
    if (!set.OpenSet()) {
        return ids;
    }
    if (!set.IsEOF()) {
        if (!set.IsFieldNull(&set.m_InputUOMSetID)) {
            ids.inputID = set.m_InputUOMSetID;
        }
        if (!set.IsFieldNull(&set.m_OutputUOMSetID)) {
            ids.outputID = set.m_OutputUOMSetID;
        }
    }
    set.CloseSet();
    return ids;
}

int32_t DefaultProcessUOMSetID(const intake::CIntakeContext& ctx, int32_t setID) {
    return setID != -1 ? setID : ReadDefaultUOMSetIDs(ctx).outputID;
}

void TakeDefaultStepUOMSetIDs(const intake::CIntakeContext& ctx, int32_t& inputID,
                              int32_t& outputID) {
    if (inputID != -1 && outputID != -1) {
        return;
    }
    const CDefaultUOMSetIDs ids = ReadDefaultUOMSetIDs(ctx);
    if (inputID == -1) {
        inputID = ids.inputID;
    }
    if (outputID == -1) {
        outputID = ids.outputID;
    }
}
