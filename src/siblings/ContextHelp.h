#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>
#include <string>

// Shows the help topic with the context's help viewer, or with the one installed with
// HelpPortal when the context has none.
void DisplayHelp(const intake::CIntakeContext& ctx, const std::wstring& helpFile, int32_t topic);
