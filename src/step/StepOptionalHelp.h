#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>

// Shows a topic of the user manual in the host's help folder (HelpFolder\USERMANUAL.CHM).
void ShowStepOptionalHelp(const intake::CIntakeContext& ctx, int32_t topic);
