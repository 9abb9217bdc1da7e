#pragma once

#include "platform/ui/ResourceSource.h"

// The activity-coefficient library's own forms and texts. A caller makes them current while it
// shows the library's dialog and restores its own afterwards.
const intake::ui::CResourceSource& ActiformResources();
