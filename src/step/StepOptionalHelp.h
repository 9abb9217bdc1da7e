#pragma once

#include <cstdint>

// Shows a topic of the user manual in the host's help folder (HelpFolder\USERMANUAL.CHM).
void ShowStepOptionalHelp(int32_t topic);
