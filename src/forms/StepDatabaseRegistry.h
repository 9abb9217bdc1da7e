#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>
#include <string>

namespace intake {
class CDatabase;
}

// Appends an open step database to the host application's StepRegistry (connection, step
// identifier, path), so that later look-ups of the step's database find it. The connection is
// not taken over: it must stay open while the host uses it. Without a host application nothing
// happens.
void RegisterOpenStepDatabase(const intake::CIntakeContext& ctx, intake::CDatabase* connection,
                              int32_t stepID, const std::wstring& path);

// Removes the registry's entry of the connection (a save's temporary one), if any.
void UnregisterStepDatabase(const intake::CIntakeContext& ctx, const intake::CDatabase* connection);
