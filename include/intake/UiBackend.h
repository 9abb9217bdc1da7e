#pragma once

// Choosing the backend that shows the component's forms. A host installs exactly one for as
// long as it calls the component:
//   - intake::ui::CScriptedUi (intake/ScriptedUi.h): no display; tests and automation drive
//     the forms through a script (docs/testing.md).
//   - intake::ui::CQtUi (intake/QtUi.h, library intake_ui_qt): real windows with Qt Widgets.
// Without a backend, every modal run ends at once with Cancel and message boxes go to
// standard error.
//
// The host's busy cursor (HostApp::OnBusyCursor) shows through intake::ui::ShowBusyCursor.

#include "intake/ui/Backend.h"
