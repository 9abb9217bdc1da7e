#pragma once

#include "intake/ui/DialogTemplate.h"
#include "support/QtTestKit.h"

// Templates shaped like the process sheet's pages.
intake::ui::CDialogTemplate RequiredTemplate();
intake::ui::CDialogTemplate OptionalTemplate();
// Shaped like the new-step page: radio buttons, fields beside them, all in one group.
intake::ui::CDialogTemplate NewStepTemplate();
