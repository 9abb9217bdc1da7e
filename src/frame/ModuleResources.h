#pragma once

#include "platform/ui/ResourceSource.h"

// The component's own forms and texts, made current by every CIntakeExport object.
const intake::ui::CResourceSource& ModuleResources();
