#pragma once

#include "records/RecordsetFailure.h"

// What a shared material record set reports instead of showing it, as the other record sets
// do; the exported material classes show it.
using CMaterialFailure = CRecordsetFailure;

// Shows `failure` when there is one (the exported material classes do, through the message
// handler the host installed).
void ShowMaterialFailure(const CMaterialFailure& failure);
