#pragma once

#include "intake/IntakeContext.h"

#include <string>

// The host's work folder (HostApp::WorkFolder), empty without a host. Callers append file
// names to it directly.
std::wstring GetWorkFolder(const intake::CIntakeContext& ctx);
