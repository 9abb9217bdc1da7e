#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>

// Shows a topic of the user manual in the host's help folder.
void ShowProcessHelp(const intake::CIntakeContext& ctx, int32_t topic);

// Help topics of the process sheet's pages.
inline constexpr int32_t kNewProcessHelpTopic = 12;
inline constexpr int32_t kEditProcessRequiredHelpTopic = 20003;
inline constexpr int32_t kEditProcessOptionalHelpTopic = 20004;
