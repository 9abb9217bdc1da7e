#include "units/UOMSetDefaults.h"

#include "units/DefaultUOMSet.h"

CDefaultUOMSetIDs ReadDefaultUOMSetIDs(const intake::CIntakeContext& ctx) {
    CDefaultUOMSetIDs ids;
    CDefaultUOMSet set(ctx);
    if (!set.OpenSet()) {
        ids.failure = set.Failure();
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

int32_t DefaultProcessUOMSetID(const intake::CIntakeContext& ctx, int32_t setID,
                               std::optional<CRecordsetFailure>& failure) {
    failure.reset();
    if (setID != -1) {
        return setID;
    }
    CDefaultUOMSetIDs ids = ReadDefaultUOMSetIDs(ctx);
    failure = std::move(ids.failure);
    return ids.outputID;
}

void TakeDefaultStepUOMSetIDs(const intake::CIntakeContext& ctx, int32_t& inputID,
                              int32_t& outputID, std::optional<CRecordsetFailure>& failure) {
    failure.reset();
    if (inputID != -1 && outputID != -1) {
        return;
    }
    CDefaultUOMSetIDs ids = ReadDefaultUOMSetIDs(ctx);
    failure = std::move(ids.failure);
    if (inputID == -1) {
        inputID = ids.inputID;
    }
    if (outputID == -1) {
        outputID = ids.outputID;
    }
}
